// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bluetooth/link_fixture.h"
#include "kit/kit_clock.h"
#include "features/memory_configuration/presentation/bloc/memory_configuration_orchestrator_bloc.h"
#include "features/memory_configuration/utils/memory_codec.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"
#include "features/memory_configuration/utils/remote_codec.h"
#include "services/mqtt_service/mqtt_service.h"
#include "services/services_fixture.h"
#include "support/relay_backend.h"

#include <QSignalSpy>

#include <memory>

inline const QString kRelayBoardId = QStringLiteral("gw-77");

/// A manual clock that also counts the timers set on it.
class CountingClock final : public KitClock {
public:
    qint64 nowMs() const override { return m_clock.nowMs(); }
    TimerId schedule(std::chrono::milliseconds delay, std::function<void()> callback) override
    {
        ++scheduled;
        return m_clock.schedule(delay, std::move(callback));
    }
    void cancel(TimerId id) override { m_clock.cancel(id); }
    void advance(std::chrono::milliseconds by) { m_clock.advance(by); }
    [[nodiscard]] std::size_t pendingCount() const { return m_clock.pendingCount(); }

    int scheduled = 0;

private:
    ManualClock m_clock;
};

/// Counts the keep-awake switch: on and off must pair up.
struct KeepAwakeCounter {
    int on = 0;
    int off = 0;
    [[nodiscard]] bool balanced() const { return on == off; }
    KeepAwakeHook switcher()
    {
        return {[this]() -> QCoro::Task<void> {
                    ++on;
                    co_return;
                },
                [this]() -> QCoro::Task<void> {
                    ++off;
                    co_return;
                }};
    }
};

/// The memory workflow on a fresh container: a temporary database with the
/// signed-in user and the memory types of 30, 120, 250 and 1000 slots, the
/// codecs, one simulated board reached over Bluetooth and
/// through the test backend's relay, a manual clock and shortened answer
/// times. Each test ends by closing its orchestrator and checking that the
/// board has no link and no subscription left.
class MemoryWorkflowTest : public DataServicesTest {
protected:
    void SetUp() override
    {
        DataServicesTest::SetUp();
        auto &c = *harness.container;
        c.registerLazySingleton<MemoryCodec>([] { return std::make_unique<MemoryCodec>(); });
        c.registerLazySingleton<RemoteCodec>([this] {
            auto codec = std::make_unique<RemoteCodec>();
            codec->setStoredRemoteLookup([](QString code) { return service<RemoteService>().findOneByCode(std::move(code)); });
            // The built-in button-to-channel defaults, answered at once: a live
            // frame of a new memory is then handled within its delivery, and
            // the count tells a test that a frame has been handled.
            codec->setDefaultChannelsSource([this]() -> QCoro::Task<QMap<int, int>> {
                ++decodedFrames;
                co_return QMap<int, int>{{1, 1}, {2, 2}, {3, 3}, {4, 4}};
            });
            return codec;
        });
        c.registerLazySingleton<MqttService>(
            [] { return std::make_unique<MqttService>(MqttTimings{.receiveTimeout = 2000ms, .answerMargin = 2000ms}); });
        auto strategy = std::make_unique<BleBluetoothStrategy>(central, BoardModelLookup{});
        c.registerSingleton<BluetoothService>(
            TestEnv::run(BluetoothService::initialize(std::move(strategy), {.connectTimeout = 50ms, .scanDuration = 300ms})));
        relay.attach(kRelayBoardId, board);

        userId = signIn(ada);
        for (qint64 size : {30, 120, 250, 1000})
            typeIds.insert(size, run(service<MemoryTypeService>().pullOne(MemoryTypeApiDTO::fromJson(
                                     DataBackend::memoryType(QStringLiteral("mt-%1").arg(size), size)))));
    }

    void TearDown() override
    {
        if (orchestrator) {
            orchestrator->close();
            EXPECT_TRUE(TestEnv::waitUntil([&] { return orchestrator->runningHandlers() == 0; }))
                << "a handler is still running after close";
            EXPECT_TRUE(TestEnv::waitUntil([&] { return board->isIdle(); }))
                << "left behind: " << board->log.join(QStringLiteral(", ")).toStdString();
            orchestrator.reset();
        }
        DataServicesTest::TearDown();
    }

    /// A new orchestrator for the board over `link`.
    MemoryConfigurationOrchestratorBloc &open(ConnectionType link, bool isConnected = true)
    {
        orchestrator = std::make_unique<MemoryConfigurationOrchestratorBloc>(
            link == ConnectionType::bluetooth ? kBoardId : kRelayBoardId, link, isConnected);
        orchestrator->setClock(&clock);
        orchestrator->setTimings({.seenWindow = 2000ms, .findTimeout = 15000ms, .slotAckTimeout = 300ms,
                                  .linkAckTimeout = 300ms});
        orchestrator->setKeepAwake(awake.switcher());
        return *orchestrator;
    }

    const MemoryConfigurationOrchestratorState &state() const { return orchestrator->state(); }
    /// The state's failure as translation key and as message (empty without one).
    QString errorKey() const { return state().error ? state().error->toString() : QStringLiteral("<none>"); }
    QString errorMessage() const { return state().error ? state().error->message() : QStringLiteral("<none>"); }

    /// Waits until `condition` holds on the orchestrator's state.
    bool waitFor(const std::function<bool(const MemoryConfigurationOrchestratorState &)> &condition,
                 std::chrono::milliseconds timeout = 10s)
    {
        return TestEnv::waitUntil([&] { return condition(orchestrator->state()); }, timeout);
    }

    /// Waits until no handler runs any more.
    bool settle(std::chrono::milliseconds timeout = 10s)
    {
        return TestEnv::waitUntil([&] { return orchestrator->runningHandlers() == 0; }, timeout);
    }

    MemoryType memoryType(qint64 size) const { return MemoryType(typeIds.value(size), size, QStringLiteral("std")); }

    /// A memory of the signed-in user, not stored.
    Memory newMemory(qint64 size, QList<Remote> remotes, bool locked = false)
    {
        const User me = run(service<UserService>().findMe());
        return Memory(std::nullopt, QStringLiteral("Garage"), QStringLiteral("Via Po 2"), memoryType(size), me,
                      std::move(remotes), {}, {}, false, locked);
    }

    /// The working copy of the test's workflow (a Bluetooth one when none was opened yet).
    MemoryConfigurationUtils &workingCopy()
    {
        if (!orchestrator)
            open(ConnectionType::bluetooth);
        return orchestrator->workingCopy();
    }

    /// Signs in a user of the given role and makes it the current one.
    void signInAs(const QString &role)
    {
        QJsonObject user = DataBackend::user(QStringLiteral("u-9"), QStringLiteral("root@x.io"), 9);
        user.insert(QStringLiteral("role"), role);
        signIn(user);
    }

    QString deviceIdOf(ConnectionType link) const { return link == ConnectionType::bluetooth ? kBoardId : kRelayBoardId; }

    CrashAndWaitRecorder retries;
    std::shared_ptr<SimulatedCentral> central = std::make_shared<SimulatedCentral>();
    SimulatedBoard *board = central->addBoard(kBoardId);
    RelayBackend relay{harness.backend};
    CountingClock clock;
    KeepAwakeCounter awake;
    /// Live frames decoded so far (only frames with a key of a button get that far).
    int decodedFrames = 0;
    std::unique_ptr<MemoryConfigurationOrchestratorBloc> orchestrator;
    qint64 userId = 0;
    QHash<qint64, qint64> typeIds;
};

inline RemoteButton button(qint64 order, qint64 channel)
{
    return RemoteButton(std::nullopt, order, channel, {}, {});
}

inline Remote physicalRemote(const QString &code, QList<RemoteButton> buttons, std::optional<QString> counter = {})
{
    return Remote(std::nullopt, code, code, std::move(counter), RemoteType::physical, std::move(buttons), {}, {});
}

inline Remote virtualRemote(const QString &code)
{
    return Remote(std::nullopt, code, code, std::nullopt, RemoteType::virtualRemote, std::nullopt, {}, {});
}

inline QStringList codesOf(const QList<Remote> &remotes)
{
    QStringList out;
    for (const Remote &r : remotes)
        out.append(r.code());
    return out;
}

inline std::string linkName(const ::testing::TestParamInfo<ConnectionType> &info)
{
    return info.param == ConnectionType::bluetooth ? "Bluetooth" : "Relay";
}
