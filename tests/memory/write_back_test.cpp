// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "memory/memory_fixture.h"

#include "features/memory_configuration/presentation/cubit/memory_list_cubit.h"
#include "features/memory_configuration/presentation/cubit/memory_setup_cubit.h"
#include "support/gate.h"

/// The write-back and store over both links, against the simulated board's
/// receiver memory and the local database.
class WriteBackTest : public MemoryWorkflowTest, public ::testing::WithParamInterface<ConnectionType> {
protected:
    ConnectionType link() const { return GetParam(); }
    bool overBluetooth() const { return link() == ConnectionType::bluetooth; }

    /// The records the working copy stands for, slot by slot, as the board keeps them.
    QList<QByteArray> expectedImage(const Memory &memory)
    {
        const QList<Remote> remotes = memory.remotes().value_or(QList<Remote>());
        // Order and channel come from the first button of the first physical remote and are handed
        // to the encoder for every slot. In threeRemotes() that is button 1 on channel 1, not the
        // 3 and 4 of the second remote.
        std::optional<int> order;
        std::optional<int> channel;
        for (const Remote &r : remotes) {
            if (r.type() == RemoteType::physical) {
                if (r.remoteButtons() && !r.remoteButtons()->isEmpty()) {
                    order = int(r.remoteButtons()->first().order());
                    channel = int(r.remoteButtons()->first().channel());
                }
                // The search ends at the first physical remote even if it has no buttons; both
                // values then stay unset and the encoder uses its defaults.
                break;
            }
        }
        QList<QByteArray> out;
        // The size of the memory type sets the number of records, not the number of remotes. Three
        // remotes in a memory of 30 give 27 empty records, and remotes past the last slot are left
        // out.
        for (int slot = 0; slot < memory.memoryType().size(); ++slot) {
            const DeviceBytes record = slot < remotes.size()
                ? service<RemoteCodec>().encodeRemoteData(slot, remotes.at(slot), order, channel)
                : RemoteCodec::emptyRecord(slot);
            out.append(HexUtils::toByteArray(record));
        }
        return out;
    }

    /// Saves `memory` as the summary screen does and waits for the end.
    void save(const Memory &memory, std::optional<QString> password = std::nullopt, bool lockChanged = false)
    {
        workingCopy().setMemory(memory);
        workingCopy().setLockStatusChanged(lockChanged);
        // A missing password is passed on as an empty string.
        orchestrator->saveWorkingCopy(password.value_or(QString()));
        // A failed assertion here leaves only this helper, and the calling test carries on with
        // its own checks.
        ASSERT_TRUE(settle(30s));
    }

    QList<int> progressValues;
    void recordProgress()
    {
        // Call this after open(), because the connection belongs to the orchestrator that exists
        // at this moment and ends with it.
        QObject::connect(orchestrator.get(), &StateMachineBase::stateChanged, orchestrator.get(), [this] {
            const int p = state().writeToMemoryProgress;
            // Keeps only changes: zeros before the first step and repeated values are skipped.
            // States with progress 0, 1, 1, 2, 0 are recorded as 1, 2, 0.
            if (progressValues.isEmpty() ? p != 0 : progressValues.last() != p)
                progressValues.append(p);
        });
    }

    qint64 storedMemories() { return rows(QStringLiteral("memory")); }

    QList<Remote> threeRemotes() const
    {
        return {physicalRemote(QStringLiteral("12345"), {button(1, 1)}, QStringLiteral("10")),
                physicalRemote(QStringLiteral("700001"), {button(3, 4), button(1, 2)}),
                virtualRemote(QStringLiteral("16777215"))};
    }
};

INSTANTIATE_TEST_SUITE_P(BothLinks, WriteBackTest, ::testing::Values(ConnectionType::bluetooth, ConnectionType::internet),
                         linkName);

// Workflow A asks the backend for a virtual remote for its memory and its
// answer is held; A ends; workflow B loads another memory; A's answer comes.
// It lands on A's copy: B's copy, and what B writes to the board and stores,
// are B's memory.
TEST_P(WriteBackTest, EachWorkflowKeepsItsOwnMemoryWhenALateAnswerComes)
{
    board->eeType = QByteArray::fromHex("010001");
    const Memory stored = newMemory(30, {physicalRemote(QStringLiteral("2"), {button(1, 1)})})
                              .copyWith({.name = QStringLiteral("Warehouse")});
    // Stored once, before the loop. Both rounds load and save it under the same id, so the
    // database must still hold one memory after each.
    const qint64 storedId = run(service<MemoryService>().create(stored));

    // How A ends: the operation choice starts the next workflow on the same
    // orchestrator, or the user left it and a new one was made.
    for (const bool sameOrchestrator : {true, false}) {
        SCOPED_TRACE(sameOrchestrator ? "same orchestrator" : "new orchestrator");
        // The virtual remote the backend makes for A.
        const QString virtualCode = sameOrchestrator ? QStringLiteral("900001") : QStringLiteral("900002");
        data.virtualRemotes = {DataBackend::remote(QStringLiteral("v-") + virtualCode, virtualCode, {}, QStringLiteral("virtual"))};
        // A pointer and not a reference, since the second workflow may be this same object or a
        // new one.
        MemoryConfigurationOrchestratorBloc *a = &open(link());
        a->startWorkingCopy();
        a->workingCopy().setMemory(newMemory(30, {physicalRemote(QStringLiteral("1"), {button(1, 1)})}));
        // Holding the handle keeps A's copy readable after the orchestrator has let go of it.
        const std::shared_ptr<MemoryConfigurationUtils> aCopy = a->workingCopyHandle();

        Gate answer;
        // Holds back one request only. Everything else the backend is asked for goes on as normal.
        harness.backend.setFault("POST", QStringLiteral("/remotes/create-virtual"), {.times = 1, .holdUntil = answer.future()});
        const int asked = harness.backend.count("POST", QStringLiteral("/remotes/create-virtual"));
        auto setup = std::make_unique<MemorySetupCubit>();
        setup->setBloc(a);
        setup->createVirtualRemotes(1);
        // The page may go only after the request has reached the backend. Otherwise the test might
        // end the request before it was sent, and no late answer would exist.
        ASSERT_TRUE(TestEnv::waitUntil(
            [&] { return harness.backend.count("POST", QStringLiteral("/remotes/create-virtual")) == asked + 1; }));
        // The cubit is gone while its request is open, yet the answer must still be merged into
        // the copy it was started for.
        setup.reset(); // A's page goes

        MemoryConfigurationOrchestratorBloc *b = a;
        if (sameOrchestrator) {
            a->startWorkingCopy();
            a->resetOrchestratorState();
        } else {
            // From here on only b and aCopy are used; a belonged to the workflow that has just
            // been replaced.
            b = &open(link());
        }
        MemoryListCubit list;
        list.setBloc(b);
        run(list.loadMemory(storedId));
        ASSERT_EQ(list.state().status, ScreenStatus::Success);

        // Opened only after B has loaded its memory. An earlier answer could be hidden by that
        // load and would not show whether B's copy had been touched.
        answer.open();
        // Two remotes: the one A started with and the virtual one made by the backend.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return aCopy->memory()->remotes()->size() == 2; }))
            << "A's answer lands on A's copy";
        EXPECT_EQ(codesOf(*aCopy->memory()->remotes()), (QStringList{QStringLiteral("1"), virtualCode}));

        const Memory bMemory = *b->workingCopy().memory();
        EXPECT_EQ(bMemory.name(), QStringLiteral("Warehouse"));
        EXPECT_EQ(codesOf(*bMemory.remotes()), QStringList{QStringLiteral("2")}) << "B's copy is B's memory";

        // Saving after the late answer carries the check through to the end: board slots and
        // stored memory must both show B's single remote.
        b->saveWorkingCopy(QString());
        ASSERT_TRUE(settle(30s));
        EXPECT_EQ(state().saveMemoryConfigurationStatus, ScreenStatus::Success) << errorMessage().toStdString();
        EXPECT_EQ(board->memoryRecords(), expectedImage(bMemory)) << "B writes B's memory";
        const Memory saved = run(service<MemoryService>().findOne(storedId));
        EXPECT_EQ(codesOf(*saved.remotes()), QStringList{QStringLiteral("2")});
        EXPECT_EQ(storedMemories(), 1);
    }
}

TEST_P(WriteBackTest, BoardMemoryEqualsTheWorkingCopyByteForByteAndTheMemoryIsStored)
{
    board->eeType = QByteArray::fromHex("010001");
    // Every slot starts with a foreign remote, so a slot that the save skips, even an empty one,
    // would show up in the comparison.
    for (int slot = 0; slot < 30; ++slot)
        board->storeRemote(slot, 0xABCDEF, 0x40, 0, 3); // an older content everywhere
    auto &bloc = open(link());
    recordProgress();
    const Memory memory = newMemory(30, threeRemotes());
    save(memory);

    EXPECT_EQ(state().saveMemoryConfigurationStatus, ScreenStatus::Success);
    EXPECT_EQ(board->memoryRecords(), expectedImage(memory));
    // Code 12345 is 0x3039 and stands in the record with its low byte first, as 39 30 00. The
    // fixed bytes check the codec itself, which expectedImage() cannot do because it uses the same
    // codec.
    EXPECT_EQ(board->memoryRecords().at(0), QByteArray::fromHex("000039300040000a00"));
    // Slot 3 is the first without a remote. Its record carries the slot number and zeros, so older
    // content is overwritten and not left in place.
    EXPECT_EQ(board->memoryRecords().at(3), QByteArray::fromHex("030000000000000000"));
    QList<int> expected;
    for (int i = 1; i <= 30; ++i)
        expected.append(i);
    expected.append(0);
    // Fully spelled out this is 1 to 30 and then 0, with no step missing or repeated.
    EXPECT_EQ(progressValues, expected) << "one step per acknowledged slot, then back to 0";
    EXPECT_EQ(board->lock, 0) << "the lock is written on every save";
    EXPECT_EQ(storedMemories(), 1);
    // This is the first memory stored in the test, so its id is 1.
    const Memory stored = run(service<MemoryService>().findOne(1));
    EXPECT_EQ(codesOf(*stored.remotes()).size(), 3);
    // The screen is asked to stay on once for the whole save, not once per slot, and the request
    // is taken back at the end.
    EXPECT_EQ(awake.on, 1);
    EXPECT_TRUE(awake.balanced());
    EXPECT_TRUE(board->isIdle());
    (void)bloc;
}

// A refusal does not stop the loop over the slots, but it does stop what would follow: password,
// lock and storing.
TEST_P(WriteBackTest, RefusedSlotFailsTheSaveAfterTheLaterSlotsAndStoresNothing)
{
    board->eeType = QByteArray::fromHex("010000");
    if (overBluetooth()) {
        // Four empty entries are normal answers, so the refusal hits the fifth write, which is
        // slot 4.
        board->scriptAnswers(QStringLiteral("eeWrite"), {{}, {}, {}, {}, SimAnswer(SimAnswer::nack)});
    } else {
        relay.script(QStringLiteral("write_EEpromRC"),
                     {{}, {}, {}, {}, RelayScript::patched({{QStringLiteral("Ret"), 3}})});
    }
    open(link());
    recordProgress();
    // Locked, with a password and a changed lock choice, so that a successful save would have
    // written both. Only then do the checks for their absence mean something.
    save(newMemory(30, threeRemotes(), true), QStringLiteral("abc123"), true);

    EXPECT_EQ(state().saveMemoryConfigurationStatus, ScreenStatus::Failure);
    // The key is the same on both links, although it names Bluetooth.
    EXPECT_EQ(errorKey(), "failures.bluetooth_operation");
    EXPECT_EQ(errorMessage(), QStringLiteral("Failed to write all remotes to memory."));
    EXPECT_EQ(state().writeToMemoryProgress, 0);
    // The last recorded value is the return to 0, so the one before it is the highest reached: 30
    // slots less the refused one.
    EXPECT_EQ(progressValues.at(progressValues.size() - 2), 29) << "the later slots were still written";
    EXPECT_EQ(storedMemories(), 0);
    EXPECT_EQ(board->memoryPassword, QByteArrayLiteral("123456")) << "no password after a failed slot";
    // Counts lock commands on both links together, as only one of them is in use in a given run.
    EXPECT_EQ(board->count(QStringLiteral("write eeToggleLock")) + relay.delivered.filter(QStringLiteral("lock_")).size(), 0);
    EXPECT_TRUE(awake.balanced());
    EXPECT_TRUE(board->isIdle());
}

// The lock is written on every save, the password only when the lock choice changed. What is then
// written is the typed password if the memory is locked and one was given, otherwise the empty
// password.
TEST_P(WriteBackTest, PasswordIsWrittenWhenTheLockChoiceChangedAndAnUnlockClearsIt)
{
    struct Case {
        const char *name;
        bool lockChanged;
        bool locked;
        std::optional<QString> password;
        QByteArray expectedPassword; // what the board holds afterwards
        quint8 expectedLock;
        bool passwordWritten;
    };
    const QByteArray before = QByteArrayLiteral("Old999");
    // The pattern that stands for no password, seven bytes 0xFF and a zero, as the password read
    // also understands it.
    const QByteArray none = QByteArray(7, char(0xFF)) + QByteArray(1, '\0');
    const Case cases[] = {
        {"lock unchanged", false, true, QStringLiteral("abc123"), before, 1, false},
        {"locked with a password", true, true, QStringLiteral("abc123"), QByteArrayLiteral("abc123"), 1, true},
        {"locked without a password", true, true, std::nullopt, none, 1, true},
        {"unlocked: the empty password, not one typed before", true, false, QStringLiteral("abc123"), none, 0, true},
        {"unlocked without a password", true, false, std::nullopt, none, 0, true},
        {"unlocked, lock unchanged", false, false, std::nullopt, before, 0, false},
    };
    board->eeType = QByteArray::fromHex("010000");
    for (const Case &c : cases) {
        board->memoryPassword = before;
        // Starts the board at the opposite of the expected lock. Even in the rows where the choice
        // is unchanged, the right value can only come from a write.
        board->lock = c.locked ? 0 : 1;
        // Both logs are emptied for each row, which allows the writes to be counted directly as 0
        // or 1.
        board->log.clear();
        relay.delivered.clear();
        open(link());
        save(newMemory(30, threeRemotes(), c.locked), c.password, c.lockChanged);
        EXPECT_EQ(state().saveMemoryConfigurationStatus, ScreenStatus::Success) << c.name;
        EXPECT_EQ(board->memoryPassword, c.expectedPassword) << c.name;
        EXPECT_EQ(board->lock, c.expectedLock) << c.name;
        const int passwordWrites = board->count(QStringLiteral("write eePassword"))
            + int(relay.delivered.filter(QStringLiteral("set_RC_password")).size());
        EXPECT_EQ(passwordWrites, c.passwordWritten ? 1 : 0) << c.name;
        EXPECT_TRUE(board->isIdle()) << c.name;
    }

    // A password the receiver could not give back stops the save before any write.
    board->log.clear();
    relay.delivered.clear();
    open(link());
    // Six characters, so the length is right, but the space and the exclamation mark are outside
    // the letters and digits that a later read accepts. The check comes before the slots, so the
    // board's content is untouched.
    save(newMemory(30, threeRemotes(), true), QStringLiteral("ab c1!"), true);
    EXPECT_EQ(state().saveMemoryConfigurationStatus, ScreenStatus::Failure);
    EXPECT_EQ(board->count(QStringLiteral("write")), 0);
    EXPECT_TRUE(relay.delivered.isEmpty());
}

TEST_P(WriteBackTest, UnreachableMemoryIsOnlyStoredAndStoredMemoriesAreUpdated)
{
    // Opened as not reachable: the save then skips the device altogether and succeeds with the
    // database alone.
    open(link(), false);
    const Memory memory = newMemory(30, threeRemotes());
    save(memory);
    EXPECT_EQ(state().saveMemoryConfigurationStatus, ScreenStatus::Success);
    EXPECT_EQ(board->connects, 0);
    EXPECT_TRUE(relay.delivered.isEmpty());
    EXPECT_EQ(storedMemories(), 1);

    // Reading the memory back gives it an id. That id makes the next save an update, whereas a
    // memory from newMemory() is created.
    const Memory stored = run(service<MemoryService>().findOne(1));
    save(stored.copyWith({.name = QStringLiteral("Gate")}));
    EXPECT_EQ(state().saveMemoryConfigurationStatus, ScreenStatus::Success);
    EXPECT_EQ(storedMemories(), 1) << "a stored memory is updated, not created again";
    EXPECT_EQ(run(service<MemoryService>().findOne(1)).name(), QStringLiteral("Gate"));
}

TEST_P(WriteBackTest, OnlyVirtualRemotesAndMoreRemotesThanSlots)
{
    board->eeType = QByteArray::fromHex("010000");
    open(link());
    // Only virtual remotes: the encoder's own defaults (button 1 on channel 1).
    const Memory virtuals = newMemory(30, {virtualRemote(QStringLiteral("258")), virtualRemote(QStringLiteral("259"))});
    save(virtuals);
    EXPECT_EQ(state().saveMemoryConfigurationStatus, ScreenStatus::Success);
    // Code 258 is 0x0102 and appears as 02 01 00. No physical remote supplies an order or channel,
    // so both are left to the encoder.
    EXPECT_EQ(board->memoryRecords().at(0), QByteArray::fromHex("000002010040000000"));
    EXPECT_EQ(board->memoryRecords(), expectedImage(virtuals));

    // 32 remotes for 30 slots: the first 30 reach the device, all are stored.
    QList<Remote> many;
    // The codes run from 1000 to 1031, all different, so the remote in each slot can be told
    // apart.
    for (int i = 0; i < 32; ++i)
        many.append(physicalRemote(QString::number(1000 + i), {button(2, 3)}));
    save(newMemory(30, many));
    EXPECT_EQ(state().saveMemoryConfigurationStatus, ScreenStatus::Success);
    // Slot 29 is the last and holds code 1029. Order 2 and channel 3 come from the first remote's
    // button.
    EXPECT_EQ(board->memoryRecords().last(), HexUtils::toByteArray(service<RemoteCodec>().encodeRemoteData(29, many.at(29), 2, 3)));
    // The virtual remotes were stored as memory 1, so this one is memory 2. It keeps all 32
    // remotes, and the two that did not fit the device are not lost.
    EXPECT_EQ(run(service<MemoryService>().findOne(2)).remotes()->size(), 32);
    EXPECT_TRUE(board->isIdle());
}

TEST_P(WriteBackTest, SlotWithoutAnswerAndRepeatedPresses)
{
    board->eeType = QByteArray::fromHex("010000");
    open(link());
    // Pressed again while the slots are being written: one write-back.
    int pressedDuringSave = 0;
    QObject::connect(orchestrator.get(), &StateMachineBase::stateChanged, orchestrator.get(), [&] {
        // The counter rises each time progress 1 is seen, but only the first time presses again.
        // This keeps the handler from calling itself without end and leaves it quiet during the
        // second save below.
        if (state().writeToMemoryProgress == 1 && pressedDuringSave++ == 0)
            orchestrator->saveWorkingCopy(QString());
    });
    save(newMemory(30, threeRemotes()));
    // Proves that the second press took place; without it a count of 30 writes would say nothing.
    EXPECT_GT(pressedDuringSave, 0);
    EXPECT_EQ(state().saveMemoryConfigurationStatus, ScreenStatus::Success);
    const int writes = overBluetooth() ? board->count(QStringLiteral("write eeWrite"))
                                       : int(relay.delivered.filter(QStringLiteral("write_EEpromRC")).size());
    // A second write-back would have made it 60.
    EXPECT_EQ(writes, 30);
    EXPECT_EQ(storedMemories(), 1);

    // No answer for a slot: the save fails, nothing more is stored.
    if (overBluetooth())
        board->scriptAnswers(QStringLiteral("eeWrite"), {{}, {}, SimAnswer(SimAnswer::drop)});
    else
        relay.script(QStringLiteral("write_EEpromRC"), {{}, {}, RelayScript::silent()});
    // The third write gets no answer at all. Unlike a refused slot, this ends in the general
    // failure key, and the stored count stays at the one memory from the first save.
    save(newMemory(30, threeRemotes()));
    EXPECT_EQ(state().saveMemoryConfigurationStatus, ScreenStatus::Failure);
    EXPECT_EQ(errorKey(), "failures.unknown");
    EXPECT_EQ(storedMemories(), 1);
    EXPECT_TRUE(awake.balanced());
    EXPECT_TRUE(board->isIdle());
}
