// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"
#include "core/network/api_client.h"
#include "core/utils/async_primitives.h"
#include "platform/connectivity/connectivity_checker.h"
#include "services/auth_service.h"
#include "services/sync_service/sync_service.h"
#include "support/core_fixture.h"
#include "support/fake_user_service.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

/// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

/// The steps of a full synchronisation in their order, each one backend
/// request on its own path (so the request log shows the order).
inline const QStringList kSyncSteps = {
    QStringLiteral("pull-memory-types"), QStringLiteral("pull-remotes"),   QStringLiteral("pull-models"),
    QStringLiteral("pull-memories"),     QStringLiteral("pull-entries"),   QStringLiteral("upload-memories"),
    QStringLiteral("upload-entries"),    QStringLiteral("check-firmware"),
};

/// A user service whose signed-in user has a settable cloud option.
class CloudUserService : public FakeUserService {
public:
    QCoro::Task<User> findMe() override
    {
        if (failFindMe)
            throw DbNotFoundFailure(QStringLiteral("No user found in local database"));
        const User me = co_await FakeUserService::findMe();
        co_return User(me.id(), me.firstname(), me.lastname(), me.email(), {}, {}, Role::technician, hasCloud);
    }
    bool hasCloud = true;
    bool failFindMe = false;
};

/// The core signed in on the test backend, a temporary database and a
/// SyncService whose operations each send one request.
struct SyncFixture : ::testing::Test {
    static inline const QString kEmail = QStringLiteral("ada@example.com");

    SyncFixture()
    {
        harness.container->registerShared<ConnectivityChecker>(connectivity);
        harness.registerCore();
        harness.container->registerSingleton<AppDatabase>(
            std::make_unique<AppDatabase>(dbDir.filePath(QStringLiteral("orvapp.sqlite"))));
        harness.container->registerLazySingleton<UserService>([this] {
            auto users = std::make_unique<CloudUserService>();
            this->users = users.get();
            return users;
        });
        harness.auth.addAccount(kEmail, QStringLiteral("pw"));
        for (const QString &step : kSyncSteps)
            harness.auth.protectedRoute("GET", QStringLiteral("/steps/") + step, QJsonObject{});
        harness.registerAuth();
        TestEnv::run(service<AuthService>().login({kEmail, QStringLiteral("pw")}));
        service<UserService>(); // creates the fake
        harness.backend.clearLog();
    }

    static SyncService::Operations backendOperations()
    {
        const auto step = [](QString name) {
            return [name]() -> QCoro::Task<void> {
                co_await service<ApiClient>().httpClient().get(QStringLiteral("/steps/") + name);
            };
        };
        SyncService::Operations ops;
        ops.pullMemoryTypes = step(kSyncSteps[0]);
        ops.pullRemotes = step(kSyncSteps[1]);
        ops.pullControlBoardModels = step(kSyncSteps[2]);
        ops.pullMemories = step(kSyncSteps[3]);
        ops.pullControlBoardEntries = step(kSyncSteps[4]);
        ops.uploadMemories = step(kSyncSteps[5]);
        ops.uploadControlBoardEntries = step(kSyncSteps[6]);
        ops.checkFirmwareOrphans = step(kSyncSteps[7]);
        return ops;
    }

    void registerSyncService()
    {
        harness.container->registerLazySingleton<SyncService>(
            [] { return std::make_unique<SyncService>(backendOperations()); });
    }

    /// The steps that reached the backend, in order.
    QStringList stepsSent() const
    {
        QStringList steps;
        for (const RecordedRequest &r : harness.backend.requests())
            if (r.path.startsWith(QStringLiteral("/steps/")))
                steps << r.path.mid(7);
        return steps;
    }
    /// The reasons of the synchronisation's own reports (the HTTP client
    /// reports its failed requests as well).
    QStringList syncReasons() const
    {
        static const QStringList kReasons = {"Pull failed", "Upload failed", "Check tasks failed", "Full sync failed"};
        QStringList out;
        for (const CrashReporter::Report &r : harness.crashes->reports)
            if (kReasons.contains(r.reason))
                out << r.reason;
        return out;
    }

    void failStep(const QString &step, int status = 500)
    {
        harness.backend.setFault("GET", QStringLiteral("/steps/") + step, {.status = status});
    }

    QTemporaryDir dbDir;
    CoreHarness harness;
    CloudUserService *users = nullptr;
    std::shared_ptr<FakeConnectivityChecker> connectivity = std::make_shared<FakeConnectivityChecker>();
};
