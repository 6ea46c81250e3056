// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The firmware screens in the running application, driven like a person:
// the browser over the sandbox world's firmware tree and its gate board, the
// download, upload and start pages, and one journey per link from the home
// screen to a board running the new firmware.
#include "features/screen_test.h"

#include "navigation/app_router.h"
#include "core/utils/hex_utils.h"
#include "models/bluetooth/control_board_info.h"
#include "repositories/firmware_repository/firmware_codec.h"
#include "platform/keep_awake/recording_keep_awake.h"
#include "repositories/firmware_repository/firmware_paths.h"
#include "services/firmware_service.h"

#include <QColor>
#include <QRegularExpression>

using namespace std::chrono_literals;

namespace {

const QString kRunning = QStringLiteral("duo/DUO_V1_5.hex"); // what the gate board runs
const QString kNewer = QStringLiteral("duo/DUO_V1_6.hex");
const QString kOtherModel = QStringLiteral("uno/UNO_V2_1.hex"); // for the door board's model
const QString kAsk = QStringLiteral("features.firmware.presentation.screens.upload.confirm.");
const QString kDamaged = QStringLiteral("uno/UNO_V2_2_DAMAGED.hex"); // line 23 lost its ':'

class FirmwareScreens : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        signInToHome();
    }
    void registerStandIns(ServiceContainer &container) override { container.registerShared<KeepAwake>(keepAwakeLayer); }

    /// The firmware list of the gate board over `link`, as the board's
    /// configuration summary opens it.
    void openFirmware(ConnectionType link = ConnectionType::bluetooth)
    {
        const QString device = link == ConnectionType::bluetooth ? SandboxWorld::kGateBoard : SandboxWorld::kGateGateway;
        app->go(QStringLiteral("FirmwareListRoute"),
                {{QStringLiteral("connectionType"), Enums::name(link)}, {QStringLiteral("deviceId"), device}});
        ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute"}));
        ASSERT_TRUE(app->waitForItem(QStringLiteral("firmwareList.row.duo")));
    }
    /// From the list into the "duo" folder.
    void openDuo()
    {
        ASSERT_TRUE(app->click(QStringLiteral("firmwareList.row.duo")));
        ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute", "FirmwareSubListRoute"}));
        ASSERT_TRUE(app->waitForItem(row(kNewer)));
    }
    /// A file downloaded before (as an earlier visit would have left it).
    static void downloadBefore(const QString &path) { TestEnv::run(service<FirmwareService>().download(path)); }

    static QString row(const QString &path) { return QStringLiteral("firmwareSubList.row.") + path; }
    static QString chip(const QString &path) { return row(path) + QStringLiteral(".downloaded"); }

    [[nodiscard]] bool shows(const QString &text) const { return app->visibleTexts().contains(text); }
    bool waitForText(const QString &text) { return app->waitUntil([&] { return shows(text); }); }
    bool waitForDetail() { return app->waitForRoute(QStringLiteral("FirmwareDetailRoute")); }
    /// The percentage the progress ring shows ("" when none).
    [[nodiscard]] QString shownPercent() const
    {
        static const QRegularExpression percent(QStringLiteral("^\\d+%$"));
        const QStringList texts = app->visibleTexts().filter(percent);
        return texts.isEmpty() ? QString() : texts.first();
    }

    [[nodiscard]] QString boardName() const
    {
        return FirmwareCodec::decodeFirmwareName(HexUtils::fromByteArray(world.gateBoard->firmwareName));
    }
    /// The record lines of a file of the world's tree, as the board must receive them.
    [[nodiscard]] QStringList records(const QString &path) const
    {
        return FirmwareCodec::parseFirmwareText(world.data.firmwareFiles.value(path));
    }
    /// Board operations over either link (Bluetooth writes, relayed commands).
    [[nodiscard]] int boardCount(const QString &what) const { return world.gateBoard->count(what); }

    /// Clicks the dialog's button (`button`: "confirmButton" or
    /// "cancelButton"); the dialog's title before.
    QString answerDialog(const QString &button = QStringLiteral("confirmButton"))
    {
        if (!app->waitForItem(button))
            return {};
        const QString title = app->find(QStringLiteral("dialogTitle"))->property("text").toString();
        app->click(button);
        // The next dialog (if any) is told apart from this one by its own items.
        app->waitUntil([&] { return app->find(QStringLiteral("dialogTitle")) == nullptr
                                    || app->find(QStringLiteral("dialogTitle"))->property("text").toString() != title; });
        return title;
    }
    /// Confirms the question the upload page asks before it uploads a file of
    /// the board's model.
    bool confirmUpload()
    {
        return app->waitForRoute(QStringLiteral("FirmwareUploadRoute"))
            && answerDialog() == t(kAsk + QStringLiteral("same_model.title"));
    }
    /// The back control of the page on top is there and can be used.
    [[nodiscard]] bool backEnabled() const
    {
        QQuickItem *back = app->find(QStringLiteral("backControl"));
        return back && !back->childItems().isEmpty() && back->childItems().first()->isEnabled();
    }

    std::shared_ptr<RecordingKeepAwake> keepAwakeLayer = std::make_shared<RecordingKeepAwake>();
    RecordingKeepAwake *keepAwake = keepAwakeLayer.get();
};

// The world's firmware files are whole Intel HEX images of many records, in
// folders: what a person browses in the sandbox can really be uploaded, but
// for one damaged file, which shows how a damaged file is refused.
TEST(FirmwareSandboxWorld, OffersRealFirmwareImagesInFolders)
{
    SandboxWorld world;
    ASSERT_GE(world.data.firmwareFiles.size(), 5);
    for (auto it = world.data.firmwareFiles.cbegin(); it != world.data.firmwareFiles.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_TRUE(it.key().contains(QLatin1Char('/'))) << "in a folder";
        if (it.key() == kDamaged)
            EXPECT_THROW(FirmwareCodec::parseFirmwareText(it.value()), FirmwareFormatError);
        else
            EXPECT_GE(FirmwareCodec::parseFirmwareText(it.value()).size(), 30);
    }
    EXPECT_TRUE(world.data.firmwareFiles.contains(kRunning));
    EXPECT_TRUE(world.data.firmwareFiles.contains(kDamaged));
    EXPECT_EQ(FirmwareCodec::decodeFirmwareName(HexUtils::fromByteArray(world.gateBoard->firmwareName)), QStringLiteral("DUO_V1_5"));
}

// The list shows the board's firmware and the top folders; a folder opens
// under its breadcrumb; the status card opens the detail of what the board
// runs. Coming back from a folder or the detail lists nothing again.
TEST_F(FirmwareScreens, BrowserShowsFoldersBreadcrumbAndTheBoardsFirmware)
{
    openFirmware();
    EXPECT_TRUE(shows(t("features.firmware.presentation.screens.list.title")));
    EXPECT_TRUE(shows(t("features.firmware.presentation.widgets.velmora_firmware_status_card.title.available")));
    EXPECT_TRUE(shows(QStringLiteral("DUO_V1_5")));
    EXPECT_NE(app->find(QStringLiteral("firmwareList.row.uno")), nullptr);
    const int listings = requests("GET", "/firmware");
    const int nameReads = boardCount(QStringLiteral("read fwName"));
    EXPECT_EQ(nameReads, 1);

    openDuo();
    EXPECT_TRUE(shows(t("features.firmware.presentation.screens.sub_list.title")));
    EXPECT_TRUE(shows(QStringLiteral("Firmware")));
    EXPECT_NE(app->find(row(kRunning)), nullptr);
    EXPECT_NE(app->find(row(QStringLiteral("duo/beta"))), nullptr);
    EXPECT_EQ(app->find(chip(kNewer)), nullptr) << "nothing is downloaded yet";

    ASSERT_TRUE(app->click(row(QStringLiteral("duo/beta"))));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute", "FirmwareSubListRoute", "FirmwareSubListRoute"}));
    ASSERT_TRUE(app->waitForItem(row(QStringLiteral("duo/beta/DUO_V1_7_BETA.hex"))));
    const QStringList texts = app->visibleTexts();
    const qsizetype crumb = texts.indexOf(QStringLiteral("Firmware"));
    ASSERT_GE(crumb, 0);
    EXPECT_EQ(texts.mid(crumb, 3), (QStringList{"Firmware", "duo", "beta"}));

    ASSERT_TRUE(app->click(QStringLiteral("backControl")));
    ASSERT_TRUE(app->click(QStringLiteral("backControl")));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute"}));
    ASSERT_TRUE(app->click(QStringLiteral("firmwareList.statusCard")));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute", "FirmwareDetailRoute"}));
    EXPECT_EQ(app->find(QStringLiteral("summaryValue"))->property("text").toString(), QStringLiteral("DUO_V1_5"));
    ASSERT_TRUE(app->click(QStringLiteral("backControl")));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute"}));
    TestEnv::drainEvents();
    EXPECT_EQ(requests("GET", "/firmware"), listings + 2) << "only the two folders were listed";
    EXPECT_EQ(boardCount(QStringLiteral("read fwName")), nameReads) << "the board's name was not read again";
}

// A tap leads by downloaded and installed: a downloaded file the board runs
// to its detail, a downloaded file it does not run to the upload. Back from
// the upload the folder and the board's name are read again, so the marks
// follow what happened.
TEST_F(FirmwareScreens, TapLeadsByDownloadedAndInstalledAndTheFolderReloadsAfterAnUpload)
{
    downloadBefore(kRunning);
    downloadBefore(kNewer);
    openFirmware();
    openDuo();
    ASSERT_TRUE(app->waitForItem(chip(kRunning)));
    EXPECT_NE(app->find(chip(kNewer)), nullptr);
    EXPECT_EQ(app->find(chip(QStringLiteral("duo/beta"))), nullptr) << "folders carry no mark";

    // Installed: the detail, nothing reaches the board.
    const int boardLog = int(world.gateBoard->log.size());
    ASSERT_TRUE(app->click(row(kRunning)));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute", "FirmwareSubListRoute", "FirmwareDetailRoute"}));
    EXPECT_EQ(app->find(QStringLiteral("summaryValue"))->property("text").toString(), QStringLiteral("DUO_V1_5"));
    ASSERT_TRUE(app->click(QStringLiteral("backControl")));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute", "FirmwareSubListRoute"}));
    TestEnv::drainEvents();
    EXPECT_EQ(world.gateBoard->log.size(), boardLog);

    // Downloaded, not installed: the upload (once confirmed), then its detail.
    const int listings = requests("GET", "/firmware");
    ASSERT_TRUE(app->click(row(kNewer)));
    ASSERT_TRUE(confirmUpload());
    ASSERT_TRUE(waitForDetail());
    EXPECT_EQ(app->stackNames(), (QStringList{"HomeRoute", "FirmwareListRoute", "FirmwareSubListRoute", "FirmwareDetailRoute"}));
    EXPECT_EQ(app->find(QStringLiteral("summaryValue"))->property("text").toString(), QStringLiteral("DUO_V1_6"));
    EXPECT_EQ(requests("GET", "/firmware/download"), 2) << "only the two downloads made before";
    EXPECT_EQ(boardName(), QStringLiteral("DUO_V1_6"));

    // Back in the folder: listed and read again; now the newer file is the
    // installed one and the older leads to its upload.
    const int nameReads = boardCount(QStringLiteral("read fwName"));
    ASSERT_TRUE(app->click(QStringLiteral("backControl")));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute", "FirmwareSubListRoute"})) << app->stackNames().join(' ').toStdString();
    ASSERT_TRUE(app->waitUntil([&] { return boardCount(QStringLiteral("read fwName")) == nameReads + 1; }));
    ASSERT_TRUE(app->waitForItem(row(kNewer)));
    EXPECT_EQ(requests("GET", "/firmware"), listings + 1);
    ASSERT_TRUE(app->click(row(kNewer)));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute", "FirmwareSubListRoute", "FirmwareDetailRoute"}));
    ASSERT_TRUE(app->click(QStringLiteral("backControl")));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute", "FirmwareSubListRoute"}));
    ASSERT_TRUE(app->click(row(kRunning)));
    ASSERT_TRUE(confirmUpload());
    ASSERT_TRUE(waitForDetail());
    EXPECT_EQ(boardName(), QStringLiteral("DUO_V1_5"));
}

// While the download and the upload run, their pages refuse back and hold an
// incoming link, and the machine is kept awake; the upload shows its
// progress. The link opens once the chain has ended on the file's detail,
// on top of it (nothing came between a page's success and its replace).
TEST_F(FirmwareScreens, TransferPagesCannotBeLeftWhileTheyRun)
{
    // The backend and the board take their time, until the test lets them go on.
    Gate download;
    Gate sixthRecord;
    world.backend.setFault("GET", QStringLiteral("/firmware/download"), {.times = 1, .holdUntil = download.future()});
    world.gateBoard->scriptAnswers(QStringLiteral("fwLoad"), {{}, {}, {}, {}, {}, SimAnswer::heldUntil(sixthRecord.future())});
    openFirmware();
    openDuo();
    ASSERT_TRUE(app->click(row(kNewer)));
    ASSERT_TRUE(app->waitForRoute(QStringLiteral("FirmwareDownloadRoute")));
    EXPECT_TRUE(shows(t("features.firmware.presentation.screens.download.title")));
    EXPECT_EQ(shownPercent(), QStringLiteral("0%"));
    ASSERT_TRUE(app->click(QStringLiteral("backControl")));
    app->sendLink(QStringLiteral("orvapp:///settings-route"));
    TestEnv::drainEvents();
    EXPECT_EQ(app->currentRoute(), QStringLiteral("FirmwareDownloadRoute")) << "back is refused";
    EXPECT_EQ(app->router().heldLinkCount(), 1);
    EXPECT_TRUE(keepAwake->isHeld());

    EXPECT_FALSE(backEnabled()) << "shown disabled, not silently refused";
    download.open();
    ASSERT_TRUE(confirmUpload());
    const int lines = int(records(kNewer).size());
    const QString fifth = QString::number(qRound(5 * 100.0 / lines)) + QLatin1Char('%');
    ASSERT_TRUE(app->waitUntil([&] { return shownPercent() == fifth; })) << shownPercent().toStdString();
    EXPECT_TRUE(shows(t("features.firmware.presentation.screens.upload.title")));
    EXPECT_TRUE(keepAwake->isHeld());
    EXPECT_FALSE(backEnabled()) << "shown disabled, not silently refused";
    ASSERT_TRUE(app->click(QStringLiteral("backControl")));
    TestEnv::drainEvents();
    EXPECT_EQ(app->currentRoute(), QStringLiteral("FirmwareUploadRoute")) << "back is refused";
    EXPECT_EQ(app->router().heldLinkCount(), 1);

    sixthRecord.open();
    ASSERT_TRUE(app->waitForStack(
        {"HomeRoute", "FirmwareListRoute", "FirmwareSubListRoute", "FirmwareDetailRoute", "SettingsRoute"}));
    EXPECT_EQ(world.gateBoard->firmwareLines, records(kNewer));
    EXPECT_FALSE(keepAwake->isHeld());
    EXPECT_EQ(keepAwake->requests, (QStringList{"on", "off", "on", "off"}));
}

// The Duo board and a file of the Uno model: the question says so, with the
// file, the board and what it runs, and going on takes a second choice.
// Cancelling either question returns to the folder with the board untouched.
TEST_F(FirmwareScreens, AFileOfAnotherModelIsToldOfAndTakesASecondChoice)
{
    downloadBefore(kOtherModel);
    openFirmware();
    ASSERT_TRUE(app->click(QStringLiteral("firmwareList.row.uno")));
    ASSERT_TRUE(app->waitForItem(row(kOtherModel)));
    for (const bool atSecond : {false, true}) {
        SCOPED_TRACE(atSecond ? "cancelled at the second question" : "cancelled at the first");
        ASSERT_TRUE(app->click(row(kOtherModel)));
        ASSERT_TRUE(app->waitForRoute(QStringLiteral("FirmwareUploadRoute")));
        ASSERT_TRUE(app->waitForItem(QStringLiteral("dialogContent")));
        EXPECT_EQ(app->find(QStringLiteral("dialogContent"))->property("text").toString(),
                  t(kAsk + QStringLiteral("other_model.message")) + QStringLiteral("{board=")
                      + SandboxWorld::kGateBoard + QStringLiteral(",current=DUO_V1_5,file=UNO_V2_1}"));
        EXPECT_TRUE(shows(t("features.firmware.presentation.screens.upload.asking.title")));
        if (atSecond) {
            EXPECT_EQ(answerDialog(), t(kAsk + QStringLiteral("other_model.title")));
            EXPECT_EQ(answerDialog(QStringLiteral("cancelButton")), t(kAsk + QStringLiteral("other_model_again.title")));
        } else {
            EXPECT_EQ(answerDialog(QStringLiteral("cancelButton")), t(kAsk + QStringLiteral("other_model.title")));
        }
        ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute", "FirmwareSubListRoute"}));
        EXPECT_EQ(boardCount(QStringLiteral("write fwName")), 0) << "the board's name is not even cleared";
        EXPECT_EQ(boardCount(QStringLiteral("write fwLoad")), 0);
        EXPECT_EQ(boardName(), QStringLiteral("DUO_V1_5"));
        ASSERT_TRUE(app->waitForItem(row(kOtherModel)));
    }
    // Both answers given: it goes.
    ASSERT_TRUE(app->click(row(kOtherModel)));
    ASSERT_TRUE(app->waitForRoute(QStringLiteral("FirmwareUploadRoute")));
    EXPECT_EQ(answerDialog(), t(kAsk + QStringLiteral("other_model.title")));
    EXPECT_EQ(answerDialog(), t(kAsk + QStringLiteral("other_model_again.title")));
    ASSERT_TRUE(waitForDetail());
    EXPECT_EQ(world.gateBoard->firmwareLines, records(kOtherModel));
}

// A refused record fails the upload: the retry panel with the failure's
// text, back allowed again, and the board left without name, which the list
// then shows. Retry runs the whole upload again.
TEST_F(FirmwareScreens, FailedUploadOffersRetryAndLeavesTheBoardWithoutName)
{
    downloadBefore(kNewer);
    world.gateBoard->scriptAnswers(QStringLiteral("fwLoad"), {{}, {}, SimAnswer(SimAnswer::nack)});
    openFirmware();
    openDuo();
    ASSERT_TRUE(app->click(row(kNewer)));
    ASSERT_TRUE(confirmUpload());
    ASSERT_TRUE(app->waitForItem(QStringLiteral("firmwareUpload.retry")));
    EXPECT_TRUE(backEnabled()) << "the way back is open after the failure";
    EXPECT_EQ(app->find(QStringLiteral("retryText"))->property("text").toString(), t("failures.bluetooth_operation"));
    EXPECT_EQ(app->find(QStringLiteral("firmwareUpload.progress")), nullptr);
    EXPECT_EQ(boardName(), QString());
    EXPECT_FALSE(keepAwake->isHeld());

    // Back leaves; the folder reloads; the list shows the board without name.
    ASSERT_TRUE(app->click(QStringLiteral("backControl")));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute", "FirmwareSubListRoute"}));
    ASSERT_TRUE(app->waitForItem(row(kNewer)));
    ASSERT_TRUE(app->click(QStringLiteral("backControl")));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute"}));
    ASSERT_TRUE(waitForText(t("features.firmware.presentation.widgets.velmora_firmware_status_card.title.not_available")));
    EXPECT_FALSE(shows(QStringLiteral("DUO_V1_5")));

    // Again, refused once more, then retried from the panel.
    world.gateBoard->scriptAnswers(QStringLiteral("fwLoad"), {SimAnswer(SimAnswer::nack)});
    openDuo();
    ASSERT_TRUE(app->click(row(kNewer)));
    // The board reports no firmware now: whether the file fits it cannot be told.
    ASSERT_TRUE(app->waitForRoute(QStringLiteral("FirmwareUploadRoute")));
    EXPECT_EQ(answerDialog(), t(kAsk + QStringLiteral("unknown_model.title")));
    ASSERT_TRUE(app->waitForItem(QStringLiteral("firmwareUpload.retry")));
    world.gateBoard->firmwareLines.clear();
    ASSERT_TRUE(app->click(QStringLiteral("retryButton")));
    ASSERT_TRUE(waitForDetail());
    EXPECT_EQ(world.gateBoard->firmwareLines, records(kNewer));
    EXPECT_EQ(boardName(), QStringLiteral("DUO_V1_6"));
}

// A cut download fails on its page and leaves nothing the browser takes as
// downloaded; its retry downloads the file and goes on to the upload.
TEST_F(FirmwareScreens, CutDownloadOffersRetryAndLeavesNoDownloadedFile)
{
    // The connection drops every time (the client tries again by itself).
    world.backend.setFault("GET", QStringLiteral("/firmware/download"), {.dropConnection = true});
    openFirmware();
    openDuo();
    ASSERT_TRUE(app->click(row(kNewer)));
    ASSERT_TRUE(app->waitForItem(QStringLiteral("firmwareDownload.retry")));
    EXPECT_EQ(app->currentRoute(), QStringLiteral("FirmwareDownloadRoute"));
    EXPECT_FALSE(app->find(QStringLiteral("retryText"))->property("text").toString().isEmpty());
    EXPECT_TRUE(world.gateBoard->firmwareLines.isEmpty());

    ASSERT_TRUE(app->click(QStringLiteral("backControl")));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute", "FirmwareSubListRoute"}));
    ASSERT_TRUE(app->waitForItem(row(kNewer)));
    TestEnv::drainEvents();
    EXPECT_EQ(app->find(chip(kNewer)), nullptr);

    ASSERT_TRUE(app->click(row(kNewer)));
    ASSERT_TRUE(app->waitForItem(QStringLiteral("firmwareDownload.retry")));
    world.backend.clearFaults();
    ASSERT_TRUE(app->click(QStringLiteral("retryButton")));
    ASSERT_TRUE(confirmUpload());
    ASSERT_TRUE(waitForDetail());
    EXPECT_EQ(world.gateBoard->firmwareLines, records(kNewer));
}

// A damaged file is refused by its download: the panel says the file is
// damaged and why, with the line that is no record, and offers to download it
// again (which fetches it anew) and the way back to the list; nothing is kept
// as downloaded and nothing reaches the board.
TEST_F(FirmwareScreens, DamagedFileIsRefusedOnItsDownloadPage)
{
    openFirmware();
    ASSERT_TRUE(app->click(QStringLiteral("firmwareList.row.uno")));
    ASSERT_TRUE(app->waitForItem(row(kDamaged)));
    ASSERT_TRUE(app->click(row(kDamaged)));
    ASSERT_TRUE(app->waitForItem(QStringLiteral("firmwareDownload.retry")));
    const QString told = t("failures.damaged_firmware_file") + QStringLiteral("\nT:failures.firmware_file.not_a_record{line=23}");
    EXPECT_EQ(app->find(QStringLiteral("retryText"))->property("text").toString(), told);
    EXPECT_EQ(app->find(QStringLiteral("retryButton"))->property("text").toString(),
              t("features.firmware.presentation.screens.download.download_again"));
    // A heading names it, above the message in the page's body text; the way
    // back to the list is a button that plainly can be pressed (not the pale
    // grey of a disabled one).
    const QStringList texts = app->visibleTexts();
    ASSERT_TRUE(texts.contains(t("features.firmware.presentation.screens.download.damaged_title")))
        << texts.join(" | ").toStdString();
    EXPECT_LT(texts.indexOf(t("features.firmware.presentation.screens.download.damaged_title")), texts.indexOf(told));
    EXPECT_EQ(app->find(QStringLiteral("retryText"))->property("color").value<QColor>(), QColor(Qt::black));
    QQuickItem *backToList = app->find(QStringLiteral("firmwareDownload.backToList"));
    ASSERT_NE(backToList, nullptr);
    EXPECT_TRUE(backToList->property("looksEnabled").toBool());
    EXPECT_LT(backToList->property("fillColor").value<QColor>().lightnessF(), 0.5) << "a dark grey under a white label";
    EXPECT_TRUE(world.gateBoard->firmwareLines.isEmpty());
    EXPECT_EQ(boardName(), QStringLiteral("DUO_V1_5"));

    const int fetched = requests("GET", "/firmware/download");
    ASSERT_TRUE(app->click(QStringLiteral("retryButton")));
    ASSERT_TRUE(app->waitUntil([&] { return requests("GET", "/firmware/download") == fetched + 1; })) << "fetched anew";
    ASSERT_TRUE(app->waitForItem(QStringLiteral("firmwareDownload.retry")));
    EXPECT_EQ(app->find(QStringLiteral("retryText"))->property("text").toString(), told);

    ASSERT_TRUE(app->click(QStringLiteral("firmwareDownload.backToList")));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute", "FirmwareSubListRoute"}));
    ASSERT_TRUE(app->waitForItem(row(kDamaged)));
    TestEnv::drainEvents();
    EXPECT_EQ(app->find(chip(kDamaged)), nullptr);
}

// The start: back refused while the board starts; the dialog tells how it
// went (no cancel button), and closing it returns to the detail. After a
// refusal the detail offers the start again; once the board has started it,
// the detail says which firmware now runs on which board and leads back to
// the list instead.
TEST_F(FirmwareScreens, StartTellsItsOutcomeAndReturnsToTheDetail)
{
    struct Case {
        const char *name;
        SimAnswer answer;
        QString title;
        QString message;
        bool started;
    };
    Gate boardStarts; // holds the board's acknowledgement while back is tried
    const std::vector<Case> cases{
        {"refused", SimAnswer(SimAnswer::nack), t("features.firmware.presentation.screens.update.failure_title"),
         t("features.firmware.presentation.screens.update.failure_message"), false},
        {"acknowledged", SimAnswer::heldUntil(boardStarts.future()), t("miscellaneous.toasts.success.title"),
         t("features.firmware.presentation.screens.update.success_message"), true},
    };
    const QString detail = QStringLiteral("features.firmware.presentation.screens.detail.");
    openFirmware();
    ASSERT_TRUE(app->click(QStringLiteral("firmwareList.statusCard")));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute", "FirmwareDetailRoute"}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        world.gateBoard->firmwareStarted = false;
        world.gateBoard->scriptAnswers(QStringLiteral("fwStart"), {c.answer});
        ASSERT_TRUE(app->click(QStringLiteral("firmwareDetail.update")));
        ASSERT_TRUE(app->waitForRoute(QStringLiteral("FirmwareUpdateRoute")));
        EXPECT_TRUE(shows(t("features.firmware.presentation.screens.update.title")));
        if (c.started) {
            ASSERT_TRUE(app->click(QStringLiteral("backControl")));
            TestEnv::drainEvents();
            EXPECT_EQ(app->currentRoute(), QStringLiteral("FirmwareUpdateRoute")) << "back is refused while it starts";
            boardStarts.open();
        }
        ASSERT_TRUE(app->waitForItem(QStringLiteral("confirmButton")));
        EXPECT_EQ(app->find(QStringLiteral("dialogContent"))->property("text").toString(), c.message);
        EXPECT_EQ(app->find(QStringLiteral("cancelButton")), nullptr);
        EXPECT_EQ(app->currentRoute(), QStringLiteral("FirmwareUpdateRoute")) << "the page waits for the dialog";
        EXPECT_EQ(answerDialog(), c.title);
        ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute", "FirmwareDetailRoute"}));
        if (c.started) {
            EXPECT_TRUE(world.gateBoard->firmwareStarted);
        }
        EXPECT_TRUE(shows(QStringLiteral("DUO_V1_5")));
        EXPECT_TRUE(shows(SandboxWorld::kGateBoard)) << "the board is named";
        if (c.started) {
            ASSERT_TRUE(waitForText(t(detail + QStringLiteral("installed_subtitle")) + QStringLiteral("{firmware=DUO_V1_5}")));
            EXPECT_TRUE(shows(t(detail + QStringLiteral("running"))));
            EXPECT_FALSE(shows(t(detail + QStringLiteral("subtitle"))));
            EXPECT_EQ(app->find(QStringLiteral("firmwareDetail.update")), nullptr) << "not offered to start it again";
        } else {
            EXPECT_TRUE(shows(t(detail + QStringLiteral("subtitle"))));
            EXPECT_FALSE(shows(t(detail + QStringLiteral("running"))));
            EXPECT_NE(app->find(QStringLiteral("firmwareDetail.update")), nullptr) << "the start can be asked for again";
            EXPECT_EQ(app->find(QStringLiteral("firmwareDetail.backToList")), nullptr);
        }
    }
    ASSERT_TRUE(app->click(QStringLiteral("firmwareDetail.backToList")));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute"}));
}

// A downloaded file whose HEX file was deleted by hand is no longer marked
// downloaded, and its tap downloads it again (nothing to upload otherwise),
// then the chain goes on as for any file.
TEST_F(FirmwareScreens, AFileDeletedByHandIsDownloadedAgain)
{
    downloadBefore(kNewer);
    ASSERT_TRUE(QFile::remove(FirmwarePaths::resolve(kNewer)));
    openFirmware();
    openDuo();
    TestEnv::drainEvents();
    EXPECT_EQ(app->find(chip(kNewer)), nullptr);
    ASSERT_TRUE(app->click(row(kNewer)));
    ASSERT_TRUE(app->waitForRoute(QStringLiteral("FirmwareDownloadRoute")));
    ASSERT_TRUE(confirmUpload());
    ASSERT_TRUE(waitForDetail());
    EXPECT_EQ(requests("GET", "/firmware/download"), 2) << "downloaded before, and again";
    EXPECT_EQ(world.gateBoard->firmwareLines, records(kNewer));
}

// One journey per link: from home into the firmware list, through a folder,
// a file that is not downloaded yet: download, upload, its detail, start;
// back in the browser the file is marked downloaded and the board reports
// the new firmware name.
class FirmwareJourney : public FirmwareScreens, public ::testing::WithParamInterface<ConnectionType> {};

TEST_P(FirmwareJourney, BrowseDownloadUploadStart)
{
    const ConnectionType link = GetParam();
    QStringList routes;
    QObject::connect(&app->router(), &AppRouter::stackChanged, &app->router(), [&] {
        if (routes.isEmpty() || routes.last() != app->router().currentName())
            routes << app->router().currentName();
    });

    openFirmware(link);
    EXPECT_TRUE(shows(QStringLiteral("DUO_V1_5")));
    openDuo();
    ASSERT_TRUE(app->click(row(kNewer)));
    ASSERT_TRUE(confirmUpload());
    ASSERT_TRUE(waitForDetail());
    EXPECT_EQ(app->stackNames(), (QStringList{"HomeRoute", "FirmwareListRoute", "FirmwareSubListRoute", "FirmwareDetailRoute"}));
    EXPECT_EQ(app->find(QStringLiteral("summaryValue"))->property("text").toString(), QStringLiteral("DUO_V1_6"));
    const QStringList chain = routes.mid(routes.indexOf(QStringLiteral("FirmwareDownloadRoute")));
    EXPECT_EQ(chain, (QStringList{"FirmwareDownloadRoute", "FirmwareUploadRoute", "FirmwareDetailRoute"}));

    ASSERT_TRUE(app->click(QStringLiteral("firmwareDetail.update")));
    EXPECT_EQ(answerDialog(), t("miscellaneous.toasts.success.title"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute", "FirmwareSubListRoute", "FirmwareDetailRoute"}));
    EXPECT_TRUE(world.gateBoard->firmwareStarted);
    EXPECT_EQ(world.gateBoard->firmwareLines, records(kNewer));
    EXPECT_EQ(ControlBoardInfo::fromHex(HexUtils::toHexBytes(HexUtils::fromByteArray(world.gateBoard->statusBlock))).firmwareVersion,
              QStringLiteral("1.6"))
        << "the board runs the firmware it started, and says so in its status block";

    ASSERT_TRUE(app->click(QStringLiteral("backControl")));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute", "FirmwareSubListRoute"}));
    ASSERT_TRUE(app->waitForItem(chip(kNewer)));
    ASSERT_TRUE(app->click(QStringLiteral("backControl")));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute"}));
    ASSERT_TRUE(waitForText(QStringLiteral("DUO_V1_6"))) << "the board reports its new firmware";
    ASSERT_TRUE(app->click(QStringLiteral("backControl")));
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));

    EXPECT_EQ(keepAwake->requests, (QStringList{"on", "off", "on", "off", "on", "off"})) << "download, upload, start";
    const int lines = int(records(kNewer).size());
    if (link == ConnectionType::bluetooth) {
        EXPECT_EQ(boardCount(QStringLiteral("write fwLoad")), lines);
        EXPECT_EQ(boardCount(QStringLiteral("relay")), 0);
    } else {
        EXPECT_EQ(world.relay.delivered.count(QStringLiteral("load_firmware ") + SandboxWorld::kGateGateway), (lines + 7) / 8);
        EXPECT_EQ(world.relay.delivered.count(QStringLiteral("start_firmware ") + SandboxWorld::kGateGateway), 1);
        EXPECT_EQ(boardCount(QStringLiteral("write fwLoad")), 0) << "nothing over Bluetooth";
    }
    EXPECT_TRUE(world.gateBoard->isIdle());
}

INSTANTIATE_TEST_SUITE_P(BothLinks, FirmwareJourney, ::testing::Values(ConnectionType::bluetooth, ConnectionType::internet),
                         [](const ::testing::TestParamInfo<ConnectionType> &info) { return Enums::name(info.param).toStdString(); });

} // namespace
