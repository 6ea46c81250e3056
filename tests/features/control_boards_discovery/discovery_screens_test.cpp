// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The board discovery and connection screens in the running application:
// the Bluetooth scan and its result list, the cloud gateway list, and the
// board-password gate in front of the summary.
#include "features/board_screen_test.h"
#include "kit/paged_list_model.h"
#include "platform/connectivity/connectivity_checker.h"
#include "services/bluetooth_service/bluetooth_service.h"
#include "support/gate.h"

#include <QTest>
#include <QUrlQuery>

namespace {

// These are the prefixes of the item names on the three pages; a row is found as prefix, ".row."
// and the device's id.
const QString kScan = QStringLiteral("controlBoardsDiscoveryBluetooth");
const QString kFound = QStringLiteral("controlBoardsDiscoveryBluetoothCompleted");
const QString kGateways = QStringLiteral("controlBoardsDiscoveryInternet");

class DiscoveryScreens : public BoardScreenTest {
protected:
    // Used for checks of presence, so the order here says nothing about the order on the screen.
    const QStringList allBoards{SandboxWorld::kGateBoard, SandboxWorld::kDoorBoard, SandboxWorld::kMemoryOnlyBoard,
                                SandboxWorld::kSecondGateBoard};

    // The home page stays underneath the scan page, which the tests that go back rely on.
    void openScan()
    {
        signInToHome();
        ASSERT_TRUE(app->click("home.bluetooth"));
        ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsDiscoveryBluetoothRoute"}));
    }
    // True once each of `ids` has a visible row. Rows beyond those go unnoticed, so a test that
    // needs an exact list checks the count as well.
    bool waitForRows(const QString &screen, const QStringList &ids)
    {
        return app->waitUntil([&] {
            return std::all_of(ids.begin(), ids.end(), [&](const QString &id) { return visible(screen + ".row." + id); });
        });
    }
    /// The paged list of `screen` has asked for every page it will ask for
    /// (its last page came), and shows exactly the rows of `ids`.
    bool waitForAllPages(const QString &screen, const QStringList &ids)
    {
        return app->waitUntil([&] {
            QQuickItem *list = app->find(screen + ".list");
            // Looked up again on every poll, because neither the list nor its model need exist yet
            // when the wait begins.
            auto *model = list ? list->property("pagedModel").value<PagedListModel *>() : nullptr;
            if (!model || (model->status() != PagedListModel::Completed && model->status() != PagedListModel::Empty))
                return false;
            // The equal row count rules out extra rows, such as those of an earlier search that
            // are still on show.
            return model->rowCount() == ids.size()
                && std::all_of(ids.begin(), ids.end(), [&](const QString &id) { return visible(screen + ".row." + id); });
        });
    }
    // Reads the service and not the page, so the answer also holds after the scan page has gone.
    [[nodiscard]] bool scanning() const { return service<BluetoothService>().scanResultStream().isScanning(); }
    /// The queries of the requests for the gateway list, in order.
    [[nodiscard]] QList<QUrlQuery> gatewayRequests() const
    {
        QList<QUrlQuery> out;
        for (const RecordedRequest &r : world.backend.requests())
            if (r.path == QLatin1String("/gateways"))
                out.append(r.query);
        return out;
    }
    /// Relay requests that carried `id`.
    [[nodiscard]] int relayRequestsFor(const QString &id) const
    {
        int n = 0;
        for (const RecordedRequest &r : world.backend.requests())
            n += r.path.startsWith(QLatin1String("/mqtt-handler/")) && r.body.contains(id.toUtf8());
        return n;
    }
};

TEST_F(DiscoveryScreens, TheScanListsEachBoardAndGivesWayToTheResultWhenIdle)
{
    openScan();
    ASSERT_TRUE(waitForRows(kScan, allBoards));
    auto *list = app->find(kScan + ".devices");
    ASSERT_NE(list, nullptr);
    // The rows were only checked for presence so far; a count of 4 shows that no board has a
    // second row.
    EXPECT_EQ(list->property("count").toInt(), 4) << "each board once";
    const QStringList texts = app->visibleTexts();
    // The two gate boards of one model are told apart by their addresses.
    EXPECT_TRUE(texts.contains("Duo 230V · " + SandboxWorld::kGateBoard)) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Duo 230V · " + SandboxWorld::kSecondGateBoard));
    EXPECT_TRUE(texts.contains("Uno 24V")) << "a board like no other shows its model alone";
    EXPECT_TRUE(texts.contains("-")) << "the memory alone has no model";
    EXPECT_TRUE(texts.contains(t("features.control_boards_discovery.presentation.screens.bluetooth.caption")));

    // The last find restarted the idle time of 10 s: 9 s are not enough to end the scan, and the
    // tenth second does.
    pass(9s);
    EXPECT_EQ(app->currentRoute(), "ControlBoardsDiscoveryBluetoothRoute") << "still listening";
    pass(1s);
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsDiscoveryBluetoothCompletedRoute"}));
    EXPECT_TRUE(waitForRows(kFound, allBoards));
    EXPECT_FALSE(visible(kFound + ".empty"));
    // Waited for, since the scan ends through events after the page has already been replaced.
    EXPECT_TRUE(app->waitUntil([&] { return !scanning(); })) << "the scan stopped with its screen";

    // Scan again.
    ASSERT_TRUE(app->click(kFound + ".scanAgain"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsDiscoveryBluetoothRoute"}));
    EXPECT_TRUE(waitForRows(kScan, allBoards));
}

// The board models are not synchronised (the start-up synchronisation
// failed, the user went on): the three boards with a board are left out, and
// both scan pages say why and lead to the synchronisation.
TEST_F(DiscoveryScreens, BoardsOfModelsNotSynchronisedAreToldOfAndLeadToTheSynchronisation)
{
    // The model request fails with status 500 during the synchronisation after sign-in, which
    // brings up the page with the button to go on regardless.
    world.backend.setFault("GET", "/control-board-models", {.status = 500});
    ASSERT_TRUE(app->signIn());
    ASSERT_TRUE(app->click("sync.failed.continue"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    ASSERT_TRUE(app->click("home.bluetooth"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsDiscoveryBluetoothRoute"}));
    // The memory alone needs no stored model, so it is the one device that can still be listed.
    ASSERT_TRUE(waitForRows(kScan, {SandboxWorld::kMemoryOnlyBoard}));
    ASSERT_TRUE(app->waitUntil([&] { return visible(kScan + ".unknownModels"); }));
    EXPECT_TRUE(visible(kScan + ".unknownModels.synchronise"));
    // The boards are visited separately, so the notice can already be visible with a smaller
    // number; the count is polled until it reaches 3.
    ASSERT_TRUE(app->waitUntil([&] {
        return app->find(kScan + ".unknownModels")->property("count").toInt() == 3;
    })) << "the gate, door and second gate boards";

    pass(10s);
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsDiscoveryBluetoothCompletedRoute"}));
    ASSERT_TRUE(visible(kFound + ".unknownModels"));
    // The result page does no scan of its own: the number has to come over with the route, like
    // the list.
    EXPECT_EQ(app->find(kFound + ".unknownModels")->property("count").toInt(), 3);

    // Its button synchronises (the start-up page takes the stack), then home.
    world.backend.clearFaults();
    ASSERT_TRUE(app->click(kFound + ".unknownModels.synchronise"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    // One request was the failed one after sign-in, and at least one more must come from the
    // button.
    EXPECT_GE(requests("GET", "/control-board-models"), 2);
    ASSERT_TRUE(app->click("home.bluetooth"));
    ASSERT_TRUE(waitForRows(kScan, allBoards)) << "every board, once the models are here";
    EXPECT_FALSE(visible(kScan + ".unknownModels"));
}

// Offline, the synchronisation cannot bring the models: pressing "Synchronise
// now" used to end on the home screen with nothing said and the scan gone.
// Both pages say there is no connection and keep what they show.
TEST_F(DiscoveryScreens, SynchroniseNowWhileOfflineSaysSoAndKeepsTheScan)
{
    const QString offline = t("features.control_boards_discovery.presentation.widgets.unknown_models_notice.offline");
    world.backend.setFault("GET", "/control-board-models", {.status = 500});
    ASSERT_TRUE(app->signIn());
    ASSERT_TRUE(app->click("sync.failed.continue"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    // With the fault gone the backend would answer, so from here on the missing connection is the
    // only reason why the models cannot be fetched.
    world.backend.clearFaults();
    app->connectivity().kinds = {ConnectivityKind::none};
    // The number of model requests so far. It must be unchanged after both presses made offline,
    // and higher after the press made online.
    const int synchronised = requests("GET", "/control-board-models");
    ASSERT_TRUE(app->click("home.bluetooth"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsDiscoveryBluetoothRoute"}));
    ASSERT_TRUE(waitForRows(kScan, {SandboxWorld::kMemoryOnlyBoard}));
    ASSERT_TRUE(app->waitUntil([&] {
        // The notice does not exist until a board of a model not stored has been met, so its
        // presence is tested before its property is read.
        QQuickItem *notice = app->find(kScan + ".unknownModels");
        return notice && notice->property("count").toInt() == 3;
    }));

    // While scanning: the scan goes on.
    ASSERT_TRUE(app->click(kScan + ".unknownModels.synchronise"));
    ASSERT_TRUE(app->waitForToast(offline)) << app->toasts().join(" | ").toStdString();
    EXPECT_EQ(app->toasts(), QStringList{"warning: " + offline});
    // Gives a navigation started by the press time to show, since the stack is expected to be
    // unchanged and would look so too early.
    app->settle();
    EXPECT_EQ(app->stackNames(), (QStringList{"HomeRoute", "ControlBoardsDiscoveryBluetoothRoute"}));
    EXPECT_TRUE(scanning());
    EXPECT_TRUE(visible(kScan + ".row." + SandboxWorld::kMemoryOnlyBoard));
    // The result page shows the same message, so the first toast must be gone or the next wait
    // would be met by it.
    app->dismissToasts();

    // On the result: the list and the notice stay.
    pass(10s);
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsDiscoveryBluetoothCompletedRoute"}));
    ASSERT_TRUE(app->click(kFound + ".unknownModels.synchronise"));
    ASSERT_TRUE(app->waitForToast(offline));
    app->settle();
    EXPECT_EQ(app->stackNames(), (QStringList{"HomeRoute", "ControlBoardsDiscoveryBluetoothCompletedRoute"}));
    EXPECT_TRUE(waitForRows(kFound, {SandboxWorld::kMemoryOnlyBoard}));
    EXPECT_EQ(app->find(kFound + ".unknownModels")->property("count").toInt(), 3);
    EXPECT_EQ(requests("GET", "/control-board-models"), synchronised) << "nothing was tried";
    app->dismissToasts();

    // Online again, the same button synchronises.
    app->connectivity().kinds = {ConnectivityKind::wifi};
    ASSERT_TRUE(app->click(kFound + ".unknownModels.synchronise"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    EXPECT_GT(requests("GET", "/control-board-models"), synchronised);
    EXPECT_TRUE(app->toasts().isEmpty());
}

TEST_F(DiscoveryScreens, ATapOpensTheBoardItsRowShowedWhileTheListFills)
{
    // The gate board is listed first; the other boards are found only later.
    Gate others;
    // One gate holds back all three boards: each visit stops at the read of eeType until
    // others.open(), which leaves the gate board alone in the list for as long as the test needs.
    for (SimulatedBoard *b : {world.doorBoard, world.memoryOnlyBoard, world.secondGateBoard})
        b->holdNextRead(QStringLiteral("eeType"), others.future());
    openScan();
    ASSERT_TRUE(waitForRows(kScan, {SandboxWorld::kGateBoard}));
    QQuickItem *gateRow = app->find(kScan + ".row." + SandboxWorld::kGateBoard);
    ASSERT_NE(gateRow, nullptr);
    // The position is taken only after the layout has come to rest; a row still moving into place
    // would give a point that is no longer right.
    app->settleLayout();
    // The middle of the row in window coordinates, kept as a plain point so that it does not
    // follow the row if the row moves.
    const QPointF aimedAt = gateRow->mapToScene(QPointF(gateRow->width() / 2, gateRow->height() / 2));

    others.open();
    ASSERT_TRUE(waitForRows(kScan, allBoards));
    app->settleLayout();
    EXPECT_EQ(gateRow->mapToScene(QPointF(gateRow->width() / 2, gateRow->height() / 2)), aimedAt)
        << "a row stays where it was while boards are added";

    // The tap where the gate board's row was shown opens the gate board, behind its password.
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, aimedAt.toPoint());
    ASSERT_TRUE(app->waitForRoute("ControlBoardsConnectionRoute"));
    EXPECT_TRUE(app->waitForItem("pinInput")) << "the gate board holds a password";
}

TEST_F(DiscoveryScreens, AScanThatFindsNothingShowsTheEmptyResult)
{
    for (SimulatedBoard *board : {world.gateBoard, world.doorBoard, world.memoryOnlyBoard, world.secondGateBoard})
        board->advertising = false;
    openScan();
    // As the time is moved by hand, the scan must be running first, or the 10 s could be spent
    // before the idle time has begun.
    ASSERT_TRUE(app->waitUntil([&] { return scanning(); }));
    pass(10s);
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsDiscoveryBluetoothCompletedRoute"}));
    EXPECT_TRUE(visible(kFound + ".empty"));
    EXPECT_TRUE(app->visibleTexts().contains(
        t("features.control_boards_discovery.presentation.screens.bluetooth_completed.list.no_items_found")));
}

TEST_F(DiscoveryScreens, AScanErrorShowsTheRetryPanelWhileTheScanGoesOn)
{
    // One board is kept out of range so that something is left to be found after the error.
    world.secondGateBoard->advertising = false;
    openScan();
    ASSERT_TRUE(waitForRows(kScan, {SandboxWorld::kGateBoard}));
    world.central->emitScanError(clientError(22, QStringLiteral("scan interrupted")));
    ASSERT_TRUE(app->waitUntil([&] { return visible(kScan + ".retry"); }));
    EXPECT_EQ(app->find(kScan + ".retry")->property("text").toString(), t("failures.bluetooth_operation"));
    EXPECT_TRUE(scanning());

    // A board found after the error is still taken; the idle end shows them all.
    pass(9s); // the error started the idle time again
    world.secondGateBoard->advertising = true;
    ASSERT_TRUE(app->waitUntil([&] { return world.secondGateBoard->disconnects > 0; })) << "visited by the scan";
    // The disconnect shows that the visit is over, not that the page has taken the board. Moving
    // the clock now could complete the idle time, already 9 s old, and end the scan without it.
    TestEnv::drainEvents();
    pass(10s);
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsDiscoveryBluetoothCompletedRoute"}));
    EXPECT_TRUE(waitForRows(kFound, allBoards));
}

TEST_F(DiscoveryScreens, TheRetryPanelScansAgainAndLeavingStopsTheScan)
{
    openScan();
    world.central->emitScanError(clientError(22, QStringLiteral("scan interrupted")));
    ASSERT_TRUE(app->waitUntil([&] { return visible(kScan + ".retry"); }));
    ASSERT_TRUE(app->click("retryButton"));
    // The panel must go with the retry itself, because the new scan is no longer in the failed
    // state.
    ASSERT_TRUE(app->waitUntil([&] { return !visible(kScan + ".retry"); }));
    EXPECT_TRUE(waitForRows(kScan, allBoards));

    app->router().back();
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    EXPECT_TRUE(app->waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the page goes
        return !scanning();
    }));
}

TEST_F(DiscoveryScreens, TheGatewayListPagesAndSearchesAfterTheTypingStops)
{
    signInToHome();
    ASSERT_TRUE(app->click("home.internet"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsDiscoveryInternetRoute"}));
    // Waits for the last page and not just for the rows, so that no late page request of the plain
    // list is counted among those of the search below.
    ASSERT_TRUE(waitForAllPages(kGateways, {SandboxWorld::kGateGateway, SandboxWorld::kDoorGateway}));
    const QList<QUrlQuery> pages = gatewayRequests();
    ASSERT_FALSE(pages.isEmpty());
    // The offset counts pages and not rows: the first request asks for 0, the second for 1.
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i].queryItemValue("offset"), QString::number(i));
    EXPECT_TRUE(app->visibleTexts().contains(
        t("features.control_boards_discovery.presentation.screens.internet.list.board_id") + "{boardId=12.2}"))
        << "the registered model's board ID, labelled";
    // contains() on a string list matches whole entries, so the labelled text checked above does
    // not count as the bare figure.
    EXPECT_FALSE(app->visibleTexts().contains("12.2")) << "no bare figure";

    ASSERT_TRUE(app->type(kGateways + ".search", "0002 "));
    // The search waits for 500 ms without typing: after 499 ms no request has been added, and 1 ms
    // later it is sent.
    pass(499ms);
    EXPECT_EQ(gatewayRequests().size(), pages.size()) << "still typing";
    pass(1ms);
    ASSERT_TRUE(waitForAllPages(kGateways, {SandboxWorld::kDoorGateway}));
    // Leaves out the requests made before the typing, so what remains belongs to the search.
    const QList<QUrlQuery> searched = gatewayRequests().mid(pages.size());
    ASSERT_FALSE(searched.isEmpty());
    for (int i = 0; i < searched.size(); ++i) {
        EXPECT_EQ(searched[i].queryItemValue("search"), "0002") << "one search for the whole text, trimmed";
        EXPECT_EQ(searched[i].queryItemValue("offset"), QString::number(i)) << "from the first page";
    }

    // Finishing the entry searches at once.
    ASSERT_TRUE(app->type(kGateways + ".search", "nothing"));
    // No time is passed after the key, so the result can appear only if Return starts the search
    // without waiting for the typing delay.
    QTest::keyClick(app->window(), Qt::Key_Return);
    ASSERT_TRUE(app->waitUntil([&] { return visible("emptyText"); }));
    EXPECT_TRUE(app->visibleTexts().contains(t("features.control_boards_discovery.presentation.screens.internet.list.no_items_found")));
    // Goes well past the 500 ms of typing delay, so a delayed search still pending would have been
    // sent by now; the last request must still be for the whole text.
    pass(1s);
    EXPECT_EQ(gatewayRequests().last().queryItemValue("search"), "nothing");
}

TEST_F(DiscoveryScreens, AGatewayOpensItsGateOverTheListAndThenTheSummary)
{
    signInToHome();
    ASSERT_TRUE(app->click("home.internet"));
    ASSERT_TRUE(waitForRows(kGateways, {SandboxWorld::kDoorGateway}));
    ASSERT_TRUE(app->click(kGateways + ".row." + SandboxWorld::kDoorGateway));
    // No board password on the door board: the gate lets the user through.
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsDiscoveryInternetRoute", "ControlBoardsConfigurationSummaryRoute"}));
    ASSERT_TRUE(app->waitUntil([&] { return app->visibleTexts().contains("Uno 24V"); }));
    app->router().back();
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsDiscoveryInternetRoute"}));
}

TEST_F(DiscoveryScreens, TwoQuickTapsOpenOneGatewayAndASilentOneOpensNothing)
{
    world.relay.silentWait = 400ms; // the relay gives up on a silent board after this
    // One silent answer is scripted, which the first tap uses up. The tap at the end of the test
    // therefore gets an ordinary answer and can open its board.
    world.relay.script("get_EEpromRC", {RelayScript::silent()});
    signInToHome();
    ASSERT_TRUE(app->click("home.internet"));
    ASSERT_TRUE(waitForRows(kGateways, {SandboxWorld::kGateGateway, SandboxWorld::kDoorGateway}));
    ASSERT_TRUE(app->click(kGateways + ".row." + SandboxWorld::kGateGateway));
    // Made while the first gateway is still being read. The rows are not blocked by the test in
    // any way, so ignoring the tap is up to the page.
    ASSERT_TRUE(app->click(kGateways + ".row." + SandboxWorld::kDoorGateway));
    ASSERT_TRUE(app->waitUntil([&] { return visible("pickProgress"); })) << "the first gateway's spinner";
    // Waiting for the spinner first to appear and then to go marks the end of the first pick; a
    // wait for its absence alone could be met before it was ever shown.
    ASSERT_TRUE(app->waitUntil([&] { return !visible("pickProgress"); }));
    TestEnv::drainEvents();
    EXPECT_EQ(app->stackNames(), (QStringList{"HomeRoute", "ControlBoardsDiscoveryInternetRoute"}));
    // The unchanged stack would not reveal a second read that came to nothing, so the relay's
    // requests are searched for the door gateway's id too.
    EXPECT_EQ(relayRequestsFor(SandboxWorld::kDoorGateway), 0) << "the second tap was ignored";
    EXPECT_TRUE(app->toasts().isEmpty()) << "no message";

    // Once it has ended, another tap is taken.
    ASSERT_TRUE(app->click(kGateways + ".row." + SandboxWorld::kDoorGateway));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsConfigurationSummaryRoute"));
}

// --- the board-password gate ---------------------------------------------------------------------

class ConnectionScreen : public BoardScreenTest {
protected:
    /// The gate in front of the sandbox's gate board (board password A1B2C3) on `link`.
    void openGate(ConnectionType link)
    {
        signInToHome();
        // Over Bluetooth the board is addressed by its own id, over the internet by the id of its
        // gateway; both lead to the same simulated board and password.
        const QString deviceId = link == ConnectionType::bluetooth ? SandboxWorld::kGateBoard : SandboxWorld::kGateGateway;
        // These are the arguments for the page behind the gate. They are handed to the gate's
        // route, which opens the summary with them once the user is through.
        const QVariantMap summary = BoardRoutes::summaryArgs(infoOf(*world.gateBoard), storedModel("12.2"), link,
                                                             deviceId, Eeprom(DeviceBytes{1, 0, 0}));
        app->go("ControlBoardsConnectionRoute",
                BoardRoutes::connectionArgs(link, deviceId, QStringLiteral("Duo 230V"), true, summary));
        ASSERT_TRUE(app->waitForRoute("ControlBoardsConnectionRoute"));
    }
    const QString password = QString::fromLatin1(SandboxWorld::kGateBoardPassword);
};

TEST_F(ConnectionScreen, TheBoardPasswordIsAskedAndComparedOutsideQml)
{
    for (ConnectionType link : {ConnectionType::bluetooth, ConnectionType::internet}) {
        SCOPED_TRACE(Enums::name(link).toStdString());
        openGate(link);
        ASSERT_TRUE(app->waitForItem("pinInput"));
        EXPECT_TRUE(app->visibleTexts().contains(t("features.control_boards_connection.presentation.widgets.connection_body.title")));
        // Searches the running interface for any object holding the password. The comparison is
        // made in C++, so the sheet can refuse a code without being told the right one.
        EXPECT_EQ(holdersOf(password), QStringList{}) << "the board password is no QML property";

        app->type("pinInput", "A1B2C");
        // The counter-check for the searches that expect nothing: if the search could not find
        // text that is surely there, their empty results would prove nothing.
        EXPECT_FALSE(holdersOf("A1B2C").isEmpty()) << "the search does see what the user typed";
        // Differs from A1B2C3 in the last character only. The sixth character starts the
        // comparison by itself, as no button is pressed here.
        app->type("pinInput", "A1B2C4");
        ASSERT_TRUE(app->waitUntil([&] { return visible("sheetError"); }));
        EXPECT_EQ(textOf("sheetError"), t("core.presentation.widgets.password_bottom_sheet.board_password.error"));
        EXPECT_EQ(holdersOf("A1B2C4"), QStringList{}) << "a refused entry is cleared";
        EXPECT_EQ(app->currentRoute(), "ControlBoardsConnectionRoute");

        app->type("pinInput", password);
        ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsConfigurationSummaryRoute"}));
        EXPECT_EQ(holdersOf(password), QStringList{}) << "nor after the gate";
        // Back to the home page, so that the second link starts from the same stack as the first.
        app->router().back();
        ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    }
}

TEST_F(ConnectionScreen, ThePinSheetTakesTypingAndBackspaceFromTheKeyboard)
{
    openGate(ConnectionType::bluetooth);
    ASSERT_TRUE(app->waitForItem("pinInput"));
    const auto entered = [&] { return app->find("pinInput")->property("text").toString(); };
    const auto keys = [&](const char *text) {
        // The keys go to the window and not to the input item, so they arrive only if the sheet
        // really has the keyboard focus.
        for (const char *c = text; *c; ++c)
            QTest::keyClick(app->window(), *c);
    };
    // The sheet has the keyboard when it opens: keys fill the cells in turn.
    keys("A1B2C4");
    ASSERT_TRUE(app->waitUntil([&] { return visible("sheetError"); }));
    // A refused code empties the cells and keeps the keyboard: typing starts
    // again at the first cell, and Backspace takes characters back across them.
    EXPECT_EQ(entered(), "");
    // A1B9 less two characters is A1, and B2C3 added to it gives A1B2C3, the right password. The
    // wrong 9 is typed so that Backspace has something to correct.
    keys("A1B9");
    EXPECT_EQ(entered(), "A1B9");
    app->press(Qt::Key_Backspace);
    app->press(Qt::Key_Backspace);
    EXPECT_EQ(entered(), "A1");
    // If Left moved the cursor between A and 1, the next keys would make AB2C31 and the code would
    // be refused.
    app->press(Qt::Key_Left); // the cursor stays at the end
    keys("B2C3");
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsConfigurationSummaryRoute"}));
}

TEST_F(ConnectionScreen, ClosingTheSheetShowsTheFailureAndARetryAsksAgain)
{
    openGate(ConnectionType::bluetooth);
    ASSERT_TRUE(app->waitForItem("pinInput"));
    QTest::keyClick(app->window(), Qt::Key_Escape);
    ASSERT_TRUE(app->waitUntil([&] { return visible("controlBoardsConnection.retry"); }));
    EXPECT_EQ(textOf("controlBoardsConnection.retry"), t("failures.password_verification"));
    EXPECT_TRUE(backShown()) << "the way back is open on the failure";
    // The sheet's input is gone altogether, so the wait for it after the retry can be met only by
    // a newly opened sheet.
    EXPECT_EQ(app->find("pinInput"), nullptr);

    // The reads made so far are counted in the board's own log, because the sheet opening again
    // would not by itself show that the password was fetched anew.
    const int reads = int(std::count(world.gateBoard->log.begin(), world.gateBoard->log.end(), QStringLiteral("read cbPassword")));
    ASSERT_TRUE(app->click("retryButton"));
    ASSERT_TRUE(app->waitForItem("pinInput"));
    EXPECT_GT(std::count(world.gateBoard->log.begin(), world.gateBoard->log.end(), QStringLiteral("read cbPassword")), reads)
        << "the password is read again";
}

TEST_F(ConnectionScreen, TheBackControlIsHiddenOnlyWhileConnecting)
{
    // Holds back the relay's answer to get_password, which keeps the page connecting until
    // answer.open(). The relay serves the internet link, hence the choice of link here.
    Gate answer;
    world.relay.script("get_password", {RelayScript::heldUntil(answer.future())});
    openGate(ConnectionType::internet);
    // Checked while the answer is held, so the page cannot have moved on to the sheet in the
    // meantime.
    EXPECT_FALSE(backShown());
    answer.open();
    ASSERT_TRUE(app->waitForItem("pinInput"));
    EXPECT_TRUE(backShown()) << "shown while the sheet asks";
}

} // namespace
