// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/firmware/firmware_fixture.h"

#include "navigation/route_table.h"
#include "features/firmware/presentation/cubit/firmware_detail_cubit.h"
#include "features/firmware/presentation/cubit/firmware_transfer_cubit.h"
#include "features/firmware/utils/firmware_entry_value.h"
#include "kit/kit_test_support.h"
#include "support/confirm_view.h"

#include <QSignalSpy>

using Op = FirmwareTransferCubit::Operation;

namespace {

// These bytes are stored under the path in kPath, so the names the tests expect ("GATE_V2") come
// from that path and not from this fixture's own file name.
const QString kFixture = QStringLiteral("VELMORA_GATE_CONTROLLER_V2.hex");

// One navigation signal of a page, in the order received. Only "replace" fills args; "popUntil"
// carries just a route and "back" carries neither.
struct Step {
    QString action;
    QString route;
    QVariantMap args;
};

} // namespace

class FirmwareTransferTest : public FirmwareLinkTest {
protected:
    void SetUp() override
    {
        FirmwareLinkTest::SetUp();
        questions.answer = true;
        // This is what the backend serves on download. The local disk is separate: tests that
        // begin with an upload put the file there with placeFile instead.
        data.firmwareFiles.insert(kPath, fixtureBytes(kFixture));
        machine = makeOrchestrator(link());
    }

    /// A page's controller for `op`, recording where it leads.
    std::unique_ptr<FirmwareTransferCubit> page(Op op, std::optional<FileSystemEntry> entry)
    {
        // The controller gets a raw pointer to the machine, which the fixture keeps owning. Pages
        // are locals of the tests, so they are gone before the machine is destroyed.
        auto controller = std::make_unique<FirmwareTransferCubit>(op, machine.get(), std::move(entry));
        // Pages of the same test append to one shared list. A test that runs two pages therefore
        // sees the count go from 1 to 2, and indexes the second page's step as steps[1].
        QObject::connect(controller.get(), &FirmwareTransferCubit::replace,
                         [this](const QString &route, const QVariantMap &args) {
                             steps.push_back({QStringLiteral("replace"), route, args});
                         });
        QObject::connect(controller.get(), &FirmwareTransferCubit::back,
                         [this] { steps.push_back({QStringLiteral("back"), {}, {}}); });
        QObject::connect(controller.get(), &FirmwareTransferCubit::popUntil,
                         [this](const QString &route) { steps.push_back({QStringLiteral("popUntil"), route, {}}); });
        QObject::connect(controller.get(), &FirmwareTransferCubit::outcome,
                         [this](const QString &title, const QString &message, const QString &confirm) {
                             // The three texts are joined with '|' so that one string comparison
                             // covers title, message and button together.
                             outcomes.append(title + QLatin1Char('|') + message + QLatin1Char('|') + confirm);
                         });
        return controller;
    }

    // Returns on success and on failure alike, so the caller has to check which one it was. Call
    // it after start(), which turns the page busy before it returns. A page that is still asking
    // its question does not count as busy, so this would not wait for the answer.
    static void waitEnded(FirmwareTransferCubit &controller)
    {
        waitFor([&] { return !controller.state().isBusy(); }, "the page's transfer");
    }

    const QString kPath = QStringLiteral("boards/gate/GATE_V2.hex");
    // Upload tests use this entry too, after placing the file at kPath: the empty first value does
    // not prevent an upload once the file is on disk.
    const FileSystemEntry kNotDownloaded{std::nullopt, kPath, FileSystemEntryType::file};
    // Shared by the pages of a test, so the status left by one transfer is still there when the
    // next page opens.
    std::unique_ptr<FirmwareOrchestratorBloc> machine;
    std::vector<Step> steps;
    QStringList outcomes;
    /// The user confirms every upload question unless a test says otherwise.
    ConfirmView questions{};
};
// The tests run over either link, and bluetooth() tells which one is active where a refusal or a
// log has to be handled differently.
FIRMWARE_OVER_BOTH_LINKS(FirmwareTransferTest);

// A file not downloaded while the board runs another firmware: download,
// then the upload starts by itself, then the detail of the file.
TEST_P(FirmwareTransferTest, DownloadThenUploadThenDetail)
{
    setBoardName("OTHER_FW");
    // The name has to be read before the download ends, because the machine compares it with the
    // file to choose the next page. "OTHER_FW" does not start with "GATE_V2", so the upload page
    // follows.
    machine->requestFirmwareName();
    waitFor([&] { return machine->state().firmwareNameReadStatus == ScreenStatus::Success; }, "the name");

    auto download = page(Op::Download, kNotDownloaded);
    download->start();
    EXPECT_TRUE(download->state().isBusy());
    waitEnded(*download);
    // An assertion rather than an expectation, since the lines below index steps[0]. The page's
    // error text is printed to explain a download that led nowhere.
    ASSERT_EQ(steps.size(), 1u) << download->state().errorText().toStdString();
    EXPECT_EQ(steps[0].action, QStringLiteral("replace"));
    EXPECT_EQ(steps[0].route, Routes::FirmwareUploadRoute);
    // Building the route from the emitted arguments checks that the page and the route table agree
    // on keys and types, which comparing the route name alone would not show.
    EXPECT_NO_THROW(RouteTable::application().build(steps[0].route, steps[0].args));
    EXPECT_EQ(download->state().progress, 100);

    // The entry is taken from the emitted arguments rather than from kNotDownloaded, so its
    // passage through QVariant is tested as well.
    auto upload = page(Op::Upload, FirmwareEntryValue::fromVariant(steps[0].args.value("entry")));
    upload->start();
    EXPECT_TRUE(upload->state().isBusy());
    waitEnded(*upload);
    ASSERT_EQ(steps.size(), 2u) << upload->state().errorText().toStdString();
    EXPECT_EQ(steps[1].action, QStringLiteral("replace"));
    EXPECT_EQ(steps[1].route, Routes::FirmwareDetailRoute);
    // The detail is named after the file without folder and extension: "boards/gate/GATE_V2.hex"
    // gives "GATE_V2".
    EXPECT_EQ(steps[1].args.value("firmware").toString(), QStringLiteral("GATE_V2"));
    EXPECT_NO_THROW(RouteTable::application().build(steps[1].route, steps[1].args));
    EXPECT_EQ(upload->state().progress, 100);
    EXPECT_EQ(upload->state().progressText(), QStringLiteral("100%"));

    // List equality demands every record of the file, in order and without repeats. The name check
    // below then shows that "OTHER_FW" was replaced once the records were in.
    EXPECT_EQ(board->firmwareLines, fixtureRecords(kFixture));
    EXPECT_EQ(boardNameText(), QStringLiteral("GATE_V2"));
}

// The board's name already starts with the file's: after the download the
// detail opens directly, nothing is uploaded.
TEST_P(FirmwareTransferTest, DownloadOfTheFirmwareTheBoardRunsLeadsToItsDetail)
{
    setBoardName("GATE_V2");
    machine->requestFirmwareName();
    waitFor([&] { return machine->state().firmwareNameReadStatus == ScreenStatus::Success; }, "the name");
    auto download = page(Op::Download, kNotDownloaded);
    download->start();
    waitEnded(*download);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].route, Routes::FirmwareDetailRoute);
    EXPECT_EQ(steps[0].args.value("firmware").toString(), QStringLiteral("GATE_V2"));
    EXPECT_TRUE(board->firmwareLines.isEmpty());
}

// A failed upload stays on its page, no longer busy, with its retry; the
// retry runs the whole upload again.
TEST_P(FirmwareTransferTest, FailedUploadOffersRetry)
{
    placeFile(kFixture, kPath);
    // Each link refuses in its own way: a nack on fwLoad, or a reply whose "Ret" is changed to 1.
    // Only one refusal is scripted, and the retry below depends on that to succeed.
    if (bluetooth())
        board->scriptAnswers(QStringLiteral("fwLoad"), {SimAnswer(SimAnswer::nack)});
    else
        relay.script(QStringLiteral("load_firmware"), {RelayScript::patched({{"Ret", 1}})});
    auto upload = page(Op::Upload, kNotDownloaded);
    upload->start();
    waitEnded(*upload);
    EXPECT_EQ(upload->state().status, ScreenStatus::Failure);
    EXPECT_TRUE(upload->state().canRetry);
    EXPECT_FALSE(upload->state().isBusy());
    EXPECT_FALSE(upload->state().isHolding()) << "the user may go back after a failure";
    EXPECT_FALSE(upload->state().errorText().isEmpty());
    EXPECT_TRUE(steps.empty());

    upload->start(); // a page starts once
    // Queued work gets its chance to run first; otherwise a second run that had been queued by
    // start() would go unnoticed by the check below.
    TestEnv::drainEvents();
    EXPECT_EQ(upload->state().status, ScreenStatus::Failure);

    // Records received during the refused attempt would be counted with the retry's, and the
    // comparison with the file at the end would fail.
    board->firmwareLines.clear();
    upload->retry();
    EXPECT_TRUE(upload->state().isBusy());
    EXPECT_EQ(upload->state().progress, 0);
    waitEnded(*upload);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].route, Routes::FirmwareDetailRoute);
    EXPECT_TRUE(upload->state().isHolding()) << "held until the page has been replaced";
    EXPECT_EQ(board->firmwareLines, fixtureRecords(kFixture));
}

// An upload cannot be taken back: the upload page asks first, with the file,
// the board and the firmware it runs now. A file of another model is said to
// be so, and takes a second, deliberate answer. Any other answer leaves the
// page with the board untouched (its name is not even cleared).
TEST_P(FirmwareTransferTest, UploadAsksFirstAndTwiceForAnotherModel)
{
    // Translated texts now come out as "T:" plus their key, with the arguments in braces, so the
    // expected questions can be written without depending on any language.
    ScopedMarkingTranslator marked;
    placeFile(kFixture, kPath);
    const QString q = QStringLiteral("T:features.firmware.presentation.screens.upload.confirm.");
    const QString device = deviceIdOn(link());
    // Builds the text recorded for one question as title|message|cancel|confirm. With
    // ("same_model", "GATE_V1", "install") the message part ends in
    // "same_model.message{board=<device>,current=GATE_V1,file=GATE_V2}" and the last part is q
    // followed by "install".
    const auto question = [&](const QString &name, const QString &current, const QString &confirm) {
        return q + name + QStringLiteral(".title|") + q + name + QStringLiteral(".message{board=") + device
            + QStringLiteral(",current=") + current + QStringLiteral(",file=GATE_V2}|T:miscellaneous.buttons.cancel|")
            + q + confirm;
    };
    // mid(2) drops the leading "T:", leaving the bare key. The case below puts "T:" back, because
    // the text for a missing name is itself translated before it is passed into the message.
    const QString unknown = q.mid(2) + QStringLiteral("current_unknown");
    struct Case {
        const char *name;
        QByteArray boardName;
        // One answer per question, in order: true confirms, false cancels and nullopt is a
        // question dismissed without an answer, which must count as a refusal.
        QList<std::optional<bool>> answers;
        QStringList asked;
        bool uploaded;
    };
    // The file is GATE_V2, so a board running GATE_V1 is the same model in another version and
    // gets one question. UNO_V2_0 is another model although it also contains "V2", and gets a
    // second question only if the first was confirmed. An empty name gets a single question with
    // its own wording.
    const std::vector<Case> cases{
        {"same model, confirmed", "GATE_V1", {true}, {question("same_model", "GATE_V1", "install")}, true},
        {"same model, cancelled", "GATE_V1", {false}, {question("same_model", "GATE_V1", "install")}, false},
        {"same model, dismissed", "GATE_V1", {std::nullopt}, {question("same_model", "GATE_V1", "install")}, false},
        {"other model, both confirmed", "UNO_V2_0", {true, true},
         {question("other_model", "UNO_V2_0", "install_anyway"),
          question("other_model_again", "UNO_V2_0", "install_other_model")}, true},
        {"other model, second refused", "UNO_V2_0", {true, false},
         {question("other_model", "UNO_V2_0", "install_anyway"),
          question("other_model_again", "UNO_V2_0", "install_other_model")}, false},
        {"other model, first refused", "UNO_V2_0", {false}, {question("other_model", "UNO_V2_0", "install_anyway")}, false},
        {"no name on the board", "", {true}, {question("unknown_model", "T:" + unknown, "install")}, true},
    };
    // The cases share one fixture, so steps, questions and received records are cleared each time.
    // The board's name is set and read again too, because an uploaded case leaves it as "GATE_V2".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        steps.clear();
        questions.asked.clear();
        questions.answers = c.answers;
        board->firmwareLines.clear();
        setBoardName(c.boardName);
        machine->requestFirmwareName();
        waitFor([&] { return machine->state().firmwareNameReadStatus == ScreenStatus::Success; }, "the name");
        auto upload = page(Op::Upload, kNotDownloaded);
        upload->start();
        if (c.uploaded) {
            // Waits for the navigation step rather than for the end of the busy state: a refused
            // page never starts its transfer, so not being busy would prove nothing.
            waitFor([&] { return !steps.empty(); }, "the upload");
            EXPECT_EQ(steps.front().route, Routes::FirmwareDetailRoute);
            EXPECT_EQ(board->firmwareLines, fixtureRecords(kFixture));
        } else {
            waitFor([&] { return !steps.empty(); }, "the page leaving");
            EXPECT_EQ(steps.front().action, QStringLiteral("back"));
            EXPECT_TRUE(board->firmwareLines.isEmpty());
            EXPECT_EQ(boardNameText(), QString::fromLatin1(c.boardName)) << "the board's name is left as it was";
            EXPECT_FALSE(upload->state().isHolding()) << "nothing holds the page any more";
            // Compared with Loading only, since the shared machine may still hold the Success of
            // an earlier case.
            EXPECT_NE(machine->state().firmwareUploadStatus, ScreenStatus::Loading);
        }
        EXPECT_EQ(questions.asked, c.asked);
        // Exactly one step: a confirmed upload must not also go back, and a refused one must not
        // leave twice.
        EXPECT_EQ(steps.size(), 1u);
    }
}

// While the question is open a link waits, and back is the question's
// cancel; while the upload runs, back is shown disabled (canLeave) instead of
// being silently refused.
TEST_P(FirmwareTransferTest, BackIsDisabledOnlyWhileTheUploadRuns)
{
    placeFile(kFixture, kPath);
    // Keeps the question open instead of answering it at once, so the state in between can be
    // examined.
    questions.holding = true;
    auto upload = page(Op::Upload, kNotDownloaded);
    // Attached before start(), so that the log also holds the states passed through during the
    // call itself.
    StateLog log(*upload);
    upload->start();
    // No waiting is needed here: the question is already open when start() returns.
    ASSERT_EQ(questions.open.size(), 1);
    EXPECT_TRUE(upload->state().asking);
    EXPECT_TRUE(upload->state().canLeave());
    EXPECT_TRUE(upload->state().isHolding()) << "a link waits for the answer";
    EXPECT_TRUE(board->firmwareLines.isEmpty()) << "nothing reaches the board while it asks";
    EXPECT_NE(machine->state().firmwareUploadStatus, ScreenStatus::Loading);

    questions.open.front()->answer(true);
    // Waits for Success because "not busy" is already true while the question is open.
    waitFor([&] { return upload->state().status == ScreenStatus::Success; }, "the upload");
    // A state passes if it is not busy, or if it is busy with leaving disabled and no question
    // open.
    const bool disabledWhileBusy = std::all_of(log.states.begin(), log.states.end(), [](const FirmwareTransferState &s) {
        return !s.isBusy() || (!s.canLeave() && !s.asking);
    });
    EXPECT_TRUE(disabledWhileBusy);
    // all_of is true for an empty list, and also when no state was ever busy. This check makes
    // sure the one above had a busy state to judge.
    EXPECT_TRUE(std::any_of(log.states.begin(), log.states.end(), [](const auto &s) { return s.isBusy(); }));
}

TEST_P(FirmwareTransferTest, UpdateShowsItsOutcomeThenLeaves)
{
    struct Case {
        bool refused;
        QString outcome;
    };
    // No marking translator is installed here, so the expected texts are the plain keys without
    // "T:".
    const std::vector<Case> cases{
        {false, QStringLiteral("miscellaneous.toasts.success.title|features.firmware.presentation.screens.update.success_message|"
                               "miscellaneous.buttons.ok")},
        {true, QStringLiteral("features.firmware.presentation.screens.update.failure_title|"
                              "features.firmware.presentation.screens.update.failure_message|miscellaneous.buttons.ok")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refused ? "refused" : "acknowledged");
        steps.clear();
        outcomes.clear();
        // The refusal is scripted just before its own case. The acknowledged case comes first, so
        // it runs against a board that answers normally.
        if (c.refused && bluetooth())
            board->scriptAnswers(QStringLiteral("fwStart"), {SimAnswer(SimAnswer::nack)});
        if (c.refused && !bluetooth())
            relay.script(QStringLiteral("start_firmware"), {RelayScript::patched({{"Ret", 3}})});
        auto update = page(Op::Update, std::nullopt);
        EXPECT_TRUE(update->state().indeterminate);
        update->start();
        EXPECT_TRUE(update->state().isBusy());
        waitEnded(*update);
        EXPECT_EQ(outcomes, QStringList{c.outcome});
        EXPECT_TRUE(steps.empty()) << "the page leaves only once the dialog is closed";
        EXPECT_TRUE(update->state().isHolding()) << "nothing comes on top while the dialog is open";
        // Plays the part of the user closing the dialog; this call, and not the end of the
        // transfer, makes the page leave.
        update->outcomeClosed();
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].action, QStringLiteral("popUntil"));
        EXPECT_EQ(steps[0].route, Routes::FirmwareDetailRoute);
        // Holds for the refused start as well: unlike a failed upload, it is told in the dialog
        // and the page then leaves, with no retry offered.
        EXPECT_FALSE(update->state().canRetry);
    }
}

// The detail page's button: its machine names the update page with the
// workflow's machine; the page only opens it.
TEST_P(FirmwareTransferTest, DetailLeadsToTheUpdateOfItsWorkflow)
{
    FirmwareDetailCubit detail;
    QSignalSpy opened(&detail, &FirmwareDetailCubit::navigate);
    detail.startUpdate();
    EXPECT_EQ(opened.count(), 0) << "without the workflow the button opens nothing";
    QSignalSpy setUp(&detail, &FirmwareDetailCubit::setupChanged);
    detail.setOrchestrator(machine.get());
    EXPECT_EQ(setUp.count(), 1);
    detail.startUpdate();
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), Routes::FirmwareUpdateRoute);
    const QVariantMap args = opened.at(0).at(1).toMap();
    // Compares the complete key list, so an additional argument would fail the test just as a
    // missing one would.
    EXPECT_EQ(args.keys(), QStringList{"orchestratorBloc"});
    // The argument is a plain pointer to the same machine, not a copy. Ownership stays with the
    // fixture, which must outlive the page that is opened.
    EXPECT_EQ(args.value("orchestratorBloc").value<FirmwareOrchestratorBloc *>(), machine.get());
    // The router accepts them as the route's arguments.
    EXPECT_NO_THROW(RouteTable::application().build(Routes::FirmwareUpdateRoute, args));
}

// After the start it asked for, the detail says the firmware runs on the
// board and leads back to the list instead of starting it again; a refused
// start leaves the page as it was, and a start it did not ask for counts for
// nothing.
TEST_P(FirmwareTransferTest, DetailTellsThatTheFirmwareRunsOnceItsStartSucceeded)
{
    struct Case {
        const char *name;
        bool refused;
        bool startedElsewhereFirst;
        bool installed;
    };
    const std::vector<Case> cases{
        {"acknowledged", false, false, true},
        {"refused", true, false, false},
        {"an earlier start, not asked for here", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        steps.clear();
        FirmwareDetailCubit detail;
        detail.setOrchestrator(machine.get());
        EXPECT_EQ(detail.state().board, deviceIdOn(link()));
        // The machine is shared by the cases, so in the second one it has already seen a
        // successful start. A newly opened detail must not take that as its own.
        EXPECT_FALSE(detail.state().installed);
        QSignalSpy opened(&detail, &FirmwareDetailCubit::navigate);
        QSignalSpy left(&detail, &FirmwareDetailCubit::back);
        // This start succeeds while the detail is already attached to the machine but before its
        // button is pressed, so the detail sees it happen and still must not count it.
        if (c.startedElsewhereFirst) {
            auto earlier = page(Op::Update, std::nullopt);
            earlier->start();
            waitEnded(*earlier);
        }
        if (c.refused && bluetooth())
            board->scriptAnswers(QStringLiteral("fwStart"), {SimAnswer(SimAnswer::nack)});
        if (c.refused && !bluetooth())
            relay.script(QStringLiteral("start_firmware"), {RelayScript::patched({{"Ret", 3}})});

        detail.startUpdate();
        ASSERT_EQ(opened.count(), 1);
        // In the case with an earlier start the button is pressed but no start follows it. The
        // detail is left waiting, and installed has to stay false.
        if (!c.startedElsewhereFirst) {
            // The update page the button opens runs the start.
            auto update = page(Op::Update, std::nullopt);
            update->start();
            waitEnded(*update);
            update->outcomeClosed();
        }
        // Lets pending notifications reach the detail before its state is read.
        TestEnv::drainEvents();
        EXPECT_EQ(detail.state().installed, c.installed);

        detail.startUpdate();
        // The second press adds a navigation only if the firmware is not known to run: the count
        // stays at 1 after a success and becomes 2 in the other two cases.
        EXPECT_EQ(opened.count(), c.installed ? 1 : 2) << "a running firmware is not started again";
        detail.backToList();
        EXPECT_EQ(left.count(), c.installed ? 1 : 0) << "the way back is the button only once it runs";
    }
}

// A damaged file is told as such, with its reason; the retry fetches it
// again and the page offers the way back to the list. Another failure of the
// download is no damaged file.
TEST_P(FirmwareTransferTest, DamagedDownloadSaysSoAndOffersToFetchItAgainOrGoBack)
{
    ScopedMarkingTranslator marked;
    // Replaces the good bytes that SetUp stored under the same path, so the request itself
    // succeeds and only the content is bad.
    data.firmwareFiles.insert(kPath, fixtureBytes(QStringLiteral("sandbox/uno/UNO_V2_2_DAMAGED.hex")));
    auto download = page(Op::Download, kNotDownloaded);
    download->start();
    waitEnded(*download);
    ASSERT_EQ(download->state().status, ScreenStatus::Failure);
    // The cast gives null for any other kind of failure, so this checks the type of the error and
    // not merely that there is one.
    EXPECT_NE(dynamic_cast<const DamagedFirmwareFileFailure *>(download->state().exception.get()), nullptr);
    EXPECT_TRUE(download->state().damagedFile);
    EXPECT_TRUE(download->state().canRetry);
    // Two lines are expected: the general message, then the reason, which names the line of the
    // file that could not be read as a record.
    EXPECT_EQ(download->state().errorText(),
              QStringLiteral("T:failures.damaged_firmware_file\nT:failures.firmware_file.not_a_record{line=23}"));
    // The rejected file must not stay on disk, where a later upload could pick it up.
    EXPECT_FALSE(QFile::exists(FirmwarePaths::resolve(kPath)));
    EXPECT_TRUE(boardUntouched());

    // Downloaded again: the backend now serves it whole.
    const int fetched = harness.backend.count("GET", QStringLiteral("/firmware/download"));
    data.firmwareFiles.insert(kPath, fixtureBytes(kFixture));
    download->retry();
    waitEnded(*download);
    // One request more than before shows that the retry asks the backend again instead of reusing
    // what it received the first time.
    EXPECT_EQ(harness.backend.count("GET", QStringLiteral("/firmware/download")), fetched + 1);
    EXPECT_FALSE(download->state().damagedFile);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].route, Routes::FirmwareUploadRoute);

    // Damaged again, then back to the list.
    steps.clear();
    // GATE_V2.hex has been downloaded by now, so another path is used to begin without a local
    // copy.
    const QString other = QStringLiteral("boards/gate/GATE_V3.hex");
    data.firmwareFiles.insert(other, fixtureBytes(QStringLiteral("sandbox/uno/UNO_V2_2_DAMAGED.hex")));
    auto again = page(Op::Download, FileSystemEntry(std::nullopt, other, FileSystemEntryType::file));
    again->start();
    waitEnded(*again);
    ASSERT_TRUE(again->state().damagedFile);
    again->backToList();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].action, QStringLiteral("back"));

    // Offline: the download fails, but not for a damaged file.
    steps.clear();
    connectivity->kinds = {ConnectivityKind::none};
    auto offline = page(Op::Download, FileSystemEntry(std::nullopt, QStringLiteral("NEW.hex"), FileSystemEntryType::file));
    offline->start();
    waitEnded(*offline);
    EXPECT_EQ(offline->state().status, ScreenStatus::Failure);
    EXPECT_TRUE(offline->state().canRetry);
    EXPECT_FALSE(offline->state().damagedFile);
    offline->backToList();
    EXPECT_EQ(steps.size(), 1u) << "every failed transfer leads back to the list";
}

// A page acts only on its own run: an earlier upload's success does not
// send the next upload page away before its own upload has ended.
TEST_P(FirmwareTransferTest, EarlierOutcomeIsNotTakenForThePagesOwn)
{
    placeFile(kFixture, kPath);
    auto first = page(Op::Upload, kNotDownloaded);
    first->start();
    waitEnded(*first);
    // The machine keeps this Success after the first page has ended, and it is the state the
    // second page finds when it opens.
    ASSERT_EQ(machine->state().firmwareUploadStatus, ScreenStatus::Success);
    ASSERT_EQ(steps.size(), 1u);

    board->firmwareLines.clear();
    auto second = page(Op::Upload, kNotDownloaded);
    StateLog log(*second);
    second->start();
    // Checked directly after start(), with no events processed in between, so these lines show how
    // the page treats the leftover result before its own upload has made progress.
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_EQ(second->state().status, ScreenStatus::Loading);
    EXPECT_EQ(second->state().progress, 0) << "not the earlier upload's 100";
    waitEnded(*second);
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_EQ(board->firmwareLines, fixtureRecords(kFixture));
    // Its progress starts from 0 and only grows.
    int last = 0;
    // Equal neighbours are allowed, a drop is not: 0, 40, 40, 100 passes, while a leftover 100
    // followed by 0 fails at the 0.
    for (const auto &s : log.states) {
        EXPECT_GE(s.progress, last);
        last = s.progress;
    }
}

// A page opened while another transfer of the workflow runs waits for it:
// the start never overlaps the upload.
TEST_P(FirmwareTransferTest, StartWaitsForTheRunningUpload)
{
    placeFile(kFixture, kPath);
    auto upload = page(Op::Upload, kNotDownloaded);
    auto update = page(Op::Update, std::nullopt);
    upload->start();
    // The second page is started while the upload is still running. It shows itself busy at once,
    // although its own command has to wait.
    update->start();
    EXPECT_TRUE(update->state().isBusy());
    waitFor([&] { return !upload->state().isBusy() && !update->state().isBusy(); }, "both");

    EXPECT_EQ(upload->state().status, ScreenStatus::Success);
    EXPECT_EQ(update->state().status, ScreenStatus::Success);
    EXPECT_TRUE(board->firmwareStarted);
    EXPECT_EQ(board->firmwareLines, fixtureRecords(kFixture));
    if (bluetooth()) {
        const QStringList &journal = board->log;
        // Searched from the back to find the last record written, while the start below is
        // searched from the front. If the last record comes before the first start, the two cannot
        // have overlapped.
        const auto lastRecord = std::find_if(journal.rbegin(), journal.rend(),
                                             [](const QString &l) { return l.startsWith(QStringLiteral("write fwLoad")); });
        const auto start = std::find_if(journal.begin(), journal.end(),
                                        [](const QString &l) { return l.startsWith(QStringLiteral("write fwStart")); });
        ASSERT_NE(start, journal.end());
        // Turns the reverse iterator into a normal index. In a journal of 10 lines with the last
        // record at index 6, rend() minus the iterator is 7, and one less gives 6.
        const qsizetype lastRecordAt = journal.rend() - lastRecord - 1;
        EXPECT_LT(lastRecordAt, start - journal.begin());
        // The search for the disconnect begins at the last record, so that links closed earlier in
        // the journal are not taken for the end of the upload.
        EXPECT_LT(journal.indexOf(QStringLiteral("disconnect"), lastRecordAt), journal.indexOf(QStringLiteral("cccd fwStart on")))
            << "the start opens its own link after the upload closed its one";
    } else {
        // Over the relay the order is read from the delivered commands: the start being the last
        // one means that no upload command came after it.
        EXPECT_EQ(relay.delivered.last(), QStringLiteral("start_firmware ") + kFirmwareGatewayId);
    }
}
