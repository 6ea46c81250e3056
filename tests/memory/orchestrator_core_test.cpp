// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "memory/memory_fixture.h"
#include "support/gate.h"

#include "navigation/route_table.h"
#include "features/memory_configuration/exceptions/memory_configuration_failures.h"

using S = ScreenStatus::Status;
using Op = MemoryOperation::Operation;

/// State, reset, memory type, memory password and the dismissed PIN sheet,
/// over both links.
class OrchestratorCoreTest : public MemoryWorkflowTest, public ::testing::WithParamInterface<ConnectionType> {
protected:
    ConnectionType link() const { return GetParam(); }
    /// Requests on the relay for `command`.
    int relayed(const QString &command) const
    {
        // The trailing space ends the command name, so a longer command that begins with the same
        // letters is not counted.
        return int(relay.delivered.filter(command + QLatin1Char(' ')).size());
    }
};

// Each TEST_P below runs twice, once over Bluetooth and once over the internet relay, with
// linkName supplying the readable suffix. The TEST_F cases at the end use the plain fixture and
// run once.
INSTANTIATE_TEST_SUITE_P(BothLinks, OrchestratorCoreTest,
                         ::testing::Values(ConnectionType::bluetooth, ConnectionType::internet), linkName);

TEST_P(OrchestratorCoreTest, FreshStateAndResetKeepOnlyDeviceLinkAndReachability)
{
    auto &bloc = open(link(), false);
    const auto fresh = state();
    EXPECT_EQ(fresh.deviceId, deviceIdOf(link()));
    EXPECT_EQ(fresh.connectionType, link());
    EXPECT_FALSE(fresh.isConnected);
    for (S s : {fresh.addRemoteStatus, fresh.importMemoryStatus, fresh.virtualRemoteLinkingStatus,
                fresh.saveMemoryConfigurationStatus, fresh.requestPasswordStatus, fresh.fetchEeTypeStatus,
                fresh.findRemoteStatus})
        EXPECT_EQ(s, ScreenStatus::Initial);
    EXPECT_TRUE(fresh.foundRemotes.isEmpty());
    EXPECT_FALSE(fresh.retrievedPassword || fresh.eeTypeValue || fresh.error || fresh.foundRemote);
    EXPECT_EQ(fresh.importMemoryTotal + fresh.importMemoryProgress + fresh.writeToMemoryProgress, 0);

    // An import and a fetch leave values behind; the reset clears all but
    // the device, the link and the reachability as last fetched.
    board->eeType = QByteArray::fromHex("010000");
    // One stored remote, so the import below must find exactly one.
    board->storeRemote(0, 0x123456, 0x40, 0, 1);
    bloc.fetchEeType();
    ASSERT_TRUE(waitFor([](const auto &s) { return s.fetchEeTypeStatus == ScreenStatus::Success; }));
    EXPECT_TRUE(state().isConnected);
    bloc.startMemoryImport();
    ASSERT_TRUE(waitFor([](const auto &s) { return s.importMemoryStatus == ScreenStatus::Success; }));
    ASSERT_EQ(state().foundRemotes.size(), 1);
    bloc.resetOrchestratorState();
    // The orchestrator was opened with reachability false, yet true is expected here: the fetch
    // found the memory reachable, and the reset keeps that newer value instead of going back to
    // the opening one. Comparing whole states also proves that the capacity, the found remote and
    // the statuses are gone.
    EXPECT_EQ(state(), MemoryConfigurationOrchestratorState::initial(deviceIdOf(link()), link(), true));
}

// Checks what the state makes of the raw memory-type block. Capacity and reachability are separate
// results: 0802 gives 120 places but no reachable memory, while 070000 gives capacity 0 and is
// still reachable.
TEST_P(OrchestratorCoreTest, MemoryTypeBlockGivesCapacityAndReachability)
{
    struct Case {
        QByteArray block;
        int capacity;
        bool connected;
    };
    const Case cases[] = {
        {QByteArray::fromHex("1000"), 250, true},     // a board with a memory
        {QByteArray::fromHex("0001"), 0, true},       // a standalone memory
        {QByteArray::fromHex("0000"), 0, false},      // nothing attached
        {QByteArray::fromHex("0802"), 120, false},
        {QByteArray::fromHex("400001"), 1000, true},  // version byte present
        {QByteArray::fromHex("070000"), 0, true},     // unknown capacity code
    };
    // One orchestrator serves all the blocks, so each fetch has to overwrite the capacity and
    // reachability left by the one before.
    auto &bloc = open(link(), false);
    for (const Case &c : cases) {
        board->eeType = c.block;
        bloc.fetchEeType();
        ASSERT_TRUE(settle());
        EXPECT_EQ(state().fetchEeTypeStatus, ScreenStatus::Success) << c.block.toHex().constData();
        EXPECT_EQ(state().eeTypeValue, c.capacity) << c.block.toHex().constData();
        EXPECT_EQ(state().isConnected, c.connected) << c.block.toHex().constData();
    }

    // A block too short to read: over Bluetooth an empty answer has its own message.
    for (const QByteArray &block : {QByteArray(), QByteArray(1, '\1')}) {
        board->eeType = block;
        bloc.fetchEeType();
        ASSERT_TRUE(settle());
        EXPECT_EQ(state().fetchEeTypeStatus, ScreenStatus::Failure);
        EXPECT_EQ(state().errorOperation, MemoryOperation::FetchEeType);
        // Only an empty answer over Bluetooth fails in the read itself. A single byte on either
        // link, and an empty block over the relay, get as far as the length check and carry its
        // message, which is why the failure key differs too.
        const bool bleEmpty = link() == ConnectionType::bluetooth && block.isEmpty();
        EXPECT_EQ(errorMessage(), bleEmpty ? QStringLiteral("Failed to read eeType characteristic.")
                                                     : QStringLiteral("The memory-type block has fewer than two bytes"));
        EXPECT_EQ(errorKey(), bleEmpty ? "failures.bluetooth_operation" : "failures.unknown");
        // The last good block was 070000 with capacity 0. An absent value would not equal 0, so
        // this also notices a failed fetch that clears the field.
        EXPECT_EQ(state().eeTypeValue, 0) << "the last value read stays";
    }
}

// Checks when the device is asked for its password and which stored bytes count as one. A request
// that needs no password still ends in Success, so callers must look at passwordRequired() and not
// at the status alone.
TEST_P(OrchestratorCoreTest, MemoryPasswordIsReadOnlyWhenItCanProtectSomething)
{
    struct Case {
        const char *name;
        QString role;
        bool isConnected;
        QByteArray stored;
        QString expected;
        bool deviceRead;
    };
    // Stored bytes count as a password only if they are exactly six characters from 0-9, A-Z and
    // a-z. "ab-123" has six but contains a hyphen, "abc12" has five; both are read from the device
    // and give an empty password, not a failure.
    const Case cases[] = {
        {"six letters or digits", QStringLiteral("technician"), true, QByteArrayLiteral("a1B2c3"), QStringLiteral("a1B2c3"), true},
        {"no password set", QStringLiteral("technician"), true, QByteArray(7, char(0xFF)) + QByteArray(1, '\0'), QString(), true},
        {"a character outside 0-9 A-Z a-z", QStringLiteral("technician"), true, QByteArrayLiteral("ab-123"), QString(), true},
        {"five characters", QStringLiteral("technician"), true, QByteArrayLiteral("abc12"), QString(), true},
        {"administrator", QStringLiteral("administrator"), true, QByteArrayLiteral("a1B2c3"), QString(), false},
        {"no memory reachable", QStringLiteral("technician"), false, QByteArrayLiteral("a1B2c3"), QString(), false},
    };
    for (const Case &c : cases) {
        // The role has to be in place before the request, because it decides whether the device is
        // read at all.
        signInAs(c.role);
        board->memoryPassword = c.stored;
        auto &bloc = open(link(), c.isConnected);
        // Reads are counted as a difference, since the log keeps growing from row to row. The sum
        // covers both links: over Bluetooth the board logs the read, over the internet the relay
        // logs the request.
        const int readsBefore = board->count(QStringLiteral("read eePassword")) + relayed(QStringLiteral("get_RC_password"));
        bloc.requestPasswordForLockedMemory();
        ASSERT_TRUE(settle()) << c.name;
        EXPECT_EQ(state().requestPasswordStatus, ScreenStatus::Success) << c.name;
        // The optional must hold a value even when no password applies. An empty password means
        // the question was answered; an optional without a value would mean it was not.
        EXPECT_EQ(state().retrievedPassword, std::optional<QString>(c.expected)) << c.name;
        EXPECT_EQ(state().passwordRequired(), c.expected.size() == 6) << c.name;
        const int reads = board->count(QStringLiteral("read eePassword")) + relayed(QStringLiteral("get_RC_password"));
        // For the administrator and for an unreachable memory the count stays at 0, so Success
        // there was reached without touching the device.
        EXPECT_EQ(reads - readsBefore, c.deviceRead ? 1 : 0) << c.name;
        EXPECT_TRUE(board->isIdle()) << c.name;
    }
}

// Follows a password from the read, through wrong and right entries, to its removal from the
// state. The comparison happens inside the orchestrator; the caller passes the typed text and gets
// only yes or no.
TEST_P(OrchestratorCoreTest, PasswordIsVerifiedOnTheCppSideAndThenDropped)
{
    board->memoryPassword = QByteArrayLiteral("Zx9Qw1");
    auto &bloc = open(link());
    bloc.requestPasswordForLockedMemory();
    ASSERT_TRUE(waitFor([](const auto &s) { return s.requestPasswordStatus == ScreenStatus::Success; }));
    // Without a password in the state every entry would be refused, and the wrong entries below
    // would prove nothing.
    ASSERT_TRUE(state().passwordRequired());

    // Each entry would pass a different kind of loose comparison: one that ignores case, one that
    // accepts a beginning of the password, one that lets an empty entry through, and one that
    // ignores extra characters at the end.
    for (const QString &wrong : {QStringLiteral("zx9qw1"), QStringLiteral("Zx9Qw"), QString(), QStringLiteral("Zx9Qw12")})
        EXPECT_FALSE(bloc.verifyPassword(wrong)) << wrong.toStdString();
    EXPECT_TRUE(state().passwordRequired()) << "a wrong entry keeps the check";
    EXPECT_TRUE(bloc.verifyPassword(QStringLiteral("Zx9Qw1")));
    EXPECT_FALSE(state().retrievedPassword) << "verified: the password leaves the state";
    EXPECT_FALSE(bloc.verifyPassword(QStringLiteral("Zx9Qw1"))) << "nothing left to verify";

    // Nothing of it reaches QML.
    const QMetaObject &meta = MemoryConfigurationOrchestratorState::staticMetaObject;
    // Walks every property the state type exposes to QML instead of asking for one name, so a
    // property added later with "retrieved" in its name is caught too. The match is case
    // sensitive.
    for (int i = 0; i < meta.propertyCount(); ++i)
        EXPECT_FALSE(QString::fromLatin1(meta.property(i).name()).contains(QStringLiteral("retrieved")));
}

TEST_P(OrchestratorCoreTest, MissingSignedInUserFailsThePasswordRead)
{
    // No stored user has this address, so looking up the signed-in user fails before a role is
    // known. The failure ends up in the state with the database key.
    run(service<AppService>().setCurrentUserEmail(QStringLiteral("nobody@x.io")));
    auto &bloc = open(link());
    bloc.requestPasswordForLockedMemory();
    ASSERT_TRUE(settle());
    EXPECT_EQ(state().requestPasswordStatus, ScreenStatus::Failure);
    ASSERT_TRUE(state().error);
    EXPECT_EQ(errorKey(), "failures.db_not_found");
    EXPECT_EQ(state().importMemoryStatus, ScreenStatus::Initial) << "only the import's own request ends the import";
}

TEST_P(OrchestratorCoreTest, DismissedPinSheetFailsImportAndSaveAndKeepsTheRest)
{
    board->memoryPassword = QByteArrayLiteral("abc123");
    auto &bloc = open(link());
    bloc.requestPasswordForLockedMemory();
    ASSERT_TRUE(settle());
    // Takes the real state after a successful password read and plants a found remote and an
    // earlier error in it, so there is something that the dismissal could wrongly clear.
    auto before = state();
    before.foundRemotes = {physicalRemote(QStringLiteral("5"), {button(1, 1)})};
    before.error = std::make_shared<UnknownFailure>(QStringLiteral("earlier"));
    orchestrator->emitState(before);

    // The spy is attached after the planted state is emitted. That emission carries a new error
    // object, which would itself be signalled and spoil the count of 0 below.
    QSignalSpy failed(orchestrator.get(), &StateMachineBase::failed);
    bloc.passwordVerificationFailed();
    ASSERT_TRUE(settle());
    EXPECT_EQ(state().importMemoryStatus, ScreenStatus::Failure);
    EXPECT_EQ(state().saveMemoryConfigurationStatus, ScreenStatus::Failure);
    // The error is a shared pointer, so this asks for the very same object, not merely an equal
    // text. As no new failure object appears, the failed signal stays silent although two statuses
    // turn to Failure.
    EXPECT_EQ(state().error, before.error) << "the page shows its own failure";
    EXPECT_EQ(state().foundRemotes, before.foundRemotes);
    // The password request itself had succeeded and keeps its status; only the password it brought
    // is dropped.
    EXPECT_EQ(state().requestPasswordStatus, ScreenStatus::Success);
    EXPECT_FALSE(state().retrievedPassword);
    EXPECT_EQ(failed.count(), 0);
}

// The failed signal goes by the identity of the error object, not by its text. The count runs 1
// after the empty block, still 1 after a good one, and 2 after the same empty block again.
TEST_F(MemoryWorkflowTest, EveryNewFailureObjectIsSignalledOnceWithItsOperation)
{
    auto &bloc = open(ConnectionType::bluetooth);
    QSignalSpy failed(&bloc, &StateMachineBase::failed);
    board->eeType = QByteArray();
    bloc.fetchEeType();
    ASSERT_TRUE(settle());
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(state().errorOperation, MemoryOperation::FetchEeType);
    EXPECT_FALSE(state().isWarning());
    EXPECT_EQ(state().errorText(), "failures.bluetooth_operation") << "no translations loaded: the key";

    // A success does not raise it again; the same failure again is a new object.
    board->eeType = QByteArray::fromHex("010000");
    bloc.fetchEeType();
    ASSERT_TRUE(settle());
    EXPECT_EQ(failed.count(), 1);
    board->eeType = QByteArray();
    bloc.fetchEeType();
    ASSERT_TRUE(settle());
    EXPECT_EQ(failed.count(), 2);
}

TEST_F(MemoryWorkflowTest, InvokablesNeverThrowAndAnEmptyWorkingCopyFailsTheSave)
{
    auto &bloc = open(ConnectionType::bluetooth);
    // With no memory in the working copy the save fails inside the call, before any link is
    // opened. That is why the checks follow directly, without settle(), and the board sees no
    // connection.
    workingCopy().reset();
    EXPECT_NO_THROW(bloc.saveWorkingCopy(QString()));
    EXPECT_EQ(state().saveMemoryConfigurationStatus, ScreenStatus::Failure);
    EXPECT_EQ(state().errorOperation, MemoryOperation::SaveMemoryConfiguration);
    EXPECT_EQ(board->connects, 0);

    // After close() the calls are still allowed but start nothing: no exception, no running
    // handler, and a password check that answers false.
    bloc.close();
    EXPECT_NO_THROW(bloc.startAddRemotes());
    EXPECT_NO_THROW(bloc.saveWorkingCopy(QStringLiteral("abc123")));
    EXPECT_FALSE(bloc.verifyPassword(QStringLiteral("abc123")));
    EXPECT_EQ(bloc.runningHandlers(), 0);
}

TEST_F(MemoryWorkflowTest, OrchestratorTravelsAsTheWorkflowRoutesStateMachine)
{
    auto &bloc = open(ConnectionType::bluetooth);
    // The orchestrator travels as a QObject pointer inside a QVariant and is read back below as
    // that same type. The route hands on the identical object, so the next page continues this
    // workflow and does not get a copy.
    const RouteRecord record = RouteTable::application().build(
        Routes::MemoryConfigurationRemotesAddRoute, {{QStringLiteral("bloc"), QVariant::fromValue<QObject *>(&bloc)}});
    EXPECT_EQ(record.args->value(QStringLiteral("bloc")).value<QObject *>(), &bloc);
    // The argument was not given when the route was built, and it reads as false.
    EXPECT_FALSE(record.args->value(QStringLiteral("showImportButton")).toBool());
    const QVariant stateValue = bloc.property("state");
    ASSERT_TRUE(stateValue.isValid());
    EXPECT_EQ(stateValue.value<MemoryConfigurationOrchestratorState>(), state());
}

TEST_F(MemoryWorkflowTest, StatusChangesAreSignalledOncePerOperation)
{
    auto &bloc = open(ConnectionType::bluetooth);
    QList<QPair<int, int>> changes;
    // The context object is the orchestrator itself, so the connection ends with it. Operation and
    // status are kept as plain integers to make the list easy to compare.
    QObject::connect(&bloc, &MemoryConfigurationOrchestratorBloc::statusChanged, &bloc,
                     [&](MemoryOperation::Operation op, ScreenStatus::Status s) { changes.append({op, s}); });
    board->eeType = QByteArray::fromHex("100000");
    bloc.fetchEeType();
    bloc.requestPasswordForLockedMemory();
    ASSERT_TRUE(settle());
    // Two operations run at once and the order in which they mix does not matter here. Dropping
    // the password entries leaves exactly Loading and then Success for the fetch, with no repeat
    // when the state changes for the other operation.
    changes.removeIf([](const auto &c) { return c.first != MemoryOperation::FetchEeType; });
    EXPECT_EQ(changes, (QList<QPair<int, int>>{{MemoryOperation::FetchEeType, ScreenStatus::Loading},
                                               {MemoryOperation::FetchEeType, ScreenStatus::Success}}));
}

TEST_F(MemoryWorkflowTest, OwnerGoingAwayMidTransferLetsTheWorkEndWithTheLinkClosed)
{
    board->eeType = QByteArray::fromHex("010000");
    // The board answers the first slot and holds the second until the owner has gone.
    Gate secondSlot;
    // The default answer lets the first slot through. The second waits on the gate, which stops
    // the import at a known point until the test opens it.
    board->scriptAnswers(QStringLiteral("eeRead"), {SimAnswer(), SimAnswer::heldUntil(secondSlot.future())});

    // Disposed of while the slots are read: the import runs to its end
    // quietly, then the object goes.
    auto &bloc = open(ConnectionType::bluetooth);
    bloc.startMemoryImport();
    // Progress above 0 shows that the first slot has arrived, so the import is under way when its
    // owner leaves.
    ASSERT_TRUE(waitFor([](const auto &s) { return s.importMemoryProgress > 0; }));
    // release() takes the object out of the fixture's hands without destroying it. From here
    // disposeWhenIdle() decides when it goes, and the QPointer turns null at that moment, which
    // lets the test watch for it.
    QPointer<MemoryConfigurationOrchestratorBloc> watched(orchestrator.release());
    watched->disposeWhenIdle();
    EXPECT_FALSE(watched.isNull()) << "kept while its import runs";
    secondSlot.open();
    EXPECT_TRUE(TestEnv::waitUntil([&] { return watched.isNull(); }));
    EXPECT_TRUE(TestEnv::waitUntil([&] { return board->isIdle(); }));
    EXPECT_TRUE(awake.balanced());

    // Destroyed outright while listening and while finding: the handlers
    // resume later, find the object gone and only close the link.
    for (int round = 0; round < 2; ++round) {
        auto &next = open(ConnectionType::bluetooth);
        if (round == 0)
            next.startAddRemotes();
        else
            next.startFindRemote();
        ASSERT_TRUE(waitFor([](const auto &s) { return !s.addRemoteConnecting && !s.findRemoteConnecting; }));
        // Notifications being on shows that the handler has finished connecting and is now waiting
        // for a press; destroying the object earlier would test a different moment.
        ASSERT_TRUE(board->notificationsOn(QStringLiteral("rcTransmission")));
        orchestrator.reset();
        // The press comes after the object is destroyed, so a handler that wakes up because of it
        // must manage without its orchestrator and still bring the board back to idle.
        board->press(5, 4, 1);
        EXPECT_TRUE(TestEnv::waitUntil([&] { return board->isIdle(); })) << round;
    }
}
