// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/firmware/firmware_fixture.h"
#include "support/gate.h"

#include "features/firmware/exceptions/firmware_failures.h"
#include "models/bluetooth/bluetooth_failures.h"

using S = ScreenStatus::Status;

namespace {

// The image that the upload tests send. It holds 20 record lines, which the progress numbers below
// rely on: 5 percent a line over Bluetooth, three groups over the relay.
const QString kFirmwareFile = QStringLiteral("VELMORA_GATE_CONTROLLER_V2.hex");
// Relative to the firmware folder. placeFile() and requestUpload() must be given the same path,
// and the last part of it is where the name written to the board comes from.
const QString kUploadPath = QStringLiteral("boards/gate/VELMORA_GATE_CONTROLLER_V2.hex");
/// The first 16 characters of the file's base name.
const QString kUploadedName = QStringLiteral("VELMORA_GATE_CON");

// Initial and Loading both count as not ended. The transfer waits pair this with
// isTransferRunning(), because the status alone does not say that the work after it has finished.
bool ended(S status)
{
    return status == ScreenStatus::Success || status == ScreenStatus::Failure;
}

// The upload progress as a user would see it change: repeats in a row collapse, so published
// values 0, 0, 5, 5, 10 give 0, 5, 10. A value that came back after another one would be listed
// again.
std::vector<int> uploadProgressOf(const std::vector<FirmwareOrchestratorState> &states)
{
    std::vector<int> out;
    // States outside Loading are skipped, so a final 100 in the result means that 100 was
    // published before the status turned to Success.
    for (const auto &s : states)
        if (s.firmwareUploadStatus == ScreenStatus::Loading && (out.empty() || out.back() != s.uploadProgress))
            out.push_back(s.uploadProgress);
    return out;
}

} // namespace

class FirmwareOrchestratorTest : public FirmwareLinkTest {
protected:
    // Runs one upload to its end, good or bad; the caller checks which. A failed ASSERT in here
    // leaves this helper but not the calling test, so tests still assert the status themselves.
    void upload(FirmwareOrchestratorBloc &machine, const QString &path)
    {
        ASSERT_TRUE(machine.requestUpload(path));
        // Both conditions are needed: the callers go on to check the closed link and the released
        // keep-awake, which belong to the end of the transfer and not to the status.
        waitFor([&] { return ended(machine.state().firmwareUploadStatus) && !machine.isTransferRunning(); }, "upload");
    }
    // The counterpart of upload() for starting the firmware. It watches firmwareUpdateStatus,
    // which is separate from the upload's status.
    void start(FirmwareOrchestratorBloc &machine)
    {
        ASSERT_TRUE(machine.requestUpdate());
        waitFor([&] { return ended(machine.state().firmwareUpdateStatus) && !machine.isTransferRunning(); }, "start");
    }
    /// The Bluetooth link is closed and the acknowledgements are off.
    void expectLinkClosed()
    {
        // Tests call this for relay runs too. There it shows that no Bluetooth link was opened and
        // left behind.
        EXPECT_FALSE(board->isConnected());
        EXPECT_FALSE(board->notificationsOn(QStringLiteral("fwLoad")));
        EXPECT_FALSE(board->notificationsOn(QStringLiteral("fwStart")));
        EXPECT_TRUE(central->linksIdle());
    }
};
FIRMWARE_OVER_BOTH_LINKS(FirmwareOrchestratorTest);

TEST_P(FirmwareOrchestratorTest, ReadsTheBoardsFirmwareName)
{
    struct Case {
        QByteArray stored;
        QString read;
    };
    // setBoardName() fills each value with zero bytes up to 16, so "ABC_V2" is stored as 6
    // characters and 10 zeros. The last case shows that outer blanks go while the one inside "FW
    // 1.2" stays.
    const std::vector<Case> cases{
        {QByteArray("ABC_V2"), QStringLiteral("ABC_V2")},
        {QByteArray(16, '\0'), QString()},                               // a cleared name
        {QByteArray("  FW 1.2\x01\x7f"), QStringLiteral("FW 1.2")}, // control bytes and blanks go
    };
    for (const Case &c : cases) {
        // Traced as hex because the stored bytes include control characters that would not print.
        SCOPED_TRACE(c.stored.toHex().toStdString());
        // A new machine for each case: its read status has not ended yet, so the wait below cannot
        // be met by the result of the case before.
        auto machine = makeOrchestrator(link());
        setBoardName(c.stored);
        machine->requestFirmwareName();
        waitFor([&] { return ended(machine->state().firmwareNameReadStatus); }, "name read");
        EXPECT_EQ(machine->state().firmwareNameReadStatus, ScreenStatus::Success);
        // A cleared name is still a successful read: the optional holds an empty string, whereas a
        // name that was not read leaves it unset. hasFirmwareName() is false for the empty one.
        ASSERT_TRUE(machine->state().firmwareName.has_value());
        EXPECT_EQ(*machine->state().firmwareName, c.read);
        EXPECT_EQ(machine->state().hasFirmwareName(), !c.read.isEmpty());
    }
    // The read neither keeps the machine awake nor leaves the link open.
    EXPECT_TRUE(keepAwake.calls.isEmpty());
    expectLinkClosed();
}

TEST_P(FirmwareOrchestratorTest, FailedNameReadIsAFailureOfTheReadOnly)
{
    auto machine = makeOrchestrator(link());
    // Each link gets its own kind of refusal, a failed characteristic read or an HTTP 500 for the
    // relay command. The checks that follow are the same for both.
    if (bluetooth())
        board->scriptFailures(QStringLiteral("read:fwName"), {clientError(5, QStringLiteral("refused by the board"))});
    else
        relay.script(QStringLiteral("get_firmware"), {RelayScript::fail(500)});
    machine->requestFirmwareName();
    waitFor([&] { return ended(machine->state().firmwareNameReadStatus); }, "name read");
    EXPECT_EQ(machine->state().firmwareNameReadStatus, ScreenStatus::Failure);
    EXPECT_FALSE(machine->state().firmwareName.has_value());
    ASSERT_TRUE(machine->state().error);
    // The error is shared by the whole state, but the statuses are separate: a failed read must
    // not make the upload look as if it had been tried.
    EXPECT_EQ(machine->state().firmwareUploadStatus, ScreenStatus::Initial);
}

// A real multi-line Intel HEX file reaches the board line by line, exactly,
// with its progress up to 100, and the board then holds the file's name.
TEST_P(FirmwareOrchestratorTest, UploadsARealFileWithProgressAndWritesTheNameLast)
{
    placeFile(kFirmwareFile, kUploadPath);
    // A name that differs from the new one, so that the check at the end proves a write took
    // place.
    setBoardName("OLD_FIRMWARE");
    auto machine = makeOrchestrator(link());
    // Must be connected before the upload is requested, or the first Loading state with progress 0
    // would be missed.
    StateLog log(*machine);
    upload(*machine, kUploadPath);

    ASSERT_EQ(machine->state().firmwareUploadStatus, ScreenStatus::Success) << machine->state().errorText().toStdString();
    const QStringList records = fixtureRecords(kFirmwareFile);
    // Guards the fixture itself: the expected progress below is worked out for exactly 20 records.
    ASSERT_EQ(records.size(), 20);
    EXPECT_EQ(board->firmwareLines, records);
    EXPECT_EQ(boardNameText(), kUploadedName);
    EXPECT_EQ(machine->state().uploadProgress, 100);

    const std::vector<int> progress = uploadProgressOf(log.states);
    // Relay progress counts groups and not lines. The first group carries 8 of 20 lines, which
    // would be 40 percent, but it is one of three groups and so gives 33; two of three round to
    // 67.
    std::vector<int> expected{0};
    if (bluetooth()) {
        for (int i = 1; i <= 20; ++i)
            expected.push_back(i * 5); // one per acknowledged line
    } else {
        expected.insert(expected.end(), {33, 67, 100}); // groups of 8, 8 and 4 lines
    }
    EXPECT_EQ(progress, expected);
    EXPECT_EQ(keepAwake.calls, (QStringList{"on", "off"}));

    if (bluetooth()) {
        // The old name is cleared right before the first record, the new one
        // written after the last acknowledgement; then the link is closed.
        const QStringList &journal = board->log;
        // The journal shows written bytes as hex, so 16 zero bytes read as 32 zeros.
        const qsizetype cleared = journal.indexOf(QStringLiteral("write fwName ") + QString(32, QLatin1Char('0')));
        const auto firstRecord = std::find_if(journal.begin(), journal.end(),
                                              [](const QString &l) { return l.startsWith(QStringLiteral("write fwLoad")); });
        ASSERT_GE(cleared, 0);
        ASSERT_NE(firstRecord, journal.end());
        // Adjacent entries: nothing may come between the clearing and the first record.
        EXPECT_EQ(cleared + 1, firstRecord - journal.begin());
        EXPECT_TRUE(journal.indexOf(QStringLiteral("cccd fwLoad on")) < cleared);
        EXPECT_EQ(journal.last(), QStringLiteral("disconnect"));
        expectLinkClosed();
    } else {
        // The first set_firmware clears the old name, the three load_firmware carry 8, 8 and 4
        // lines, and the last set_firmware writes the new name.
        EXPECT_EQ(relay.delivered, (QStringList{"set_firmware gw-fw-1", "load_firmware gw-fw-1", "load_firmware gw-fw-1",
                                                "load_firmware gw-fw-1", "set_firmware gw-fw-1"}));
    }
}

// A refused or missing acknowledgement stops the upload at that record:
// nothing later is sent, the name stays cleared, the link is closed.
TEST_P(FirmwareOrchestratorTest, RefusedOrMissingAcknowledgementStopsTheUpload)
{
    struct Case {
        const char *name;
        // True when the answer never comes, false when the board answers with a refusal.
        bool missing;
        QString message; // of the failure; empty: a time-out
    };
    const std::vector<Case> cases{{"refused", false, QStringLiteral("Invalid ACK")}, {"missing", true, QString()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The board, the relay and the keep-awake record live as long as the test, so what the
        // first case left must go before the second one counts lines and calls.
        board->log.clear();
        board->firmwareLines.clear();
        relay.delivered.clear();
        keepAwake.calls.clear();
        placeFile(kFirmwareFile, kUploadPath);
        setBoardName("OLD_FIRMWARE");
        // The third record (Bluetooth) or the second group (relay) is not acknowledged.
        if (bluetooth()) {
            // Answers are used up in order: two plain acknowledgements, then the bad one for the
            // third record.
            board->scriptAnswers(QStringLiteral("fwLoad"),
                                 {SimAnswer(), SimAnswer(), SimAnswer(c.missing ? SimAnswer::drop : SimAnswer::nack)});
        } else {
            // patched() changes just the answer, so the second group still reaches the board and
            // it holds 16 lines. silent() keeps the command from the board, which leaves the 8
            // lines of the first group.
            relay.script(QStringLiteral("load_firmware"),
                         {RelayScript(), c.missing ? RelayScript::silent() : RelayScript::patched({{"Ret", 1}})});
        }
        auto machine = makeOrchestrator(link());
        upload(*machine, kUploadPath);

        const FirmwareOrchestratorState &s = machine->state();
        ASSERT_EQ(s.firmwareUploadStatus, ScreenStatus::Failure);
        ASSERT_TRUE(s.error);
        if (!c.message.isEmpty()) {
            EXPECT_NE(dynamic_cast<const BluetoothOperationFailure *>(s.error.get()), nullptr);
            EXPECT_EQ(s.error->message(), c.message);
        }
        // The unacknowledged record or group reached the board (a silent relay never reached it).
        EXPECT_EQ(board->firmwareLines.size(), bluetooth() ? 3 : (c.missing ? 8 : 16));
        // All zeros means that the name was cleared at the start and not written again. A board
        // with half an image therefore does not carry the name of the old or the new firmware.
        EXPECT_EQ(board->firmwareName, QByteArray(16, '\0')) << "the name is written only after the last record";
        // Progress counts what was acknowledged: 2 of 20 records give 10, 1 of 3 groups gives 33.
        // The record or group that failed adds nothing.
        EXPECT_EQ(s.uploadProgress, bluetooth() ? 10 : 33);
        EXPECT_EQ(keepAwake.calls, (QStringList{"on", "off"}));
        if (bluetooth()) {
            // Three writes for three records: the failed one is not sent again and the fourth is
            // not tried.
            EXPECT_EQ(board->count(QStringLiteral("write fwLoad")), 3);
            expectLinkClosed();
        } else {
            // The one set_firmware is the clearing; the closing one with the new name must not
            // follow.
            EXPECT_EQ(relay.delivered.count(QStringLiteral("set_firmware gw-fw-1")), 1);
        }
    }
}

// A file that is not a whole, valid firmware image is refused before the
// board is touched: the board keeps its firmware and its name.
TEST_P(FirmwareOrchestratorTest, UnusableFileLeavesTheBoardUntouched)
{
    // The empty entry stands for a file that was never placed in the folder. It must fail in the
    // same way as a broken one.
    const QStringList fixtures{QStringLiteral("bad_checksum.hex"), QStringLiteral("no_data_record.hex"),
                               QStringLiteral("oversized_record.hex"), QString()};
    for (const QString &fixture : fixtures) {
        SCOPED_TRACE(fixture.isEmpty() ? "missing file" : fixture.toStdString());
        const QString path = QStringLiteral("broken/") + (fixture.isEmpty() ? QStringLiteral("absent.hex") : fixture);
        if (!fixture.isEmpty())
            placeFile(fixture, path);
        // Set straight on the simulated board and not over a link, so it leaves the log empty for
        // boardUntouched().
        setBoardName("OLD_FIRMWARE");
        keepAwake.calls.clear();
        auto machine = makeOrchestrator(link());
        upload(*machine, path);

        ASSERT_EQ(machine->state().firmwareUploadStatus, ScreenStatus::Failure);
        EXPECT_NE(dynamic_cast<const InvalidFirmwareFileFailure *>(machine->state().error.get()), nullptr)
            << machine->state().error->toDebugString().toStdString();
        EXPECT_EQ(machine->state().error->toString(), QStringLiteral("failures.invalid_firmware_file"));
        // The log and the deliveries are not cleared between the cases, so this covers the earlier
        // files as well.
        EXPECT_TRUE(boardUntouched());
        EXPECT_EQ(boardNameText(), QStringLiteral("OLD_FIRMWARE"));
        EXPECT_TRUE(board->firmwareLines.isEmpty());
        // Keep-awake is held around the file check too, so a refused file still gives one "on" and
        // one "off".
        EXPECT_EQ(keepAwake.calls, (QStringList{"on", "off"}));
    }
}

TEST_P(FirmwareOrchestratorTest, StartsTheUploadedFirmware)
{
    struct Case {
        const char *name;
        // Unset leaves the board's ordinary answer in place, which acknowledges the start.
        std::optional<SimAnswer::Kind> answer;        // Bluetooth: how the board answers the start
        std::optional<RelayScript> relayAnswer;      // relay: the same
        bool succeeds;
    };
    const std::vector<Case> cases{
        {"acknowledged", std::nullopt, std::nullopt, true},
        {"refused", SimAnswer::nack, RelayScript::patched({{"Ret", 2}}), false},
        {"silent", SimAnswer::drop, RelayScript::silent(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The acknowledged case sets this flag on the shared board, so it is reset before each
        // case.
        board->firmwareStarted = false;
        keepAwake.calls.clear();
        if (bluetooth() && c.answer)
            board->scriptAnswers(QStringLiteral("fwStart"), {SimAnswer(*c.answer)});
        if (!bluetooth() && c.relayAnswer)
            relay.script(QStringLiteral("start_firmware"), {*c.relayAnswer});
        auto machine = makeOrchestrator(link());
        // No upload comes first: the machine does not ask for one before it sends the start.
        start(*machine);

        EXPECT_EQ(machine->state().firmwareUpdateStatus, c.succeeds ? ScreenStatus::Success : ScreenStatus::Failure);
        EXPECT_EQ(machine->state().hasError(), !c.succeeds);
        // The flag is checked for the acknowledged case alone, since a lost answer does not tell
        // whether the board acted on the command.
        if (c.succeeds) {
            EXPECT_TRUE(board->firmwareStarted);
        }
        EXPECT_EQ(keepAwake.calls, (QStringList{"on", "off"}));
        expectLinkClosed();
    }
}

// One transfer at a time: presses while one runs start nothing.
TEST_P(FirmwareOrchestratorTest, TransferRequestsWhileOneRunsAreDropped)
{
    placeFile(kFirmwareFile, kUploadPath);
    auto machine = makeOrchestrator(link());
    ASSERT_TRUE(machine->requestUpload(kUploadPath));
    // Already true when requestUpload() returns, before the event loop has run. That is what lets
    // the three requests below be turned down at once.
    EXPECT_TRUE(machine->isTransferRunning());
    EXPECT_FALSE(machine->requestUpload(kUploadPath));
    EXPECT_FALSE(machine->requestUpdate());
    EXPECT_FALSE(machine->requestDownload(QStringLiteral("other.hex")));
    waitFor([&] { return !machine->isTransferRunning(); }, "upload");

    EXPECT_EQ(machine->state().firmwareUploadStatus, ScreenStatus::Success);
    EXPECT_EQ(board->firmwareLines, fixtureRecords(kFirmwareFile));
    EXPECT_FALSE(board->firmwareStarted);
    // Together with the unset start flag this shows that the refused requests were dropped and not
    // queued for later.
    EXPECT_EQ(harness.backend.count("GET", QStringLiteral("/firmware/download")), 0);
    EXPECT_EQ(keepAwake.calls, (QStringList{"on", "off"}));
}

// A name read asked for during an upload waits for the board: it never cuts
// the upload's link, and it reads the new name.
TEST_P(FirmwareOrchestratorTest, NameReadDuringAnUploadWaitsForIt)
{
    placeFile(kFirmwareFile, kUploadPath);
    // Gives each simulated Bluetooth operation some duration, so that the upload is still under
    // way when the name read is asked for.
    central->timings.gatt = 1ms;
    auto machine = makeOrchestrator(link());
    ASSERT_TRUE(machine->requestUpload(kUploadPath));
    machine->requestFirmwareName();
    // Waits for both, as the two run one after the other and either one alone would end the wait
    // too early.
    waitFor([&] { return ended(machine->state().firmwareNameReadStatus) && !machine->isTransferRunning(); }, "both");

    EXPECT_EQ(machine->state().firmwareUploadStatus, ScreenStatus::Success) << machine->state().errorText().toStdString();
    EXPECT_EQ(board->firmwareLines, fixtureRecords(kFirmwareFile));
    EXPECT_EQ(machine->state().firmwareNameReadStatus, ScreenStatus::Success);
    // Proves the order: a read that got in during the upload would have found the cleared name and
    // given an empty text.
    EXPECT_EQ(machine->state().firmwareNameText(), kUploadedName);
}

// The list screen going away does not cut a transfer: it runs to its end
// (board link closed, keep-awake released) and the machine goes afterwards.
TEST_P(FirmwareOrchestratorTest, DisposingTheMachineLetsTheUploadFinish)
{
    placeFile(kFirmwareFile, kUploadPath);
    // The board takes the first record (or group) and holds its answer to
    // the second until the owner has gone.
    Gate secondRecord;
    // With the second answer held the upload cannot finish, so the machine is surely busy when it
    // is disposed of below.
    if (link() == ConnectionType::bluetooth)
        board->scriptAnswers(QStringLiteral("fwLoad"), {SimAnswer(), SimAnswer::heldUntil(secondRecord.future())});
    else
        relay.script(QStringLiteral("load_firmware"), {RelayScript(), RelayScript::heldUntil(secondRecord.future())});
    // A bare pointer because the machine deletes itself after disposeWhenIdle(). The unique_ptr
    // from makeOrchestrator() would delete it a second time.
    auto *machine = new FirmwareOrchestratorBloc(link(), deviceIdOn(link()), options());
    // QPointer turns null when the object is destroyed, so it can be asked about the machine after
    // its end.
    QPointer<FirmwareOrchestratorBloc> alive(machine);
    ASSERT_TRUE(machine->requestUpload(kUploadPath));
    // One record over Bluetooth, but a whole group of 8 at once over the relay, hence "at least
    // one".
    waitFor([&] { return board->firmwareLines.size() >= 1; }, "the first record");
    machine->disposeWhenIdle();
    EXPECT_FALSE(alive.isNull()) << "kept while its transfer runs";
    secondRecord.open();
    // From here on the machine must not be touched; the checks below look at the board and the
    // recorder instead.
    waitFor([&] { return alive.isNull(); }, "the machine to go");

    EXPECT_EQ(board->firmwareLines, fixtureRecords(kFirmwareFile));
    EXPECT_EQ(boardNameText(), kUploadedName);
    EXPECT_EQ(keepAwake.calls, (QStringList{"on", "off"}));
    expectLinkClosed();
}

TEST_P(FirmwareOrchestratorTest, KeepAwakeRefusedDoesNotStopTheTransfer)
{
    placeFile(kFirmwareFile, kUploadPath);
    // The hook records a call before it throws, so the refused calls still show up in the list
    // below.
    keepAwake.failing = true;
    auto machine = makeOrchestrator(link());
    upload(*machine, kUploadPath);
    EXPECT_EQ(machine->state().firmwareUploadStatus, ScreenStatus::Success);
    EXPECT_EQ(board->firmwareLines, fixtureRecords(kFirmwareFile));
    // The "off" is still asked for although the "on" was refused.
    EXPECT_EQ(keepAwake.calls, (QStringList{"on", "off"}));
}

// Downloads do not depend on the link: one machine is enough.
class FirmwareDownloadTest : public FirmwareWorkflowTest {
protected:
    void download(FirmwareOrchestratorBloc &machine, const QString &path)
    {
        ASSERT_TRUE(machine.requestDownload(path));
        waitFor([&] { return ended(machine.state().firmwareDownloadStatus) && !machine.isTransferRunning(); }, "download");
    }
};

TEST_F(FirmwareDownloadTest, DownloadsWithProgressAndRecordsTheFile)
{
    const QString path = QStringLiteral("boards/gate/") + kFirmwareFile;
    // What the test backend serves under this path. Without the entry there would be nothing to
    // download.
    data.firmwareFiles.insert(path, fixtureBytes(kFirmwareFile));
    auto machine = makeOrchestrator(ConnectionType::bluetooth);
    StateLog log(*machine);
    download(*machine, path);

    ASSERT_EQ(machine->state().firmwareDownloadStatus, ScreenStatus::Success) << machine->state().errorText().toStdString();
    EXPECT_EQ(machine->state().downloadProgress, 100);
    // Starts below 0 so that the first progress of 0 passes. After that the value may stay or grow
    // but never fall.
    int last = -1;
    for (const auto &s : log.states) {
        EXPECT_GE(s.downloadProgress, last);
        last = s.downloadProgress;
    }
    QFile file(FirmwarePaths::firmwareFolder() + QLatin1Char('/') + path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), fixtureBytes(kFirmwareFile));
    EXPECT_EQ(keepAwake.calls, (QStringList{"on", "off"}));
    // A download ends in the local folder and sends nothing to the board over either link.
    EXPECT_TRUE(boardUntouched());

    // Already local: done at once, nothing fetched, no progress but the first 0.
    auto again = makeOrchestrator(ConnectionType::bluetooth);
    // A new machine with its own log, so knowing that the file is local must come from what the
    // first download stored and not from the memory of the first machine.
    StateLog second(*again);
    download(*again, path);
    EXPECT_EQ(again->state().firmwareDownloadStatus, ScreenStatus::Success);
    // The backend counts over the whole test, so 1 is the first download and the second added
    // none.
    EXPECT_EQ(harness.backend.count("GET", QStringLiteral("/firmware/download")), 1);
    for (const auto &s : second.states)
        EXPECT_EQ(s.downloadProgress, 0);
}

TEST_F(FirmwareDownloadTest, FailedDownloadIsReportedAndCanBeRepeated)
{
    const QString path = QStringLiteral("gate.hex");
    // No network at all, so the attempt fails although the link chosen for the machine is the
    // internet one.
    connectivity->kinds = {ConnectivityKind::none};
    auto machine = makeOrchestrator(ConnectionType::internet);
    download(*machine, path);
    ASSERT_EQ(machine->state().firmwareDownloadStatus, ScreenStatus::Failure);
    EXPECT_NE(dynamic_cast<const FirmwareDownloadFailure *>(machine->state().error.get()), nullptr);
    // Kept to compare by pointer later: the state must hold this same failure object and not
    // merely a similar one.
    const FailurePtr first = machine->state().error;

    // Again, online: loading starts from 0 and keeps the earlier failure until it ends.
    connectivity->kinds = {ConnectivityKind::wifi};
    data.firmwareFiles.insert(path, fixtureBytes(kFirmwareFile));
    // Connected after the failed attempt, so the first logged state belongs to the repeat.
    StateLog log(*machine);
    download(*machine, path);
    ASSERT_FALSE(log.states.empty());
    EXPECT_EQ(log.states.front().firmwareDownloadStatus, ScreenStatus::Loading);
    EXPECT_EQ(log.states.front().downloadProgress, 0);
    // The old error stays visible while loading, so a reader of the state must go by the status
    // and not by the mere presence of an error.
    EXPECT_EQ(log.states.front().error, first);
    EXPECT_EQ(machine->state().firmwareDownloadStatus, ScreenStatus::Success);
}
