// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bluetooth/link_fixture.h"
#include "core/database/app_database.h"
#include "features/firmware/presentation/bloc/firmware_orchestrator_bloc.h"
#include "repositories/firmware_repository/firmware_codec.h"
#include "platform/connectivity/connectivity_checker.h"
#include "platform/keep_awake/recording_keep_awake.h"
#include "repositories/file_system_repository/file_system_repository.h"
#include "repositories/firmware_repository/firmware_paths.h"
#include "services/firmware_service.h"
#include "services/mqtt_service/mqtt_service.h"
#include "support/core_fixture.h"
#include "support/data_backend.h"
#include "support/relay_backend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

/// The relay id through which the backend reaches the simulated board.
inline const QString kFirmwareGatewayId = QStringLiteral("gw-fw-1");

/// A firmware file of the test data ("tests/data/firmware").
inline QString firmwareFixture(const QString &name)
{
    return QStringLiteral(ORVAPP_TEST_DATA_DIR "/firmware/") + name;
}

inline QByteArray fixtureBytes(const QString &name)
{
    QFile f(firmwareFixture(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// The record lines of a fixture file, as the board must receive them.
inline QStringList fixtureRecords(const QString &name)
{
    QStringList out;
    for (const QString &line : QString::fromLatin1(fixtureBytes(name)).split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        if (line.startsWith(QLatin1Char(':')))
            out << line;
    return out;
}

/// The keep-awake switch as the workflow sees it, recorded ("on", "off").
/// `failing`: each call throws (the platform refuses).
struct RecordingKeepAwakeHook {
    QStringList calls;
    bool failing = false;

    KeepAwakeHook hook()
    {
        return {[this]() -> QCoro::Task<void> { return record(QStringLiteral("on")); },
                [this]() -> QCoro::Task<void> { return record(QStringLiteral("off")); }};
    }

private:
    QCoro::Task<void> record(QString what)
    {
        calls << what;
        if (failing)
            throw std::runtime_error("no inhibit service");
        co_return;
    }
};

/// Every published state of a state machine, in order.
template <typename Machine>
class StateLog {
public:
    explicit StateLog(Machine &machine)
        : m_machine(&machine)
    {
        m_connection = QObject::connect(&machine, &StateMachineBase::stateChanged, [this] { states.push_back(m_machine->state()); });
    }
    ~StateLog() { QObject::disconnect(m_connection); }
    std::vector<typename std::decay_t<decltype(std::declval<Machine>().state())>> states;

private:
    Machine *m_machine;
    QMetaObject::Connection m_connection;
};

/// One board reached both ways, over real services on a fresh container: the
/// Bluetooth link to the simulated board (kBoardId) and the backend's relay
/// to that same board (kFirmwareGatewayId); a temporary database and
/// firmware folder; the test backend with the firmware tree and the relay;
/// a recording keep-awake; short acknowledgement time-outs.
class FirmwareWorkflowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.registerCore();
        auto &c = *harness.container;
        c.registerSingleton(std::make_unique<FirmwarePaths::DocumentsFolder>(
            FirmwarePaths::DocumentsFolder{dir.filePath(QStringLiteral("docs"))}));
        c.registerShared<ConnectivityChecker>(connectivity);
        // The platform's switch, for machines made with the default hook.
        c.registerSingleton<KeepAwake>(std::make_unique<RecordingKeepAwake>());
        c.registerSingleton<AppDatabase>(std::make_unique<AppDatabase>(dir.filePath(QStringLiteral("orvapp.sqlite"))));
        c.registerLazySingleton<FirmwareCodec>([] { return std::make_unique<FirmwareCodec>(FirmwarePaths::firmwareFolder()); });
        c.registerLazySingleton<FirmwareService>([] { return std::make_unique<FirmwareService>(); });
        c.registerLazySingleton<MqttService>(
            [] { return std::make_unique<MqttService>(MqttTimings{.receiveTimeout = 2000ms, .answerMargin = 500ms}); });
        auto strategy = std::make_unique<BleBluetoothStrategy>(central, [](QString) -> QCoro::Task<BoardModelMatch> {
            co_return BoardModelMatch{};
        });
        c.registerSingleton<BluetoothService>(
            TestEnv::run(BluetoothService::initialize(std::move(strategy), {.connectTimeout = 50ms, .scanDuration = 300ms})));
        relay.attach(kFirmwareGatewayId, board);
    }

    static QString deviceIdOn(ConnectionType link) { return link == ConnectionType::bluetooth ? kBoardId : kFirmwareGatewayId; }

    FirmwareOrchestratorOptions options()
    {
        return {.keepAwake = keepAwake.hook(), .timings = {.lineAckTimeout = 300ms, .startAckTimeout = 300ms}};
    }

    std::unique_ptr<FirmwareOrchestratorBloc> makeOrchestrator(ConnectionType link)
    {
        return std::make_unique<FirmwareOrchestratorBloc>(link, deviceIdOn(link), options());
    }

    /// Puts a fixture into the firmware folder at `path` (not recorded).
    void placeFile(const QString &fixture, const QString &path)
    {
        const QString target = FirmwarePaths::firmwareFolder() + QLatin1Char('/') + path;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(firmwareFixture(fixture), target));
    }
    /// Puts a fixture into the firmware folder and records it as downloaded.
    void downloaded(const QString &fixture, const QString &path)
    {
        placeFile(fixture, path);
        TestEnv::run(FileSystemRepository::offline().save(path));
    }

    /// The board's stored firmware name as the board holds it (16 bytes).
    void setBoardName(const QByteArray &name) { board->firmwareName = name.leftJustified(16, '\0', true); }
    [[nodiscard]] QString boardNameText() const
    {
        return FirmwareCodec::decodeFirmwareName(HexUtils::fromByteArray(board->firmwareName));
    }

    /// What reached the board over any link (Bluetooth log, relay deliveries).
    [[nodiscard]] bool boardUntouched() const { return board->log.isEmpty() && relay.delivered.isEmpty(); }

    template <typename Pred>
    static void waitFor(Pred pred, const char *what)
    {
        ASSERT_TRUE(TestEnv::waitUntil(pred)) << "timed out waiting for " << what;
    }

    QTemporaryDir dir;
    CoreHarness harness;
    CrashAndWaitRecorder recorder;
    DataBackend data{harness.backend};
    RelayBackend relay{harness.backend};
    std::shared_ptr<SimulatedCentral> central = std::make_shared<SimulatedCentral>();
    SimulatedBoard *board = central->addBoard(kBoardId);
    std::shared_ptr<FakeConnectivityChecker> connectivity = std::make_shared<FakeConnectivityChecker>();
    RecordingKeepAwakeHook keepAwake;

private:
};

/// The same over each link.
class FirmwareLinkTest : public FirmwareWorkflowTest, public ::testing::WithParamInterface<ConnectionType> {
protected:
    ConnectionType link() const { return GetParam(); }
    bool bluetooth() const { return GetParam() == ConnectionType::bluetooth; }
};

inline std::string firmwareLinkName(const ::testing::TestParamInfo<ConnectionType> &info)
{
    return Enums::name(info.param).toStdString();
}

#define FIRMWARE_OVER_BOTH_LINKS(Suite)                                                                      \
    INSTANTIATE_TEST_SUITE_P(BothLinks, Suite, ::testing::Values(ConnectionType::bluetooth, ConnectionType::internet), \
                             firmwareLinkName)
