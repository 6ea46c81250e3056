// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "memory/memory_fixture.h"

#include "features/memory_configuration/exceptions/memory_configuration_failures.h"
#include "support/log_capture.h"

/// The memory import over both links, against the simulated board's receiver
/// memory.
class ImportTest : public MemoryWorkflowTest, public ::testing::WithParamInterface<ConnectionType> {
protected:
    ConnectionType link() const { return GetParam(); }
    bool overBluetooth() const { return link() == ConnectionType::bluetooth; }

    /// Opens the orchestrator and records every state it publishes.
    MemoryConfigurationOrchestratorBloc &openRecording(bool isConnected = true)
    {
        // The connection uses the orchestrator as its context object, so it goes when open()
        // replaces that orchestrator. Clearing the list first leaves `states` with what this one
        // publishes and nothing from an earlier case.
        auto &bloc = open(link(), isConnected);
        states.clear();
        QObject::connect(&bloc, &StateMachineBase::stateChanged, &bloc, [this] { states.append(state()); });
        return bloc;
    }

    /// The import progress values published, in order.
    QList<int> progress() const
    {
        QList<int> out;
        // Many states carry the same progress, so a value is taken when it differs from the last
        // one taken, and zeros at the start are passed over: 0, 0, 1, 1, 2 gives 1, 2. A fall back
        // to an earlier value would show up in the list.
        for (const auto &s : states)
            if (out.isEmpty() ? s.importMemoryProgress != 0 : out.last() != s.importMemoryProgress)
                out.append(s.importMemoryProgress);
        return out;
    }

    /// Slot requests that reached the board.
    int slotReads() const
    {
        // The board logs a slot request as a write over Bluetooth. Over the relay the requests
        // handed on to the board are counted, so one that the relay leaves unanswered does not
        // count.
        return overBluetooth() ? board->count(QStringLiteral("write eeRead"))
                               : int(relay.delivered.filter(QStringLiteral("read_EEpromRC")).size());
    }

    /// Prepares, passes the PIN sheet when one is asked for, and waits for the end.
    void importAll(MemoryConfigurationOrchestratorBloc &bloc)
    {
        bloc.prepareMemoryImport();
        // For an unlocked memory this wait covers the whole import. A failed ASSERT leaves this
        // helper but not the calling test, which goes on to its own checks.
        ASSERT_TRUE(settle());
        // Success means that the password step has ended and the import waits for
        // startMemoryImport(); an administrator gets this far without a PIN to enter.
        if (state().requestPasswordStatus == ScreenStatus::Success) {
            if (state().passwordRequired()) {
                ASSERT_TRUE(bloc.verifyPassword(QString::fromLatin1(board->memoryPassword)));
            }
            bloc.startMemoryImport();
            ASSERT_TRUE(settle());
        }
    }

    QList<MemoryConfigurationOrchestratorState> states;
};

INSTANTIATE_TEST_SUITE_P(BothLinks, ImportTest, ::testing::Values(ConnectionType::bluetooth, ConnectionType::internet),
                         linkName);

TEST_P(ImportTest, EverySizeIsReadSlotBySlotWithProgressLockedOrNot)
{
    struct Case {
        quint8 capacityCode;
        int slots;
        bool locked;
        bool overRelay;
    };
    // Over the relay the lock only adds the password request before the same
    // slot requests: there every size runs once and both kinds of memory at
    // the smallest size, which keeps the loopback round trips (several ms
    // each) down.
    const Case cases[] = {{1, 30, false, true},    {1, 30, true, true},     {8, 120, false, false},
                          {8, 120, true, true},    {16, 250, false, true},  {16, 250, true, false},
                          {64, 1000, false, true}, {64, 1000, true, false}};
    board->memoryPassword = QByteArrayLiteral("Pw1234");
    for (const Case &c : cases) {
        if (!overBluetooth() && !c.overRelay)
            continue;
        const std::string name = std::to_string(c.slots) + (c.locked ? " locked" : " unlocked");
        // The block is capacity code, zero, lock flag: 01 00 01 is a locked memory of 30 slots. It
        // is put together byte by byte because a C string would end at the zero byte.
        board->eeType = QByteArray(1, char(c.capacityCode)) + QByteArray(1, '\0') + QByteArray(1, c.locked ? '\1' : '\0');
        board->slots.clear();
        // The first, middle and last slot are filled, 0, 15 and 29 in a memory of 30, so a read
        // that starts late or stops one slot early loses a remote. The two bytes after the code
        // hold four bits per channel: the high half of the first is channel 1, the halves of the
        // second are channels 3 and 4.
        board->storeRemote(0, 0x010203, 0x40, 0x00, 7);          // key 4 on channel 1
        board->storeRemote(c.slots / 2, 0x0A0B0C, 0x00, 0x02, 8); // key 2 on channel 4
        board->storeRemote(c.slots - 1, 0xFFFFFE, 0x10, 0x00, 9); // key 1 on channel 1
        board->log.clear();
        relay.delivered.clear();
        awake = {};
        auto &bloc = openRecording();

        bloc.prepareMemoryImport();
        ASSERT_TRUE(settle(60s)) << name;
        if (c.locked) {
            // Waiting for the PIN: the import is busy, nothing was read yet.
            EXPECT_EQ(state().requestPasswordStatus, ScreenStatus::Success) << name;
            EXPECT_TRUE(state().passwordRequired()) << name;
            EXPECT_EQ(state().importMemoryStatus, ScreenStatus::Loading) << name;
            EXPECT_EQ(slotReads(), 0) << name;
            ASSERT_TRUE(bloc.verifyPassword(QStringLiteral("Pw1234"))) << name;
            bloc.startMemoryImport();
            ASSERT_TRUE(settle(60s)) << name;
        } else {
            EXPECT_EQ(state().requestPasswordStatus, ScreenStatus::Initial) << name;
        }

        EXPECT_EQ(state().importMemoryStatus, ScreenStatus::Success) << name;
        EXPECT_EQ(state().importMemoryTotal, c.slots) << name;
        QList<int> expected;
        for (int i = 1; i <= c.slots; ++i)
            expected.append(i);
        // The list must be exactly 1 to the number of slots, so a skipped, repeated or falling
        // value fails. Empty slots advance the progress as well.
        EXPECT_EQ(progress(), expected) << name;
        EXPECT_EQ(slotReads(), c.slots) << name;
        EXPECT_EQ(codesOf(state().foundRemotes),
                  (QStringList{QString::number(0x010203), QString::number(0x0A0B0C), QString::number(0xFFFFFE)}))
            << name;
        const Remote &second = state().foundRemotes.at(1);
        // Key numbers are not button orders: key 4 is button 1, key 1 is button 2, key 2 is button
        // 3 and key 3 is button 4. The 0x02 stored above is therefore order 3 on channel 4.
        EXPECT_EQ(second.remoteButtons(), (QList<RemoteButton>{button(3, 4)})) << name;
        EXPECT_EQ(second.counter(), QStringLiteral("8")) << name;
        // One switch-on for the whole import, also when the PIN splits it in two.
        EXPECT_EQ(awake.on, 1) << name;
        EXPECT_TRUE(awake.balanced()) << name;
        EXPECT_TRUE(board->isIdle()) << name;
        if (overBluetooth()) {
            EXPECT_EQ(board->log.filter(QStringLiteral("write eeRead")).first(), QStringLiteral("write eeRead 0000"));
            // The slot number goes out low byte first: 300 is 0x012C, hence 2c01. Numbers up to
            // 255 leave the second byte zero, so a memory of 250 slots would not show the byte
            // order.
            if (c.slots > 300) {
                EXPECT_TRUE(board->log.contains(QStringLiteral("write eeRead 2c01"))) << "slot 300";
            }
        }
    }
}

TEST_P(ImportTest, AdministratorImportsALockedMemoryWithoutThePinSheet)
{
    signInAs(QStringLiteral("administrator"));
    board->eeType = QByteArray::fromHex("010001");
    board->storeRemote(3, 44, 0x40, 0, 1);
    auto &bloc = openRecording();
    bloc.prepareMemoryImport();
    ASSERT_TRUE(settle());
    EXPECT_EQ(state().requestPasswordStatus, ScreenStatus::Success);
    // The optional holds an empty string and is not unset: the password step has an answer, and
    // that answer asks for no PIN.
    EXPECT_EQ(state().retrievedPassword, std::optional<QString>(QString()));
    EXPECT_FALSE(state().passwordRequired());
    EXPECT_EQ(board->count(QStringLiteral("read eePassword")), 0);
    bloc.startMemoryImport();
    ASSERT_TRUE(settle());
    EXPECT_EQ(codesOf(state().foundRemotes), QStringList{QStringLiteral("44")});
}

TEST_P(ImportTest, FailedPasswordReadEndsTheImportInOneState)
{
    board->eeType = QByteArray::fromHex("010001");
    if (overBluetooth())
        board->scriptFailures(QStringLiteral("read:eePassword"),
                              {clientError(BleClientError::codeNotSupported, QStringLiteral("refused"))});
    else
        relay.script(QStringLiteral("get_RC_password"), {RelayScript::fail(500)});
    auto &bloc = openRecording();
    QSignalSpy failed(&bloc, &StateMachineBase::failed);
    bloc.prepareMemoryImport();
    ASSERT_TRUE(settle());

    const auto failedRead = std::find_if(states.cbegin(), states.cend(), [](const auto &s) {
        return s.requestPasswordStatus == ScreenStatus::Failure;
    });
    ASSERT_NE(failedRead, states.cend());
    // The password status and the import status have to change together. With two states in a row
    // a page would see a failed password beside an import that is still loading.
    EXPECT_EQ(failedRead->importMemoryStatus, ScreenStatus::Failure) << "in the same state";
    EXPECT_EQ(state(), *failedRead) << "and nothing after it";
    EXPECT_EQ(state().errorOperation, MemoryOperation::ImportMemory);
    EXPECT_EQ(failed.count(), 1) << "one failure for the page to show";
    EXPECT_EQ(bloc.runningHandlers(), 0);
    EXPECT_EQ(slotReads(), 0);
    EXPECT_TRUE(board->isIdle());
}

TEST_P(ImportTest, SlotWithoutAnswerEndsTheImportAndDropsWhatWasRead)
{
    board->eeType = QByteArray::fromHex("010000");
    board->storeRemote(0, 500, 0x40, 0, 1);
    // Empty entries leave the normal answer in place, so slots 0 to 4 are answered and the sixth
    // request, slot 5, gets none.
    if (overBluetooth())
        board->scriptAnswers(QStringLiteral("eeRead"), {{}, {}, {}, {}, {}, SimAnswer(SimAnswer::drop)});
    else
        relay.script(QStringLiteral("read_EEpromRC"), {{}, {}, {}, {}, {}, RelayScript::silent()});
    auto &bloc = openRecording();
    importAll(bloc);
    EXPECT_EQ(state().importMemoryStatus, ScreenStatus::Failure);
    EXPECT_EQ(errorKey(), "failures.unknown");
    EXPECT_EQ(state().importMemoryProgress, 5) << "progress stays where the import stopped";
    EXPECT_EQ(state().importMemoryTotal, 30);
    // Slot 0 was read and held remote 500, but a stopped import adds nothing to the list.
    EXPECT_TRUE(state().foundRemotes.isEmpty());
    EXPECT_TRUE(awake.balanced());
    EXPECT_EQ(slotReads(), overBluetooth() ? 6 : 5) << "the silent one never reached the board";
    EXPECT_TRUE(board->isIdle());
}

// An empty slot is no failure: it is skipped without a word, while a record
// that cannot be decoded is skipped with a warning. (A memory of 30 slots
// with 5 remotes once logged 25 "Failed to parse" lines.)
TEST_P(ImportTest, EmptySlotsAndBadRecordsAreSkipped)
{
    const LogCapture log("orvapp.memory");
    board->eeType = QByteArray::fromHex("010000");
    board->storeRemote(0, 1001, 0x40, 0, 1);
    board->slots[1] = QByteArray::fromHex("0102034000010000"); // one byte too many: a 10-byte record
    board->storeRemote(2, 0, 0x40, 0, 1);                    // no code
    board->storeRemote(3, 1004, 0x00, 0x30, 1);              // key 3 on channel 3
    board->storeRemote(4, 1005, 0x00, 0x00, 1);              // no key: order -1 on channel 1
    auto &bloc = openRecording();
    importAll(bloc);
    EXPECT_EQ(state().importMemoryStatus, ScreenStatus::Success);
    EXPECT_EQ(codesOf(state().foundRemotes), (QStringList{QStringLiteral("1001"), QStringLiteral("1004"), QStringLiteral("1005")}));
    EXPECT_EQ(state().foundRemotes.at(1).remoteButtons(), (QList<RemoteButton>{button(4, 3)}));
    // No key on any channel still gives a remote, with order -1 on channel 1, so its code is not
    // lost.
    EXPECT_EQ(state().foundRemotes.at(2).remoteButtons(), (QList<RemoteButton>{button(-1, 1)}));
    const QStringList failures = log.messages().filter(QStringLiteral("Failed to parse remote"));
    ASSERT_EQ(failures.size(), 1) << failures.join(QLatin1Char('\n')).toStdString();
    // The record is the slot number, low byte first, followed by the stored bytes: 1, 0 for slot
    // 1, then 01 02 03 40 and so on in decimal, so 0x40 reads 64.
    EXPECT_TRUE(failures.first().startsWith(QStringLiteral("Failed to parse remote from memory code [1, 0, 1, 2, 3, 64, 0, 1, 0, 0]: ")))
        << failures.first().toStdString();
    // Nothing else was logged as a warning or worse, which covers the zero code in slot 2 and the
    // 25 empty slots from 5 to 29.
    EXPECT_EQ(log.atLeast(QtWarningMsg), failures) << "the bad record, as a warning";
}

TEST_P(ImportTest, EmptyMemoryWarnsOverBluetoothAndImportsNothingOverTheRelay)
{
    for (const QByteArray &block : {QByteArray::fromHex("010000"), QByteArray::fromHex("020000")}) {
        board->eeType = block; // an empty memory, then an unknown capacity code (no slot)
        board->slots.clear();
        auto &bloc = openRecording();
        QSignalSpy failed(&bloc, &StateMachineBase::failed);
        importAll(bloc);
        // Finding no remote ends differently on the two links: over Bluetooth as a failure whose
        // error is marked as a warning, over the relay as a success with an empty list.
        if (overBluetooth()) {
            EXPECT_EQ(state().importMemoryStatus, ScreenStatus::Failure);
            EXPECT_EQ(errorKey(), "warnings.empty_memory");
            EXPECT_EQ(errorMessage(), MemoryFailureMessages::emptyMemory);
            EXPECT_TRUE(state().isWarning());
            EXPECT_EQ(failed.count(), 1);
        } else {
            EXPECT_EQ(state().importMemoryStatus, ScreenStatus::Success);
            EXPECT_EQ(failed.count(), 0);
        }
        EXPECT_TRUE(state().foundRemotes.isEmpty());
        EXPECT_TRUE(board->isIdle());
    }
}

TEST_P(ImportTest, RemotesAreListedOncePerCodeAndButtons)
{
    board->eeType = QByteArray::fromHex("010000");
    board->storeRemote(0, 77, 0x40, 0, 1); // button 1 on channel 1
    board->storeRemote(1, 77, 0x00, 0x04, 1); // the same code, another button
    board->storeRemote(2, 88, 0x40, 0, 1);
    auto &bloc = openRecording();
    auto seeded = state();
    // The seeded 88 matches slot 2 in code and buttons but has no counter, while the slot stores
    // 1: the counter plays no part in the comparison.
    seeded.foundRemotes = {physicalRemote(QStringLiteral("88"), {button(1, 1)}), physicalRemote(QStringLiteral("99"), {})};
    bloc.emitState(seeded);
    importAll(bloc);
    // Remotes already listed keep their places and new ones follow in slot order. Code 77 appears
    // twice because its two slots differ in their button.
    EXPECT_EQ(codesOf(state().foundRemotes),
              (QStringList{QStringLiteral("88"), QStringLiteral("99"), QStringLiteral("77"), QStringLiteral("77")}));
    const QList<Remote> first = state().foundRemotes;
    importAll(bloc);
    EXPECT_EQ(state().foundRemotes, first) << "a second import lists nothing twice";
}

TEST_P(ImportTest, RepeatedPressesImportOnce)
{
    board->eeType = QByteArray::fromHex("010000");
    board->storeRemote(0, 5, 0x40, 0, 1);
    auto &bloc = openRecording();
    // Pressed again while the slots are being read.
    int pressedDuringImport = 0;
    QObject::connect(&bloc, &StateMachineBase::stateChanged, &bloc, [&] {
        // The counter goes up before the calls, so if they publish a state at progress 1
        // themselves, this handler does not press again.
        if (state().importMemoryProgress == 1 && pressedDuringImport++ == 0) {
            bloc.prepareMemoryImport();
            bloc.startMemoryImport();
        }
    });
    bloc.prepareMemoryImport();
    bloc.prepareMemoryImport();
    ASSERT_TRUE(settle());
    // Makes sure that the presses during the import did happen; otherwise the counts below would
    // prove less.
    EXPECT_GT(pressedDuringImport, 0);
    EXPECT_EQ(state().importMemoryStatus, ScreenStatus::Success);
    EXPECT_EQ(slotReads(), 30);
    EXPECT_EQ(awake.on, 1);
}
