// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The configuration summary, save and load screens in the running
// application, on the sandbox's gate board over Bluetooth.
#include "features/board_screen_test.h"
#include "features/control_boards_configuration/presentation/bloc/board_configuration_orchestrator_bloc.h"
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"
#include "features/control_boards_configuration/utils/saved_configuration.h"
#include "services/app_service.h"
#include "services/control_board_entry_service.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Opens the configuration summary directly by route, works it and the save and load pages by
// clicks and typed text, and compares what shows with the bytes and firmware name held by
// simulated boards. The helpers bring a test to a known page and wait there until it has settled,
// because reads, writes and page changes finish after the call that started them. A test first
// signs in and waits for the summary's info card, which means the board has been read into the
// working copy that saving stores. Pages are told apart by route name, items by object name, and
// texts by what the test translator returns.
const QString kSummary = QStringLiteral("controlBoardsConfigurationSummary");
const QString kSave = QStringLiteral("controlBoardsConfigurationSave");
const QString kLoad = QStringLiteral("controlBoardsConfigurationLoad");
// Ends in a dot, so a translation key is appended directly, while the three screen names above
// need a suffix that brings its own dot, as in ".save".
const QString kSummaryKeys = QStringLiteral("features.control_boards_configuration.presentation.screens.summary.");

// Requires each helper to leave the application settled on a named route, so the next click does
// not land on a page that is still changing. The helpers use fatal assertions, which end the
// helper itself but not the test that called it.
class ConfigurationScreens : public BoardScreenTest {
protected:
    /// Signed in, on the summary of the gate board (read).
    void openGateSummary()
    {
        signInToHome();
        // Goes straight to the summary with ready-made arguments, so neither the scan nor the PIN
        // sheet takes part. "12.2" is the code under which the board's model is looked up.
        app->go("ControlBoardsConfigurationSummaryRoute", summaryOf(*world.gateBoard, SandboxWorld::kGateBoard, "12.2"));
        ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsConfigurationSummaryRoute"}));
        // The route is current before the board has been read. Waiting for the info card makes
        // sure the working copy is filled before a test saves it or compares it.
        ASSERT_TRUE(app->waitUntil([&] { return visible(kSummary + ".info"); }));
    }
    // Steps back through the router instead of a button, then waits for the given route to be the
    // current one.
    void back(const QString &to)
    {
        app->router().back();
        ASSERT_TRUE(app->waitForRoute(to));
    }
    /// Saves the working copy through the save screen as `name`.
    void saveAs(const QString &name)
    {
        // Must start on the summary and ends there again. The address is fixed, and later checks
        // rely on it: the saved entries and the question asked before loading both have to show
        // it.
        ASSERT_TRUE(app->click(kSummary + ".save"));
        ASSERT_TRUE(app->waitForRoute("ControlBoardsConfigurationSaveRoute"));
        ASSERT_TRUE(app->type(kSave + ".name", name));
        ASSERT_TRUE(app->type(kSave + ".address", "Via Garibaldi 7, Verona"));
        ASSERT_TRUE(app->click(kSave + ".submit"));
        ASSERT_TRUE(app->waitForToast(t("features.control_boards_configuration.presentation.screens.save.toasts.success.configuration_saved")));
        // Compares the whole stack, not just the top, so a save page left underneath or a second
        // summary pushed on top would fail here.
        ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsConfigurationSummaryRoute"}));
        app->dismissToasts();
    }
    /// The load screen's card of the entry named `name`; empty when not shown.
    [[nodiscard]] QString cardNamed(const QString &name) const
    {
        // The key returned can be clicked as it is. An empty result also occurs while the list is
        // still loading, so callers poll it until it is filled before they conclude that another
        // card is absent.
        return app->rowWhere(kLoad + ".row.", "name", name);
    }
    /// The keys of the summary's menu rows shown, from top to bottom.
    [[nodiscard]] QStringList menuRows() const
    {
        // The prefix is cut off the object names at the end, so
        // "controlBoardsConfigurationSummary.row.engine.0" is returned as "engine.0".
        const QString prefix = kSummary + QStringLiteral(".row.");
        QList<QQuickItem *> rows;
        // A std::function because the lambda calls itself. The null check covers a missing page,
        // and an invisible item ends the walk for its whole subtree, so hidden rows are left out.
        std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            if (!item || !item->isVisible())
                return;
            if (item->objectName().startsWith(prefix))
                rows.append(item);
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        collect(app->page());
        // The item tree need not follow the order on screen. Positions are mapped to the scene
        // because y() is relative to the parent, and rows may have different parents.
        std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
        });
        QStringList keys;
        for (QQuickItem *row : rows)
            keys.append(row->objectName().mid(prefix.size()));
        return keys;
    }
    // Counts whole-text matches, so a message raised twice gives 2. Waiting for a toast cannot
    // tell one from two.
    [[nodiscard]] int toastsSaying(const QString &message) const
    {
        return int(app->toastMessages().count(message));
    }
};

TEST_F(ConfigurationScreens, TheSummaryListsThePagesOfOneAndTwoEngineModels)
{
    struct Case {
        const char *name;
        SimulatedBoard *board;
        QString deviceId;
        QString modelCode;
        QStringList shown;      // card values and menu labels
        QStringList rows;       // menu rows, in this order
    };
    // Expected labels are these texts followed by their arguments in braces. With two engines the
    // row "engine.0" carries "{number=1}" and "engine.1" carries "{number=2}"; with a single
    // engine the number stays empty, "{number=}".
    const QString engine = t(kSummaryKeys + "menu.engine");
    const QString dip = t(kSummaryKeys + "menu.dip_switch");
    const QString output = t(kSummaryKeys + "menu.output");
    const Case cases[] = {
        {"two engines, two outputs", world.gateBoard, SandboxWorld::kGateBoard, "12.2",
         {"Duo 230V", "1.5", "Duo 230V Plus", engine + "{number=1}", engine + "{number=2}", dip + "{number=}",
          output + "{number=1}", output + "{number=2}"},
         {"engine.0", "engine.1", "dipSwitch.0", "output.0", "output.1", "firmware", "remotes"}},
        {"one engine, no output", world.doorBoard, SandboxWorld::kDoorBoard, "14.1",
         {"Uno 24V", "2.0", engine + "{number=}", dip + "{number=}"}, // the version of its UNO_V2_0
         {"engine.0", "dipSwitch.0", "firmware", "remotes"}},
    };
    signInToHome();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app->go("ControlBoardsConfigurationSummaryRoute", summaryOf(*c.board, c.deviceId, c.modelCode));
        ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsConfigurationSummaryRoute"}));
        ASSERT_TRUE(app->waitUntil([&] { return visible(kSummary + ".info"); }));
        const QStringList texts = app->visibleTexts();
        for (const QString &shown : c.shown)
            EXPECT_TRUE(texts.contains(shown)) << shown.toStdString();
        // Compared as a whole list, so an extra, missing or misplaced row fails, whereas the texts
        // above are merely looked up among those visible.
        EXPECT_EQ(menuRows(), c.rows);
        EXPECT_FALSE(visible(kSummary + ".notConnected"));
        EXPECT_TRUE(visible(kSummary + ".overflow"));
        // Returns to the home screen so that the next case again gives a stack of exactly two
        // routes.
        back("HomeRoute");
    }
}

TEST_F(ConfigurationScreens, TheSummaryOpensEachRow)
{
    openGateSummary();
    // The second page edits the second engine's image.
    ASSERT_TRUE(app->click(kSummary + ".row.engine.1"));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsConfigurationParamsListRoute"));
    // Both engine rows open the same route, so this property is what tells the second engine's
    // page from the first one's.
    EXPECT_TRUE(app->page()->property("secondEngine").toBool());
    back("ControlBoardsConfigurationSummaryRoute");

    const std::pair<QString, QString> opens[] = {
        {".row.engine.0", "ControlBoardsConfigurationParamsListRoute"},
        {".row.dipSwitch.0", "ControlBoardsConfigurationDipSwitchesRoute"},
        {".row.output.0", "ControlBoardsConfigurationOutputsListRoute"},
        {".row.remotes", "MemoryConfigurationOperationChoiceRoute"},
        {".setPassword", "ControlBoardsConfigurationSetPasswordRoute"},
        {".diagnostics", "ControlBoardsConfigurationDiagnosticsRoute"},
        {".load", "ControlBoardsConfigurationLoadRoute"},
        {".save", "ControlBoardsConfigurationSaveRoute"},
        {".row.firmware", "FirmwareListRoute"},
    };
    for (const auto &[control, route] : opens) {
        SCOPED_TRACE(control.toStdString());
        ASSERT_TRUE(app->click(kSummary + control));
        // The opened page has to lie on top of the summary, not replace it; otherwise the step
        // back would not reach the summary for the next row.
        ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsConfigurationSummaryRoute", route}));
        back("ControlBoardsConfigurationSummaryRoute");
    }
}

TEST_F(ConfigurationScreens, WithoutABoardTheSummaryOffersTheFirmwareAndTheRemotesOnly)
{
    signInToHome();
    // Neither board information nor a model is passed, just the memory's device id and its type,
    // which is what the summary gets when a memory is attached without a board.
    app->go("ControlBoardsConfigurationSummaryRoute",
            BoardRoutes::summaryArgs(std::nullopt, nullptr, ConnectionType::bluetooth, SandboxWorld::kMemoryOnlyBoard,
                                     Eeprom(HexUtils::fromByteArray(world.memoryOnlyBoard->eeType))));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsConfigurationSummaryRoute"));
    ASSERT_TRUE(app->waitUntil([&] { return visible(kSummary + ".notConnected"); }));
    EXPECT_TRUE(app->visibleTexts().contains(t(kSummaryKeys + "alerts.board_not_connected")));
    EXPECT_FALSE(visible(kSummary + ".info"));
    EXPECT_FALSE(visible(kSummary + ".row.engine.0"));
    EXPECT_TRUE(visible(kSummary + ".row.firmware"));
    // Stricter than not being visible: the item must not exist at all.
    EXPECT_EQ(app->find(kSummary + ".overflow"), nullptr);
    // Both clicks have to find their button, yet no page may open. Draining the events first gives
    // a navigation the chance to happen before the route is read.
    ASSERT_TRUE(app->click(kSummary + ".save"));
    ASSERT_TRUE(app->click(kSummary + ".setPassword"));
    TestEnv::drainEvents();
    EXPECT_EQ(app->currentRoute(), "ControlBoardsConfigurationSummaryRoute") << "the buttons wait for a model";

    ASSERT_TRUE(app->click(kSummary + ".row.remotes"));
    ASSERT_TRUE(app->waitForRoute("MemoryConfigurationOperationChoiceRoute"));
    // Reads the arguments the remotes page was opened with. They say connected although the
    // summary itself shows its not-connected notice.
    EXPECT_TRUE(app->router().stack().last().args->value("isConnected").toBool()) << "a memory alone is attached";
}

// The write is started from the save page while the summary still lies beneath it in the stack. If
// both pages announced the result, the count would be 2.
TEST_F(ConfigurationScreens, EachWriteIsToastedOnceAlsoUnderAnEditor)
{
    openGateSummary();
    ASSERT_TRUE(app->click(kSummary + ".save"));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsConfigurationSaveRoute"));
    // The workflow object is taken from the page's property and called by method name, as the save
    // page is not used here to start these writes.
    auto *workflow = app->page()->property("bloc").value<QObject *>();
    ASSERT_NE(workflow, nullptr);
    const QString sent = t(kSummaryKeys + "toasts.success.parameters_sent");
    QMetaObject::invokeMethod(workflow, "writeParameters");
    ASSERT_TRUE(app->waitForToast(sent));
    // The toast can appear before the workflow has finished. Waiting until it is idle and then
    // draining the events lets a late second toast arrive before the count.
    ASSERT_TRUE(app->waitUntil([&] { return !workflow->property("state").value<BoardConfigurationOrchestratorState>().isBusy(); }));
    TestEnv::drainEvents();
    EXPECT_EQ(toastsSaying(sent), 1);

    // Scripts one refusal for the next password write. The error must be announced over the save
    // page, and that page must stay open.
    world.gateBoard->scriptFailures("write:cbPassword", {clientError(5, QStringLiteral("refused by the board"))});
    QMetaObject::invokeMethod(workflow, "writePassword", Q_ARG(QString, QStringLiteral("Zx9Yw8")));
    ASSERT_TRUE(app->waitForToast(t("failures.bluetooth_operation")));
    // This list puts the kind in front of the message, so the check also proves that the toast is
    // an error and not merely the right text.
    EXPECT_TRUE(app->toasts().contains("error: " + t("failures.bluetooth_operation")));
    EXPECT_EQ(app->currentRoute(), "ControlBoardsConfigurationSaveRoute");
}

TEST_F(ConfigurationScreens, AFailedReadShowsItsTextAndARetryReadsAgain)
{
    // Has to be set before the summary opens, because opening starts the read. The list holds a
    // single failure, so the read started by the retry button succeeds.
    world.gateBoard->scriptFailures("read:cbParameters", {clientError(5, QStringLiteral("refused by the board"))});
    signInToHome();
    app->go("ControlBoardsConfigurationSummaryRoute", summaryOf(*world.gateBoard, SandboxWorld::kGateBoard, "12.2"));
    ASSERT_TRUE(app->waitUntil([&] { return visible(kSummary + ".retry"); }));
    EXPECT_EQ(textOf(kSummary + ".retry"), t("failures.bluetooth_operation"));
    ASSERT_TRUE(app->click("retryButton"));
    ASSERT_TRUE(app->waitUntil([&] { return visible(kSummary + ".info"); }));
    // Shows that the retry also filled the working copy with the board's bytes, not just that the
    // info card appeared.
    EXPECT_EQ(codec().parameterTexts(), HexUtils::toHexBytes(HexUtils::fromByteArray(world.gateBoard->parameters)));
}

TEST_F(ConfigurationScreens, TheAdvancedModeOpensWithTheAccountsAccessCode)
{
    openGateSummary();
    ASSERT_TRUE(app->click("popupMenuButton"));
    ASSERT_TRUE(app->waitForItem(kSummary + ".advancedMode"));
    ASSERT_TRUE(app->click(kSummary + ".advancedMode"));
    ASSERT_TRUE(app->waitForItem("pinInput"));
    // Has to come before the right code is typed below, since typing puts that code into an input
    // of the sheet.
    EXPECT_EQ(holdersOf(SandboxWorld::kAdvancedModeCode), QStringList{}) << "the access code is no QML property";
    // A wrong code. Typing alone triggers the check, with no button pressed, and the sheet stays
    // open with its error so that the right code can go into the same input.
    app->type("pinInput", "741853");
    ASSERT_TRUE(app->waitUntil([&] { return visible("sheetError"); }));
    EXPECT_EQ(textOf("sheetError"), t("core.presentation.widgets.password_bottom_sheet.advanced_mode_code.error"));
    EXPECT_EQ(app->currentRoute(), "ControlBoardsConfigurationSummaryRoute");
    app->type("pinInput", SandboxWorld::kAdvancedModeCode);
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsConfigurationSummaryRoute", "ControlBoardsConfigurationAdvancedModeRoute"}));
}

TEST_F(ConfigurationScreens, SavingNeedsANameAndAnAddressAndReturnsToTheSummary)
{
    openGateSummary();
    ASSERT_TRUE(app->click(kSummary + ".save"));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsConfigurationSaveRoute"));
    ASSERT_TRUE(app->click(kSave + ".submit"));
    // The placeholder is filled once for each field. arg() returns a new string, so this template
    // stays unchanged for the second use.
    const QString required = t("miscellaneous.validations.required") + "{field=%1}";
    EXPECT_EQ(app->fieldError(kSave + ".name"), required.arg(t("models.control_board_entry.name")));
    EXPECT_EQ(app->fieldError(kSave + ".address"), required.arg(t("models.control_board_entry.address")));

    // A save that fails keeps the texts.
    TestEnv::run(service<AppService>().setCurrentUserEmail(QStringLiteral("nobody@orvapp.test")));
    ASSERT_TRUE(app->type(kSave + ".name", "Cancello Villa Bianchi"));
    ASSERT_TRUE(app->type(kSave + ".address", "Via Garibaldi 7, Verona"));
    ASSERT_TRUE(app->click(kSave + ".submit"));
    // The current user was switched to an address without a stored user, so the save cannot find
    // its owner and fails after the form itself has been accepted.
    ASSERT_TRUE(app->waitForToast(t("failures.db_not_found")));
    EXPECT_EQ(app->currentRoute(), "ControlBoardsConfigurationSaveRoute");
    EXPECT_EQ(app->find(kSave + ".name")->property("text").toString(), "Cancello Villa Bianchi");

    TestEnv::run(service<AppService>().setCurrentUserEmail(SandboxWorld::kEmail));
    app->dismissToasts(); // they cover the app bar
    // Submits again without retyping, which works because the failed attempt left both fields
    // filled.
    ASSERT_TRUE(app->click(kSave + ".submit"));
    ASSERT_TRUE(app->waitForToast(t("features.control_boards_configuration.presentation.screens.save.toasts.success.configuration_saved")));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsConfigurationSummaryRoute"}));
    const auto saved = TestEnv::run(service<ControlBoardEntryService>().findAll(
        FindAllRequest(0, std::nullopt, FilterMap{{QStringLiteral("search"), QStringLiteral("Villa Bianchi")}})));
    // Exactly one match also shows that the failed attempt stored nothing.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.front().address(), "Via Garibaldi 7, Verona");
}

TEST_F(ConfigurationScreens, LoadingRefusesWhatDoesNotFitAndWritesWhatDoes)
{
    // Besides the synchronised entries of this model (which fit) and the
    // other model's, one with a one-byte image and one whose text is cut short.
    QJsonObject small = DataBackend::entry(QStringLiteral("entry-3"), QStringLiteral("Villa Neri, one byte"),
                                           world.user(), world.data.models.first(), 103);
    // Added before signing in, because the synchronisation at sign-in brings these entries into
    // the application. Both extra entries belong to the first model, so they are offered in the
    // list and refused for their content.
    world.data.entries.append(small);
    QJsonObject broken = DataBackend::entry(QStringLiteral("entry-4"), QStringLiteral("Villa Neri, broken copy"),
                                            world.user(), world.data.models.first(), 104);
    // The text stops inside the array, so neither the array nor the object is closed and it cannot
    // be parsed as JSON.
    broken.insert(QStringLiteral("configuration"), QStringLiteral(R"({"parameters":["0a",)"));
    world.data.entries.append(broken);
    openGateSummary();
    saveAs("Carried configuration");
    // Value copies, which keep the saved bytes when the board's main image is replaced below.
    const QByteArray savedMain = world.gateBoard->parameters;
    const QByteArray savedSecond = world.gateBoard->parametersM2;
    const QStringList workingCopy = codec().parameterTexts();
    const QByteArray changed = SandboxWorld::parameterImage(SandboxWorld::kParametersSize, 9);
    // Set directly on the simulated board, without the application knowing. The main image now
    // differs from both the saved entry and the working copy, so an unwanted write and the wanted
    // one can each be seen.
    world.gateBoard->parameters = changed;

    ASSERT_TRUE(app->click(kSummary + ".load"));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsConfigurationLoadRoute"));
    // This card shows that the list has loaded; only then does the absence of the other model's
    // entry mean anything.
    ASSERT_TRUE(app->waitUntil([&] { return !cardNamed("Carried configuration").isEmpty(); }));
    EXPECT_TRUE(cardNamed("Warehouse door").isEmpty()) << "another model's entry is not offered";

    ASSERT_TRUE(app->type(kLoad + ".search", "villa"));
    // Lets the typed search take effect. "villa" then matches "Villa Rossi, main gate" and the two
    // "Villa Neri" entries but not "Carried configuration".
    pass(500ms);
    ASSERT_TRUE(app->waitUntil([&] { return !cardNamed("Villa Rossi, main gate").isEmpty(); }));
    EXPECT_TRUE(cardNamed("Carried configuration").isEmpty());

    ASSERT_TRUE(app->click(cardNamed("Villa Rossi, main gate")));
    ASSERT_TRUE(app->waitForItem("cancelButton"));
    // An entry that fits leads to the question, and cancelling it must write nothing. The
    // comparison with the changed image in the loop below covers this as well.
    ASSERT_TRUE(app->click("cancelButton"));
    TestEnv::drainEvents();
    // What cannot fit is refused at the tap: no question first.
    for (const QString &refused : {QStringLiteral("Villa Neri, one byte"), QStringLiteral("Villa Neri, broken copy")}) {
        SCOPED_TRACE(refused.toStdString());
        ASSERT_TRUE(app->waitUntil([&] { return !cardNamed(refused).isEmpty(); }));
        ASSERT_TRUE(app->click(cardNamed(refused)));
        ASSERT_TRUE(app->waitForToast(t("failures.invalid_saved_configuration")));
        TestEnv::drainEvents();
        EXPECT_EQ(app->find("confirmButton"), nullptr) << "nothing is asked";
        EXPECT_TRUE(app->toasts().contains("error: " + t("failures.invalid_saved_configuration")));
        EXPECT_EQ(app->currentRoute(), "ControlBoardsConfigurationLoadRoute");
        EXPECT_EQ(world.gateBoard->parameters, changed) << "the board is untouched";
        EXPECT_EQ(codec().parameterTexts(), workingCopy) << "the working copy is untouched";
        // Without this the second round could take the first round's toast for its own.
        app->dismissToasts();
    }

    ASSERT_TRUE(app->type(kLoad + ".search", ""));
    // Return applies the emptied search at once, in place of the waiting time used above.
    QTest::keyClick(app->window(), Qt::Key_Return);
    ASSERT_TRUE(app->waitUntil([&] { return !cardNamed("Carried configuration").isEmpty(); }));
    ASSERT_TRUE(app->click(cardNamed("Carried configuration")));
    ASSERT_TRUE(app->waitForItem("confirmButton"));
    // The question names the saved configuration and the board it goes to.
    EXPECT_EQ(textOf("dialogContent"), t("features.control_boards_configuration.presentation.screens.load.dialogs.confirm.write_configuration")
                                           + "{address=Via Garibaldi 7, Verona,board=" + SandboxWorld::kGateBoard
                                           + ",model=Duo 230V Plus,name=Carried configuration}")
        << "the board's model by the name its summary gives it";
    ASSERT_TRUE(app->click("confirmButton"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsConfigurationSummaryRoute"}));
    ASSERT_TRUE(app->waitForToast(t(kSummaryKeys + "toasts.success.parameters_sent")));
    // The board held the changed image until now, so equality with the saved bytes proves that the
    // confirmed load reached it.
    EXPECT_EQ(world.gateBoard->parameters, savedMain);
    EXPECT_EQ(world.gateBoard->parametersM2, savedSecond);
}

// After a firmware is started from the firmware pages the summary opened,
// the summary, and the diagnostics opened from it, show the version the
// board runs now, never the one it ran before.
TEST_F(ConfigurationScreens, AfterAFirmwareStartTheSummaryAndDiagnosticsShowTheNewVersion)
{
    openGateSummary();
    // Establishes that the old version is on show, so that its absence later on means something.
    EXPECT_TRUE(app->visibleTexts().contains(QStringLiteral("1.5")));
    // The newer firmware is on the board (as its upload leaves it), not running yet.
    world.gateBoard->firmwareName = QByteArray("DUO_V1_6").leftJustified(16, '\0');
    ASSERT_TRUE(app->click(kSummary + ".row.firmware"));
    ASSERT_TRUE(app->waitForRoute("FirmwareListRoute"));
    // The list shows the firmware's full name, while the summary and the diagnostics show the
    // version taken from it: "DUO_V1_6" becomes "1.6".
    ASSERT_TRUE(app->waitUntil([&] { return app->visibleTexts().contains(QStringLiteral("DUO_V1_6")); }));
    ASSERT_TRUE(app->click("firmwareList.statusCard"));
    ASSERT_TRUE(app->waitForRoute("FirmwareDetailRoute"));
    ASSERT_TRUE(app->click("firmwareDetail.update"));
    ASSERT_TRUE(app->waitForItem("confirmButton"));
    ASSERT_TRUE(app->click("confirmButton"));
    // Starting the firmware leaves the detail page on top, so two steps back are needed to reach
    // the summary.
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsConfigurationSummaryRoute", "FirmwareListRoute", "FirmwareDetailRoute"}));
    ASSERT_TRUE(world.gateBoard->firmwareStarted);
    ASSERT_TRUE(app->waitForItem("firmwareDetail.backToList"));

    back("FirmwareListRoute");
    back("ControlBoardsConfigurationSummaryRoute");
    const auto showsVersion = [&](const QString &version) { return app->visibleTexts().contains(version); };
    // Waits for the card and the new version together, as the summary may still be refreshing when
    // it comes back into view. On failure the visible texts are printed.
    ASSERT_TRUE(app->waitUntil([&] { return visible(kSummary + ".info") && showsVersion("1.6"); }))
        << app->visibleTexts().join(" | ").toStdString();
    EXPECT_FALSE(showsVersion("1.5"));
    ASSERT_TRUE(app->click(kSummary + ".diagnostics"));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsConfigurationDiagnosticsRoute"));
    ASSERT_TRUE(app->waitUntil([&] { return showsVersion("1.6"); }));
    EXPECT_FALSE(showsVersion("1.5"));
}

class ConfigurationSaveOverEachLink : public ConfigurationScreens, public ::testing::WithParamInterface<ConnectionType> {};

// Saves through the same screens over either link and compares the stored entry with the simulated
// board's own bytes, so both links have to deliver the two images unchanged.
TEST_P(ConfigurationSaveOverEachLink, TheSavedEntryHoldsTheBoardsImages)
{
    const bool bluetooth = GetParam() == ConnectionType::bluetooth;
    signInToHome();
    // The device id depends on the link: the board's own id over Bluetooth, its gateway's id over
    // the cloud. The other arguments are the same.
    app->go("ControlBoardsConfigurationSummaryRoute",
            BoardRoutes::summaryArgs(infoOf(*world.gateBoard), storedModel("12.2"), GetParam(),
                                     bluetooth ? SandboxWorld::kGateBoard : SandboxWorld::kGateGateway,
                                     Eeprom(HexUtils::fromByteArray(world.gateBoard->eeType))));
    ASSERT_TRUE(app->waitUntil([&] { return visible(kSummary + ".info"); }));
    saveAs("Cancello Villa Bianchi");

    const auto found = TestEnv::run(service<ControlBoardEntryService>().findAll(
        FindAllRequest(0, std::nullopt, FilterMap{{QStringLiteral("search"), QStringLiteral("Villa Bianchi")}})));
    ASSERT_EQ(found.size(), 1u);
    // The search supplies just the id; the entry that is checked is then loaded by that id.
    const ControlBoardEntry entry = TestEnv::run(service<ControlBoardEntryService>().findOne(found.front().id()));
    const auto hex = [](const QByteArray &bytes) { return HexUtils::toHexBytes(HexUtils::fromByteArray(bytes)); };
    // Compared as text, with the expected side built from the board's bytes by the same type, so
    // the order of the two images and the format both count.
    EXPECT_EQ(entry.configuration(),
              (SavedConfiguration{hex(world.gateBoard->parameters), hex(world.gateBoard->parametersM2)}.toText()));
    // The entry carries the model's name, not "Duo 230V Plus", which the question on the load page
    // uses for the board.
    EXPECT_EQ(entry.controlBoardModel().name(), "Duo 230V");
    EXPECT_EQ(entry.firmwareVersion(), "1.5");
    EXPECT_EQ(entry.address(), "Via Garibaldi 7, Verona");
}

// The last argument names the runs by their link. Such names have to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothLinks, ConfigurationSaveOverEachLink,
                         ::testing::Values(ConnectionType::bluetooth, ConnectionType::internet),
                         [](const auto &info) { return info.param == ConnectionType::bluetooth ? "Bluetooth" : "Cloud"; });

} // namespace
