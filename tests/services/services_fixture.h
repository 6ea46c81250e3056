// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"
#include "core/database/daos/all_daos.h"
#include "core/exceptions/custom_exception.h"
#include "models/api/dto/user_api_dto.h"
#include "platform/connectivity/connectivity_checker.h"
#include "repositories/firmware_repository/firmware_paths.h"
#include "services/app_service.h"
#include "services/control_board_entry_service.h"
#include "services/control_board_model_service.h"
#include "services/firmware_service.h"
#include "services/gateway_service.h"
#include "services/memory_service.h"
#include "services/memory_type_service.h"
#include "services/remote_button_service.h"
#include "services/remote_service.h"
#include "services/user_service.h"
#include "support/core_fixture.h"
#include "support/data_backend.h"
#include "support/test_env.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>

/// A plain second connection to the test database, for checks and for
/// triggers that make one write fail.
class RawSql {
public:
    explicit RawSql(const QString &path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~RawSql() { sqlite3_close_v2(m_db); }
    RawSql(const RawSql &) = delete;
    RawSql &operator=(const RawSql &) = delete;

    SqlResult exec(const QString &sql) { return DatabaseWorker::run(m_db, sql, {}); }
    qint64 count(const QString &sql)
    {
        const SqlResult r = exec(sql);
        return r.empty() ? -1 : SqlCodec::decode<qint64>(r.rows[0][0], sql);
    }

private:
    sqlite3 *m_db = nullptr;
};

/// The data services on a fresh container: a temporary database, the test
/// backend with the data endpoints, a scripted connectivity and a temporary
/// documents folder.
class DataServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.registerCore();
        dbPath = dir.filePath(QStringLiteral("orvapp.sqlite"));
        auto &c = *harness.container;
        c.registerSingleton<AppDatabase>(std::make_unique<AppDatabase>(dbPath));
        c.registerLazySingleton<ControlBoardEntryService>([] { return std::make_unique<ControlBoardEntryService>(); });
        c.registerLazySingleton<ControlBoardModelService>([] { return std::make_unique<ControlBoardModelService>(); });
        c.registerLazySingleton<FirmwareService>([] { return std::make_unique<FirmwareService>(); });
        c.registerLazySingleton<GatewayService>([] { return std::make_unique<GatewayService>(); });
        c.registerLazySingleton<MemoryService>([] { return std::make_unique<MemoryService>(); });
        c.registerLazySingleton<MemoryTypeService>([] { return std::make_unique<MemoryTypeService>(); });
        c.registerLazySingleton<RemoteButtonService>([] { return std::make_unique<RemoteButtonService>(); });
        c.registerLazySingleton<RemoteService>([] { return std::make_unique<RemoteService>(); });
        c.registerLazySingleton<UserService>([] { return std::make_unique<UserService>(); });
        docs = dir.filePath(QStringLiteral("docs"));
        c.registerSingleton(std::make_unique<FirmwarePaths::DocumentsFolder>(FirmwarePaths::DocumentsFolder{docs}));
        c.registerShared<ConnectivityChecker>(connectivity);
        // Creates the file, so that checks through a second connection find it.
        (void)run(service<AppDatabase>().execute(QStringLiteral("SELECT 1")));
    }

    template <typename T>
    static T run(QCoro::Task<T> &&task)
    {
        return TestEnv::run(std::move(task));
    }

    /// Stores the backend user locally and makes it the current one; returns its local id.
    qint64 signIn(const QJsonObject &user)
    {
        const qint64 id = run(service<UserService>().pullOne(UserApiDTO::fromJson(user)));
        run(service<AppService>().setCurrentUserEmail(user.value(QStringLiteral("email")).toString()));
        return id;
    }

    /// Lets `upload` (already started) run until the backend has received
    /// `method` `path`, starts `edit` while that answer is held back, then
    /// runs both to their end.
    void editWhileRequestWaits(const QByteArray &method, const QString &path, QCoro::Task<void> upload,
                               const std::function<QCoro::Task<void>()> &edit)
    {
        harness.backend.setFault(method, path, {.delayMs = 300, .times = 1});
        const int before = harness.backend.count(method, path);
        QCoro::Task<void> uploading = std::move(upload);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return harness.backend.count(method, path) > before; }));
        run(edit());
        run(std::move(uploading));
    }

    qint64 rows(const QString &table, const QString &where = QStringLiteral("1"))
    {
        return RawSql(dbPath).count(QStringLiteral("SELECT COUNT(*) FROM \"") + table + QStringLiteral("\" WHERE ") + where);
    }

    /// The message of the exception of type E that `action` throws.
    template <typename E>
    static std::string errorOf(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const E &e) {
            return e.what();
        } catch (const std::exception &e) {
            ADD_FAILURE() << "unexpected exception: " << e.what();
            return {};
        }
        ADD_FAILURE() << "no exception";
        return {};
    }

    QTemporaryDir dir;
    QString dbPath;
    QString docs;
    CoreHarness harness;
    DataBackend data{harness.backend};
    std::shared_ptr<FakeConnectivityChecker> connectivity = std::make_shared<FakeConnectivityChecker>();
    const QJsonObject ada = DataBackend::user(QStringLiteral("u-1"), QStringLiteral("ada@x.io"), 1);
    const QJsonObject bob = DataBackend::user(QStringLiteral("u-2"), QStringLiteral("bob@x.io"), 2);
    const QJsonObject duo = DataBackend::model(QStringLiteral("mdl-7"), QStringLiteral("12.2"));
};
