// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bluetooth/link_fixture.h"
#include "core/database/app_database.h"
#include "core/network/api_client.h"
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"
#include "models/api/dto/control_board_model_api_dto.h"
#include "models/api/dto/user_api_dto.h"
#include "services/app_service.h"
#include "services/bluetooth_service/board_model_lookup.h"
#include "services/control_board_entry_service.h"
#include "services/control_board_model_service.h"
#include "services/gateway_service.h"
#include "services/mqtt_service/mqtt_service.h"
#include "services/user_service.h"
#include "support/core_fixture.h"
#include "support/data_backend.h"
#include "support/held_keep_awake.h"
#include "support/relay_backend.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

/// Delivers what is already queued (queued calls, deferred deletes, due
/// timers) and what that queues in turn, without waiting for time to pass:
/// for checks that something has not happened.
inline void deliverQueued()
{
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

/// The gateway id through which the relay reaches the simulated board.
inline const QString kGatewayId = QStringLiteral("gw-12");

inline QString linkName(ConnectionType link)
{
    return Enums::name(link);
}

namespace Enums {
/// gtest's name of a link in test output.
inline void PrintTo(ConnectionType link, std::ostream *out)
{
    *out << linkName(link).toStdString();
}
} // namespace Enums

/// One board reached both ways: the Bluetooth link to the simulated board
/// (kBoardId) and the backend's relay to that same board (kGatewayId), over
/// real services on a fresh container: a temporary database with a signed-in
/// technician and the board's model ("12.2", the fixture model), the test
/// backend with the data and relay endpoints, and a
/// recording keep-awake.
class BoardWorkflowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.registerCore();
        auto &c = *harness.container;
        c.registerSingleton<AppDatabase>(std::make_unique<AppDatabase>(dir.filePath(QStringLiteral("orvapp.sqlite"))));
        c.registerShared<KeepAwake>(keepAwakeLayer);
        c.registerLazySingleton<ControlBoardEntryService>([] { return std::make_unique<ControlBoardEntryService>(); });
        c.registerLazySingleton<ControlBoardModelService>([] { return std::make_unique<ControlBoardModelService>(); });
        c.registerLazySingleton<GatewayService>([] { return std::make_unique<GatewayService>(); });
        c.registerLazySingleton<UserService>([] { return std::make_unique<UserService>(); });
        c.registerLazySingleton<MqttService>([] {
            return std::make_unique<MqttService>(MqttTimings{.receiveTimeout = 2000ms, .answerMargin = 500ms});
        });
        auto strategy = std::make_unique<BleBluetoothStrategy>(central, boardModelLookupFromLocalDatabase());
        strategy->setScanConnectTimeout(50ms);
        c.registerSingleton<BluetoothService>(TestEnv::run(
            BluetoothService::initialize(std::move(strategy), {.connectTimeout = 50ms, .scanDuration = 300ms})));
        relay.attach(kGatewayId, board);
        signIn(QStringLiteral("technician"));
        storeModel(2);
    }

    static QString deviceIdOn(ConnectionType link) { return link == ConnectionType::bluetooth ? kBoardId : kGatewayId; }

    /// Stores the signed-in user with `role` locally and makes it current.
    void signIn(const QString &role)
    {
        QJsonObject user = DataBackend::user(QStringLiteral("u-1"), QStringLiteral("ada@x.io"), 1);
        user.insert(QStringLiteral("role"), role);
        TestEnv::run(service<UserService>().pullOne(UserApiDTO::fromJson(user)));
        TestEnv::run(service<AppService>().setCurrentUserEmail(QStringLiteral("ada@x.io")));
    }

    /// Stores (or updates) the fixture model under `code` with `engines` engines.
    void storeModel(int engines, const QString &code = QStringLiteral("12.2"), const QString &name = QStringLiteral("Duo"),
                    qint64 serverId = 7)
    {
        QJsonObject model = DataBackend::model(QStringLiteral("mdl-") + code, code, name, serverId);
        QJsonObject settings = model.value(QStringLiteral("settings")).toObject();
        settings.insert(QStringLiteral("enginesNumber"), engines);
        model.insert(QStringLiteral("settings"), settings);
        TestEnv::run(service<ControlBoardModelService>().pullOne(ControlBoardModelApiDTO::fromJson(model)));
    }

    /// The board's own view of what reached it over `link`, as relay
    /// command names ("get_parameters", "set_password", ...), in order; one
    /// entry per operation (a Bluetooth write in several pieces counts once).
    QStringList commands(ConnectionType link) const
    {
        QStringList out;
        if (link == ConnectionType::internet) {
            for (const QString &line : relay.delivered)
                out.append(line.section(QLatin1Char(' '), 0, 0));
            return out;
        }
        static const QHash<QString, QString> names{
            {"read cbParameters", "get_parameters"},   {"read cbParametersM2", "get_parametersM2"},
            {"write cbParameters", "set_parameters"},  {"write cbParametersM2", "set_parametersM2"},
            {"read cbPassword", "get_password"},       {"write cbPassword", "set_password"},
            {"read cbDiagnostics", "get_diagnostics"}, {"read eeType", "get_EEpromRC"},
        };
        QString previous;
        for (const QString &line : board->log) {
            if (line == QLatin1String("connect") || line == QLatin1String("disconnect"))
                previous.clear();
            const QString op = line.section(QLatin1Char(' '), 0, 1);
            if (!names.contains(op) || op == previous)
                continue;
            previous = op;
            out.append(names.value(op));
        }
        return out;
    }

    /// Makes the board refuse the next request of `command` on `link`.
    void failNext(ConnectionType link, const QString &command)
    {
        if (link == ConnectionType::internet) {
            relay.script(command, {RelayScript::fail(500)});
            return;
        }
        static const QHash<QString, QString> operations{
            {"get_parameters", "read:cbParameters"},   {"get_parametersM2", "read:cbParametersM2"},
            {"set_parameters", "write:cbParameters"},  {"set_parametersM2", "write:cbParametersM2"},
            {"get_password", "read:cbPassword"},       {"set_password", "write:cbPassword"},
            {"get_diagnostics", "read:cbDiagnostics"},
        };
        // A refusal the retry policy does not repeat.
        board->scriptFailures(operations.value(command), {clientError(5, QStringLiteral("refused by the board"))});
    }

    static QByteArray pattern(int size, int seed)
    {
        QByteArray out(size, '\0');
        for (int i = 0; i < size; ++i)
            out[i] = char((i * 7 + seed) % 256);
        return out;
    }

    static QStringList hexOf(const QByteArray &bytes) { return HexUtils::toHexBytes(HexUtils::fromByteArray(bytes)); }

    QTemporaryDir dir;
    CoreHarness harness;
    CrashAndWaitRecorder recorder;
    DataBackend data{harness.backend};
    RelayBackend relay{harness.backend};
    std::shared_ptr<SimulatedCentral> central = std::make_shared<SimulatedCentral>();
    SimulatedBoard *board = central->addBoard(kBoardId);
    /// Holds a write at its first step while its `hold` is set.
    std::shared_ptr<HeldKeepAwake> keepAwakeLayer = std::make_shared<HeldKeepAwake>();
    RecordingKeepAwake *keepAwake = keepAwakeLayer.get();
};

/// The same for each link.
class BoardLinkTest : public BoardWorkflowTest, public ::testing::WithParamInterface<ConnectionType> {
protected:
    ConnectionType link() const { return GetParam(); }
    QString deviceId() const { return deviceIdOn(GetParam()); }
    QStringList commands() const { return BoardWorkflowTest::commands(GetParam()); }
    void failNext(const QString &command) { BoardWorkflowTest::failNext(GetParam(), command); }
};

inline std::string linkParamName(const ::testing::TestParamInfo<ConnectionType> &info)
{
    return linkName(info.param).toStdString();
}

#include "features/control_boards_discovery/utils/board_routes.h"
#include "support/test_router.h"
