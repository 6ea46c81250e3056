// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "memory/memory_fixture.h"

#include "features/memory_configuration/exceptions/memory_configuration_failures.h"

/// Listening for remotes, finding one remote and linking a virtual remote:
/// live frames of the simulated board over Bluetooth.
class ListenTest : public MemoryWorkflowTest {
protected:
    MemoryConfigurationOrchestratorBloc &startListening()
    {
        auto &bloc = open(ConnectionType::bluetooth);
        bloc.startAddRemotes();
        // Frames can be relied on once addRemoteConnecting is false again; a press sent while the
        // link is still being opened could be missed. EXPECT is used because ASSERT needs a
        // function that returns void.
        EXPECT_TRUE(waitFor([](const auto &s) {
            return s.addRemoteStatus == ScreenStatus::Loading && !s.addRemoteConnecting;
        }));
        EXPECT_TRUE(board->notificationsOn(QStringLiteral("rcTransmission")));
        return bloc;
    }

    /// Presses a remote and waits until its frame has been decoded (for a
    /// new memory, handled).
    void press(quint32 code, quint8 key = 4, quint16 counter = 1)
    {
        // Taken before the press, because the frame may already be decoded when the board's
        // press() returns. The fixture counts a frame when the codec asks for the default
        // channels, which a key code without a button does not reach. Such a press would wait here
        // until the timeout, so tests send it through board->press().
        const int before = decodedFrames;
        board->press(code, key, counter);
        EXPECT_TRUE(TestEnv::waitUntil([&] { return decodedFrames > before; }));
    }

    void stop()
    {
        orchestrator->stopAddRemotes();
        ASSERT_TRUE(settle());
        EXPECT_EQ(state().addRemoteStatus, ScreenStatus::Initial);
        EXPECT_TRUE(board->isIdle());
    }

    /// Each RemoteAlreadyLinked warning the page would show.
    int warnings = 0;
    void countWarnings()
    {
        // Connects to the orchestrator that is open now, so this comes after open(); one opened
        // later is not counted. `warnings` is not set back.
        QObject::connect(orchestrator.get(), &StateMachineBase::failed, orchestrator.get(), [this] {
            if (state().errorOperation == MemoryOperation::AddRemote && state().isWarning())
                ++warnings;
        });
    }
};

TEST_F(ListenTest, PressesAreCollectedOnceAndHeldButtonsWarnEveryTwoSeconds)
{
    startListening();
    countWarnings();
    press(0x0A0B0C);
    ASSERT_EQ(codesOf(state().foundRemotes), QStringList{QString::number(0x0A0B0C)});
    const Remote &found = state().foundRemotes.first();
    EXPECT_EQ(found.type(), RemoteType::physical);
    EXPECT_EQ(found.remoteButtons(), (QList<RemoteButton>{button(1, 1)})) << "key code 4: button 1 on the default channel";

    // Held: the frames of the following two seconds are the same press.
    clock.advance(1000ms);
    press(0x0A0B0C);
    clock.advance(1000ms); // exactly two seconds after the first frame
    press(0x0A0B0C);
    EXPECT_EQ(warnings, 0);
    EXPECT_EQ(state().foundRemotes.size(), 1);
    // The next frame after that window warns, and so on every two seconds.
    clock.advance(1ms);
    // The window runs from the first frame and not from the latest: the last press was 1 ms ago,
    // and still this one, 2001 ms after the first, warns.
    press(0x0A0B0C);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(state().addRemoteStatus, ScreenStatus::Loading) << "the listen goes on";
    EXPECT_EQ(errorKey(), "warnings.remote_already_linked");
    EXPECT_EQ(errorMessage(), MemoryFailureMessages::remoteAlreadyLinked);
    // The warning opens a new window, so a press at the same moment stays silent and the next
    // warning comes 2001 ms later.
    press(0x0A0B0C);
    EXPECT_EQ(warnings, 1);
    clock.advance(2001ms);
    press(0x0A0B0C);
    EXPECT_EQ(warnings, 2) << "a new warning object each time";

    // Frames that do not decode are dropped and the listen goes on (frames
    // are handled in the order they come).
    board->press(0x111111, 5, 1); // key code 5 names no button
    // Once this frame is decoded, the bad one before it has been dealt with, so the list can be
    // checked without another wait.
    press(0x222222, 1);
    EXPECT_EQ(codesOf(state().foundRemotes), (QStringList{QString::number(0x0A0B0C), QString::number(0x222222)}));
    EXPECT_EQ(state().foundRemotes.last().remoteButtons()->first().order(), 2);

    stop();
    EXPECT_EQ(state().foundRemotes.size(), 2) << "the found remotes outlive the listen";
}

TEST_F(ListenTest, RemotesFoundBeforeArePressedWithinTheWindowSilentlyAndWarnLater)
{
    auto &bloc = open(ConnectionType::bluetooth);
    auto seeded = state();
    seeded.foundRemotes = {physicalRemote(QStringLiteral("4660"), {button(1, 1)})};
    bloc.emitState(seeded);
    bloc.startAddRemotes();
    ASSERT_TRUE(waitFor([](const auto &s) { return s.addRemoteStatus == ScreenStatus::Loading && !s.addRemoteConnecting; }));
    countWarnings();
    // The window also holds for a remote the list already had: its first frame in this listen is
    // silent, and one 2001 ms later warns.
    press(4660);
    EXPECT_EQ(warnings, 0);
    clock.advance(2001ms);
    press(4660);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(state().foundRemotes.size(), 1);
    stop();
}

TEST_F(ListenTest, StoredMemoryWarnsForItsOwnRemotesEvenWhenNotFoundHere)
{
    const Memory stored = newMemory(30, QList<Remote>{physicalRemote(QStringLiteral("700"), {button(1, 1)})});
    const qint64 id = run(service<MemoryService>().create(stored));
    startListening();
    // Set after startListening(), since the working copy belongs to the orchestrator and opening a
    // new one would discard it.
    workingCopy().setMemory(run(service<MemoryService>().findOne(id)));
    countWarnings();
    // A stored memory asks the database for each new press.
    press(700);
    // The database lookup may go on after the frame has been decoded, so the return of press() is
    // not enough here. Remote 700 belongs to the memory and warns on its first press, without a
    // silent window, and is not added to the found remotes.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return warnings == 1; }));
    EXPECT_TRUE(state().foundRemotes.isEmpty());
    press(701);
    EXPECT_TRUE(waitFor([](const auto &s) { return s.foundRemotes.size() == 1; }));
    EXPECT_EQ(codesOf(state().foundRemotes), QStringList{QStringLiteral("701")});
    EXPECT_EQ(warnings, 1);
    stop();
}

TEST_F(ListenTest, StopWhileConnectingUndoesTheSubscriptionWithoutFailure)
{
    // Gives stopAddRemotes() a connection attempt to interrupt; 20 ms stays below the fixture's
    // connect timeout of 50 ms, so the attempt itself does not time out.
    central->timings.connect = 20ms;
    auto &bloc = open(ConnectionType::bluetooth);
    QSignalSpy failed(&bloc, &StateMachineBase::failed);
    bloc.startAddRemotes();
    EXPECT_TRUE(state().addRemoteConnecting);
    bloc.stopAddRemotes();
    ASSERT_TRUE(settle());
    EXPECT_EQ(state().addRemoteStatus, ScreenStatus::Initial);
    EXPECT_FALSE(state().addRemoteConnecting);
    EXPECT_EQ(failed.count(), 0);
    EXPECT_TRUE(board->isIdle());
    // The board sees notifications switched off exactly once, so stopping early neither skips that
    // step nor repeats it.
    EXPECT_EQ(board->count(QStringLiteral("cccd rcTransmission off")), 1);

    // A new listen starts normally afterwards.
    bloc.startAddRemotes();
    ASSERT_TRUE(waitFor([](const auto &s) { return s.addRemoteStatus == ScreenStatus::Loading && !s.addRemoteConnecting; }));
    press(9);
    EXPECT_EQ(state().foundRemotes.size(), 1);
    stop();
}

TEST_F(ListenTest, FailedStartLostLinkAndCloseEachLeaveNothingOpen)
{
    // The start fails: the link it opened is closed again.
    board->scriptFailures(QStringLiteral("notify:rcTransmission"),
                          {clientError(BleClientError::codeNotSupported, QStringLiteral("refused"))});
    auto &bloc = open(ConnectionType::bluetooth);
    bloc.startAddRemotes();
    ASSERT_TRUE(settle());
    EXPECT_EQ(state().addRemoteStatus, ScreenStatus::Failure);
    EXPECT_EQ(errorKey(), "failures.bluetooth_operation");
    EXPECT_TRUE(board->isIdle());
    bloc.stopAddRemotes(); // nothing listens: nothing happens
    ASSERT_TRUE(settle());
    // The stop must not turn the failure into Initial, or the page would lose the error.
    EXPECT_EQ(state().addRemoteStatus, ScreenStatus::Failure);

    // The board goes out of range while listening.
    startListening();
    board->dropLink();
    ASSERT_TRUE(settle());
    EXPECT_EQ(state().addRemoteStatus, ScreenStatus::Failure);
    EXPECT_TRUE(errorMessage().contains(QStringLiteral("lost")));
    EXPECT_TRUE(board->isIdle());

    // Closed while listening: the handler ends, notifications off, link
    // closed, and no later frame is published.
    startListening();
    press(31);
    ASSERT_EQ(state().foundRemotes.size(), 1);
    orchestrator->close();
    // Sent straight from the board: the press() helper waits for the frame to be decoded, which
    // cannot be counted on after close().
    board->press(32, 4, 1);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(TestEnv::waitUntil([&] { return board->isIdle(); }));
    EXPECT_EQ(state().foundRemotes.size(), 1);
}

TEST_F(ListenTest, ListenFindAndLinkNeedBluetooth)
{
    auto &bloc = open(ConnectionType::internet);
    bloc.startAddRemotes();
    bloc.startFindRemote();
    // 258 is a valid code, so the failure comes from the link and not from parsing. The three
    // operations report in their own status fields, so one failure does not hide another.
    bloc.startVirtualRemoteLinking(QStringLiteral("258"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(state().addRemoteStatus, ScreenStatus::Failure);
    EXPECT_EQ(state().findRemoteStatus, ScreenStatus::Failure);
    EXPECT_EQ(state().virtualRemoteLinkingStatus, ScreenStatus::Failure);
    EXPECT_EQ(board->connects, 0);
}

TEST_F(ListenTest, ResetAndRefreshOfTheFoundRemotes)
{
    auto &bloc = open(ConnectionType::bluetooth);
    auto seeded = state();
    seeded.foundRemotes = {physicalRemote(QStringLiteral("1"), {button(1, 1)}), physicalRemote(QStringLiteral("2"), {}),
                           physicalRemote(QStringLiteral("3"), {})};
    bloc.emitState(seeded);

    struct Case {
        const char *name;
        QList<Remote> workingCopy;
        QStringList kept;
    };
    // The result follows the order of the found remotes, so a working copy of 3, 1 keeps 1, 3.
    // Buttons are not compared: remote 1 stays though its copy has none. Virtual remotes do not
    // match a physical one of the same code, and an empty working copy clears the list.
    const Case cases[] = {
        {"deleted on the summary", {physicalRemote(QStringLiteral("3"), {}), physicalRemote(QStringLiteral("1"), {})},
         {QStringLiteral("1"), QStringLiteral("3")}},
        {"only virtual remotes", {virtualRemote(QStringLiteral("1")), virtualRemote(QStringLiteral("2"))}, {}},
        {"nothing", {}, {}},
    };
    for (const Case &c : cases) {
        // Refreshing takes remotes away, so each case starts again from the full list.
        bloc.emitState(seeded);
        bloc.add(MemoryConfigurationEvents::RefreshFoundRemotes{c.workingCopy});
        EXPECT_EQ(codesOf(state().foundRemotes), c.kept) << c.name;
    }
    bloc.emitState(seeded);
    workingCopy().setMemory(newMemory(30, QList<Remote>{physicalRemote(QStringLiteral("2"), {})}));
    bloc.refreshFoundRemotesFromWorkingCopy();
    EXPECT_EQ(codesOf(state().foundRemotes), QStringList{QStringLiteral("2")});
    bloc.resetFoundRemotes();
    EXPECT_TRUE(state().foundRemotes.isEmpty());
}

// ------------------------------------------------------------------------------------------------

using FindTest = ListenTest;

TEST_F(FindTest, FirstDecodableFrameIsTheFoundRemote)
{
    auto &bloc = open(ConnectionType::bluetooth);
    bloc.startFindRemote();
    EXPECT_TRUE(state().findRemoteConnecting);
    ASSERT_TRUE(waitFor([](const auto &s) { return s.findRemoteStatus == ScreenStatus::Loading && !s.findRemoteConnecting; }));
    board->press(0x111111, 7, 1); // does not decode: the wait goes on
    // The first frame with a known key ends the find; the press after it comes from another remote
    // and must not replace the result. 0x123456 is reported in decimal, as 1193046.
    board->press(0x123456, 4, 1);
    board->press(0x654321, 4, 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(state().findRemoteStatus, ScreenStatus::Success);
    EXPECT_EQ(state().foundRemoteCode(), QString::number(0x123456));
    EXPECT_TRUE(board->isIdle()) << "the link is closed before success is told";
}

TEST_F(FindTest, NoFrameForFifteenSecondsTimesOutAlsoAfterAnEarlierSuccess)
{
    auto &bloc = open(ConnectionType::bluetooth);
    bloc.startFindRemote();
    ASSERT_TRUE(waitFor([](const auto &s) { return !s.findRemoteConnecting; }));
    press(77);
    ASSERT_TRUE(settle());
    ASSERT_EQ(state().findRemoteStatus, ScreenStatus::Success);

    bloc.startFindRemote();
    EXPECT_FALSE(state().foundRemote) << "a new find clears the earlier remote";
    ASSERT_TRUE(waitFor([](const auto &s) { return !s.findRemoteConnecting; }));
    // Read after the connect, when the timer of this wait is already set, so one more marks the
    // restart.
    const int timers = clock.scheduled;
    clock.advance(14999ms);
    EXPECT_EQ(state().findRemoteStatus, ScreenStatus::Loading);
    board->press(0x999999, 9, 1); // an undecodable frame restarts the wait
    // The clock may move on only when the restarted wait has its timer. Advancing earlier could
    // reach 15000 ms on the first timer and end the find too soon.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return clock.scheduled == timers + 1; }));
    clock.advance(14999ms);
    // That makes 29998 ms since the find began to wait but 14999 ms since the last frame, which is
    // what counts; one more millisecond reaches the limit.
    EXPECT_EQ(state().findRemoteStatus, ScreenStatus::Loading);
    clock.advance(1ms);
    ASSERT_TRUE(settle());
    EXPECT_EQ(state().findRemoteStatus, ScreenStatus::Failure);
    EXPECT_EQ(state().errorOperation, MemoryOperation::FindRemote);
    EXPECT_EQ(errorMessage(), QStringLiteral("Timeout while finding remote"));
    EXPECT_FALSE(state().foundRemote);
    EXPECT_TRUE(board->isIdle());
}

TEST_F(FindTest, CloseEndsAWaitingFindAndClosesTheLink)
{
    auto &bloc = open(ConnectionType::bluetooth);
    bloc.startFindRemote();
    ASSERT_TRUE(waitFor([](const auto &s) { return !s.findRemoteConnecting; }));
    bloc.close();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(board->isIdle());
    // The timeout was cancelled as well; left on the clock, it could still fire after the find is
    // gone.
    EXPECT_EQ(clock.pendingCount(), 0u);
}

// ------------------------------------------------------------------------------------------------

using LinkTestCase = ListenTest;

TEST_F(LinkTestCase, VirtualRemoteCodeIsWrittenAndTheAnswerChecked)
{
    struct Case {
        const char *name;
        QString code;
        // Without a value the board gives its normal answer, which accepts the code.
        std::optional<SimAnswer> answer;
        QString written; // hex of the bytes written, empty: nothing written
        QString error;   // empty: success
    };
    // A code goes out as three bytes, low byte first: 258 is 0x000102, written 02 01 00. 16909060
    // is 0x01020304; its top byte 01 is cut off and 04 03 02 remains, so the board links 0x020304
    // and the operation still counts as a success.
    const Case cases[] = {
        {"258", QStringLiteral("258"), std::nullopt, QStringLiteral("020100"), {}},
        {"wider than 24 bits keeps its low three bytes", QStringLiteral("16909060"), std::nullopt,
         QStringLiteral("040302"), {}},
        {"refused", QStringLiteral("5"), SimAnswer(SimAnswer::nack), QStringLiteral("050000"), QStringLiteral("Invalid ACK")},
        {"empty answer", QStringLiteral("5"), SimAnswer(SimAnswer::empty), QStringLiteral("050000"), QStringLiteral("Invalid ACK")},
        {"no answer", QStringLiteral("5"), SimAnswer(SimAnswer::drop), QStringLiteral("050000"), QStringLiteral("timeout")},
        {"not a number", QStringLiteral("12a"), std::nullopt, {}, QStringLiteral("Remote code is not a valid integer")},
    };
    for (const Case &c : cases) {
        board->log.clear();
        if (c.answer)
            board->scriptAnswers(QStringLiteral("rcSubstitution"), {*c.answer});
        auto &bloc = open(ConnectionType::bluetooth);
        bloc.startVirtualRemoteLinking(c.code);
        // A code that is no number has nothing to wait for and may have failed by now, so Loading
        // is expected when bytes are to be written.
        if (!c.written.isEmpty()) {
            EXPECT_EQ(state().virtualRemoteLinkingStatus, ScreenStatus::Loading) << c.name;
        }
        ASSERT_TRUE(settle()) << c.name;
        const QStringList writes = board->log.filter(QStringLiteral("write rcSubstitution"));
        EXPECT_EQ(writes, c.written.isEmpty() ? QStringList() : QStringList{QStringLiteral("write rcSubstitution ") + c.written})
            << c.name;
        if (c.error.isEmpty()) {
            EXPECT_EQ(state().virtualRemoteLinkingStatus, ScreenStatus::Success) << c.name;
        } else {
            EXPECT_EQ(state().virtualRemoteLinkingStatus, ScreenStatus::Failure) << c.name;
            EXPECT_TRUE(errorMessage().contains(c.error, Qt::CaseInsensitive))
                << c.name << ": " << errorMessage().toStdString();
        }
        EXPECT_TRUE(board->isIdle()) << c.name << " left the link open";
        if (!c.written.isEmpty()) {
            EXPECT_EQ(board->count(QStringLiteral("disconnect")), 1) << c.name;
        }
    }
    // The board's list runs over all cases: the three tries with code 5 are in it although they
    // failed, because the bytes had arrived. The code 12a adds nothing.
    EXPECT_EQ(board->linkedCodes, (QList<quint32>{258, 0x020304, 5, 5, 5}));
}
