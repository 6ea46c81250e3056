// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/board_workflow_fixture.h"
#include "features/control_boards_configuration/presentation/bloc/board_configuration_orchestrator_bloc.h"
#include "features/control_boards_connection/presentation/bloc/connection_orchestrator_bloc.h"
#include "features/firmware/presentation/bloc/firmware_orchestrator_bloc.h"
#include "support/gate.h"

#include <QSignalSpy>

namespace {

/// The late-answer rule every workflow machine shares: a page that leaves
/// closes its machine while an operation still waits for the board; the
/// board's answer that comes afterwards is dropped (no state, no status
/// signal), and the operation still ends with the link closed.
class LateAnswerTest : public BoardLinkTest {
protected:
    // One machine with the one operation to hold. The characteristic and the command name the same
    // step on the two links. The three functions of a row cast to the same concrete machine, so
    // they have to be changed together.
    struct Case {
        const char *name;
        QString characteristic; // held on the Bluetooth path
        bool write;             // the held step is a write (else a read)
        QString command;        // held on the relay path
        // Receives the fixture because link and device id depend on the test parameter.
        std::function<std::unique_ptr<StateMachineBase>(LateAnswerTest &)> make;
        std::function<void(StateMachineBase &)> start;
        // True while the row's operation is shown as running; checked both before the page leaves
        // and after the late answer.
        std::function<bool(const StateMachineBase &)> loading;
    };

    // The table is built on the first call and shared by the runs for both links. Its lambdas
    // therefore capture nothing and get the fixture as an argument; a captured one would be gone
    // in the second run.
    static const Case *cases()
    {
        static const Case table[] = {
            {"board password write", QStringLiteral("cbPassword"), true, QStringLiteral("set_password"),
             [](LateAnswerTest &t) -> std::unique_ptr<StateMachineBase> {
                 return std::make_unique<BoardConfigurationOrchestratorBloc>(std::nullopt, std::nullopt, t.link(),
                                                                              t.deviceId());
             },
             [](StateMachineBase &m) { static_cast<BoardConfigurationOrchestratorBloc &>(m).writePassword(QStringLiteral("zz99zz")); },
             [](const StateMachineBase &m) {
                 return static_cast<const BoardConfigurationOrchestratorBloc &>(m).state().writeStatus
                     == ScreenStatus::Loading;
             }},
            {"connection gate", QStringLiteral("cbPassword"), false, QStringLiteral("get_password"),
             [](LateAnswerTest &t) -> std::unique_ptr<StateMachineBase> {
                 return std::make_unique<ConnectionOrchestratorBloc>(t.link(), t.deviceId(), true);
             },
             [](StateMachineBase &m) { static_cast<ConnectionOrchestratorBloc &>(m).requestConnection(); },
             [](const StateMachineBase &m) { return static_cast<const ConnectionOrchestratorBloc &>(m).state().isConnecting(); }},
            {"firmware name read", QStringLiteral("fwName"), false, QStringLiteral("get_firmware"),
             [](LateAnswerTest &t) -> std::unique_ptr<StateMachineBase> {
                 return std::make_unique<FirmwareOrchestratorBloc>(t.link(), t.deviceId());
             },
             [](StateMachineBase &m) { static_cast<FirmwareOrchestratorBloc &>(m).requestFirmwareName(); },
             [](const StateMachineBase &m) {
                 return static_cast<const FirmwareOrchestratorBloc &>(m).state().firmwareNameReadStatus
                     == ScreenStatus::Loading;
             }},
        };
        return table;
    }
    // Has to equal the number of rows in the table, since cases() returns a bare pointer without a
    // length.
    static constexpr int kCases = 3;

public:
    using BoardLinkTest::deviceId;
    using BoardLinkTest::link;
};

TEST_P(LateAnswerTest, AnAnswerAfterThePageLeftIsDroppedAndTheLinkStillCloses)
{
    for (int i = 0; i < kCases; ++i) {
        const Case &c = cases()[i];
        // The wait below counts log entries, so one left from the previous case would end it
        // before this operation has reached the board.
        board->log.clear();
        relay.delivered.clear();
        Gate answer;
        // The hold has to be in place before the operation starts, or the answer could arrive
        // before the page leaves.
        if (link() == ConnectionType::bluetooth) {
            if (c.write)
                board->holdNextWrite(c.characteristic, answer.future());
            else
                board->holdNextRead(c.characteristic, answer.future());
        } else {
            relay.script(c.command, {RelayScript::heldUntil(answer.future())});
        }
        std::unique_ptr<StateMachineBase> machine = c.make(*this);
        // Attached before the start, so the count also contains the change to Loading; only the
        // difference after closing matters.
        QSignalSpy published(machine.get(), &StateMachineBase::stateChanged);
        c.start(*machine);
        // Checked with no wait in between: the machine has to enter Loading within the start call
        // itself.
        ASSERT_TRUE(c.loading(*machine)) << c.name;
        const QString sent = (c.write ? QStringLiteral("write ") : QStringLiteral("read ")) + c.characteristic;
        // Waits until the operation has reached the held step. The sum serves both links:
        // Bluetooth adds to the board's log, for example "write cbPassword", and the relay adds
        // "set_password" followed by the gateway id.
        ASSERT_TRUE(TestEnv::waitUntil([&] {
            return board->count(sent) + relay.delivered.count(c.command + QLatin1Char(' ') + kGatewayId) > 0;
        })) << c.name;

        machine->close(); // the page leaves
        // Taken after close(), so a signal sent by closing itself would not be mistaken for a late
        // answer.
        const qsizetype before = published.count();
        answer.open();
        // The signal count means something only once the operation has ended; checked earlier, it
        // would pass because the answer was still on its way.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return machine->runningHandlers() == 0; })) << c.name;
        EXPECT_EQ(published.count(), before) << c.name << ": a late answer was published";
        EXPECT_TRUE(c.loading(*machine)) << c.name << ": the state stays as the page left it";
        // Waited for separately, since the link may go idle only after the handler has ended.
        EXPECT_TRUE(TestEnv::waitUntil([&] { return board->isIdle(); })) << c.name << " left the link open";
    }
}

// Two links with three machines each give six combinations.
INSTANTIATE_TEST_SUITE_P(BothLinks, LateAnswerTest, ::testing::Values(ConnectionType::bluetooth, ConnectionType::internet),
                         linkParamName);

} // namespace
