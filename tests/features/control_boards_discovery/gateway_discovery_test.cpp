// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/board_workflow_fixture.h"
#include "features/control_boards_discovery/presentation/cubit/internet_discovery_cubit.h"

#include "kit/kit_clock.h"
#include "kit/kit_test_support.h"

namespace {

/// The cloud gateway list over the test backend, with gateways whose relay
/// reaches simulated boards; the search delay driven by hand.
class GatewayDiscoveryTest : public BoardWorkflowTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, then the model and the controller are made. `duo` has to
        // exist before `addGateways` is called, because it is put into each gateway added.
        BoardWorkflowTest::SetUp();
        duo = DataBackend::model(QStringLiteral("mdl-12.2"), QStringLiteral("12.2"), QStringLiteral("Duo"));
        controller = std::make_unique<InternetDiscoveryCubit>(clock);
        // The controller is also the context object, so the connection ends with it. A test that
        // replaces the controller has to connect again, or `opened` stays empty whatever the pick
        // does.
        QObject::connect(controller.get(), &InternetDiscoveryCubit::navigate, controller.get(),
                         [this](const QString &route, const QVariantMap &args) {
                             EXPECT_EQ(route, "ControlBoardsConnectionRoute");
                             opened.append(args);
                         });
    }

    void addGateways(const QStringList &ids)
    {
        // The last argument grows with the list: on an empty backend the first gateway gets 900,
        // the next 901. The document ID ("doc-gw-1") differs from the gateway ID ("gw-1"), so a
        // mix-up of the two shows in the tests.
        for (const QString &id : ids)
            data.gateways.append(DataBackend::gateway(QStringLiteral("doc-") + id, id, duo, 900 + data.gateways.size()));
    }
    /// The query of each request for the gateway list, in order.
    QList<QUrlQuery> listRequests() const
    {
        QList<QUrlQuery> out;
        for (const RecordedRequest &r : harness.backend.requests())
            if (r.path == QLatin1String("/gateways"))
                out.append(r.query);
        return out;
    }
    // Counts from the start of the test, since the backend's record is not reset here. To count
    // for one step, take the difference between two calls.
    int relayRequests() const
    {
        int n = 0;
        for (const RecordedRequest &r : harness.backend.requests())
            n += r.path.startsWith(QLatin1String("/mqtt-handler/"));
        return n;
    }
    // Waits only for a load already under way: if the status is not a loading one, it returns at
    // once. A load that ended in an error also ends the wait, so callers check the status or the
    // rows themselves.
    bool waitForList()
    {
        return TestEnv::waitUntil([&] {
            const auto s = controller->list()->records()->status();
            return s != PagedListModel::FirstPageLoading && s != PagedListModel::NextPageLoading;
        });
    }
    /// Loads the list and picks the gateway `id`; waits until the pick has
    /// ended. `waits`: the pick waits for the relay (its row shows the spinner).
    void pick(const QString &id, bool waits = true)
    {
        controller->list()->start();
        ASSERT_TRUE(waitForList());
        // The row is looked up by ID, so tests need not know the list order. An ID that isn't
        // listed leaves -1 and stops the helper before `select` is called.
        const QVariantList items = controller->list()->records()->items();
        int row = -1;
        for (int i = 0; i < items.size(); ++i)
            if (items[i].value<GatewayRow>().gatewayId == id)
                row = i;
        ASSERT_GE(row, 0);
        controller->select(row);
        // `select` sets the selected ID before it returns, so this can be checked without waiting.
        // A pick refused outright may never show an ID, hence the flag.
        if (waits) {
            EXPECT_EQ(controller->selectedGatewayId(), id);
        }
        // An empty selected ID marks the end of a pick, whether it opened something or failed. A
        // failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return controller->selectedGatewayId().isEmpty(); }));
    }

    QJsonObject duo;
    ManualClock clock;
    // Declared after the clock it is built with, so it is destroyed before that clock.
    std::unique_ptr<InternetDiscoveryCubit> controller;
    // The arguments of each navigation, oldest first; its size is the number of times the gate was
    // opened.
    QList<QVariantMap> opened;
};

TEST_F(GatewayDiscoveryTest, PagesAreAskedByOffsetUntilAnEmptyPage)
{
    QStringList ids;
    // Gives "gw-00" to "gw-11": the number is padded to two digits.
    for (int i = 0; i < 12; ++i)
        ids.append(QStringLiteral("gw-%1").arg(i, 2, 10, QLatin1Char('0')));
    addGateways(ids);
    data.defaultPageSize = 5; // the backend's page when no limit is asked
    controller->list()->start();
    ASSERT_TRUE(waitForList());
    PagedListModel &list = *controller->list()->records();
    // Building the last row is what asks for the next page. With 12 gateways and pages of 5, the
    // pages hold 5, 5, 2 and 0 rows; the short third page does not end the list, only the empty
    // fourth one does.
    while (list.status() == PagedListModel::Ongoing) {
        list.itemBuilt(list.rowCount() - 1);
        ASSERT_TRUE(waitForList());
    }
    EXPECT_EQ(list.status(), PagedListModel::Completed);
    EXPECT_EQ(list.rowCount(), 12);
    const QList<QUrlQuery> requests = listRequests();
    ASSERT_EQ(requests.size(), 4);
    // The offset counts pages, not rows: 0, 1, 2, 3 rather than 0, 5, 10, 12.
    for (int i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].queryItemValue("offset"), QString::number(i));
        EXPECT_FALSE(requests[i].hasQueryItem("limit"));
    }
    const GatewayRow first = list.items().first().value<GatewayRow>();
    EXPECT_EQ(first.gatewayId, "gw-00");
    EXPECT_EQ(first.modelCode, "12.2");
}

// A row says what its figure is: the board ID of the model the gateway is
// registered with, or in words that there is none.
TEST_F(GatewayDiscoveryTest, ARowNamesTheBoardIdOfItsModel)
{
    ScopedMarkingTranslator keys;
    const QString list = QStringLiteral("T:features.control_boards_discovery.presentation.screens.internet.list.");
    // The second case has blanks around the code, which must be gone from the text shown.
    const struct {
        QString modelCode;
        QString expected;
    } cases[] = {
        {"12.2", list + "board_id{boardId=12.2}"},
        {" 14.1 ", list + "board_id{boardId=14.1}"},
        {"", list + "no_board_id"},
    };
    for (const auto &c : cases)
        EXPECT_EQ((GatewayRow{"gw-1", c.modelCode, "Duo"}.boardIdText()), c.expected) << c.modelCode.toStdString();
}

TEST_F(GatewayDiscoveryTest, TypingRefreshesOnce500msAfterTheLastChangeAndFinishingRefreshesAtOnce)
{
    addGateways({"gw-1", "gw-2", "other"});
    controller->list()->start();
    ASSERT_TRUE(waitForList());
    ASSERT_EQ(listRequests().size(), 1);

    // The second change restarts the delay. At the check below, 799 ms have passed since the first
    // change but only 499 since the last, so no request may have gone out; one more millisecond
    // makes it 500.
    controller->list()->setSearchText(QStringLiteral("g"));
    clock.advance(300ms);
    controller->list()->setSearchText(QStringLiteral(" gw-1 "));
    clock.advance(499ms);
    // Runs what is already queued, so that a refresh started too early would be seen by the checks
    // below.
    deliverQueued();
    EXPECT_EQ(controller->list()->records()->status(), PagedListModel::Ongoing) << "still typing";
    EXPECT_EQ(listRequests().size(), 1);
    clock.advance(1ms);
    ASSERT_TRUE(waitForList());
    ASSERT_EQ(listRequests().size(), 2);
    // The blanks typed around the ID are not sent.
    EXPECT_EQ(listRequests().last().queryItemValue("search"), "gw-1");
    EXPECT_EQ(controller->list()->records()->rowCount(), 1);

    controller->list()->setSearchText(QStringLiteral("gw"));
    controller->list()->submitSearch(); // the keyboard's done key
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(listRequests().size(), 3);
    // Twice the 500 ms delay: had the submit left the delay running, a fourth request would show
    // up here.
    clock.advance(1s);
    deliverQueued();
    EXPECT_EQ(controller->list()->records()->status(), PagedListModel::Ongoing) << "the pending delay was dropped";
    EXPECT_EQ(listRequests().size(), 3);
    EXPECT_EQ(controller->list()->records()->rowCount(), 2);
}

TEST_F(GatewayDiscoveryTest, TheEmptyListTextFollowsTheSearch)
{
    // A search of blanks alone counts as no search, so it gets the initial text.
    const std::pair<QString, QString> cases[] = {
        {"", "features.control_boards_discovery.presentation.screens.internet.list.initial"},
        {"   ", "features.control_boards_discovery.presentation.screens.internet.list.initial"},
        {"x", "features.control_boards_discovery.presentation.screens.internet.list.no_items_found"},
    };
    for (const auto &[search, key] : cases) {
        // The list is never started and the clock never moved: the key follows the typed text at
        // once, not the last request.
        controller->list()->setSearchText(search);
        EXPECT_EQ(controller->emptyTextKey(), key) << search.toStdString();
    }
}

TEST_F(GatewayDiscoveryTest, AGatewayWithABoardOpensTheGateAndThenItsSummaryWithTheRegisteredModel)
{
    // The block names a model nobody stored; the gateway is registered as a 12.2.
    board->statusBlock = SimulatedBoard::statusBlockFor(9, 9);
    // Byte 14 is read back below as trimmer 0 with the value 60, which works only if the block is
    // decoded with the 12.2 layout and not looked up by the 9.9 it names.
    board->statusBlock[14] = char(60); // the 12.2 layout's first trimmer
    addGateways({kGatewayId});
    pick(kGatewayId);

    ASSERT_EQ(opened.size(), 1);
    const QVariantMap args = opened.first();
    EXPECT_EQ(args.value("connectionType").value<ConnectionType>(), ConnectionType::internet);
    EXPECT_EQ(args.value("deviceId").toString(), kGatewayId);
    EXPECT_EQ(args.value("deviceName").toString(), "Duo");
    EXPECT_TRUE(args.value("isBoardConnected").toBool());
    // The order matters: the memory type is read first, and its answer decides whether the status
    // block is asked for at all.
    EXPECT_EQ(relay.delivered, (QStringList{"get_EEpromRC gw-12", "get_diagnostics gw-12"}));

    TestRouter router;
    router.open(QStringLiteral("ControlBoardsDiscoveryInternetRoute"), {});
    router.router.navigate(QStringLiteral("ControlBoardsConnectionRoute"), args); // pushed over the list
    router.settle();
    // Runs the callback carried in the gate's arguments, as if the connection had been made. The
    // summary then takes the gate's place, so the stack holds the list and the summary only.
    ASSERT_TRUE(BoardRoutes::runOnConnected(router.top().args->value("onConnected"), nullptr));
    router.settle();
    EXPECT_EQ(router.router.stackNames(),
              (QStringList{"ControlBoardsDiscoveryInternetRoute", "ControlBoardsConfigurationSummaryRoute"}));
    const RouteArgs &summary = *router.top().args;
    EXPECT_EQ(summary.value("connectionType").value<ConnectionType>(), ConnectionType::internet);
    const auto info = summary.value("boardInfo").value<ControlBoardInfo>();
    // The board ID still comes from the block, while the model passed along is the registered one.
    EXPECT_EQ(info.boardId, "9.9");
    EXPECT_EQ(info.trimmers.value(0), 60) << "decoded with the registered model's layout";
    EXPECT_EQ(summary.value("boardModel").value<std::shared_ptr<const ControlBoardModel>>()->externalCode(), "12.2");
}

TEST_F(GatewayDiscoveryTest, AMemoryOnlyGatewayOpensTheGateWithoutABoard)
{
    // This memory type ends the pick after one answer: the gate opens with no board, and
    // `get_diagnostics` is never sent.
    board->eeType = QByteArray::fromHex("080100");
    addGateways({kGatewayId});
    pick(kGatewayId);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_FALSE(opened.first().value("isBoardConnected").toBool());
    EXPECT_EQ(relay.delivered, QStringList{"get_EEpromRC gw-12"});
}

TEST_F(GatewayDiscoveryTest, AGatewayThatGivesNoUsableAnswerOpensNothing)
{
    // `relayRequests` is how far the pick gets: 1 if it ends at the memory type, 2 if it ends at
    // the status block, 0 if the ID is refused before anything is sent. A slash separates the
    // levels of an MQTT topic, so "gw/12" can't be one level.
    struct Case {
        const char *name;
        QString gatewayId;
        std::function<void()> arrange;
        int relayRequests;
        bool waits = true;
    };
    const Case cases[] = {
        {"relay never answers", kGatewayId, [&] { relay.script("get_EEpromRC", {RelayScript::silent()}); }, 1},
        {"status block refused", kGatewayId, [&] { relay.script("get_diagnostics", {RelayScript::fail(502)}); }, 2},
        {"memory-type block too short", kGatewayId,
         [&] { relay.script("get_EEpromRC", {RelayScript::patched({{"EEprom", QJsonArray{1}}})}); }, 1},
        {"an id that may not stand in a topic", QStringLiteral("gw/12"), [] {}, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with one gateway, a new controller and no recorded navigation, so
        // nothing carries over in the list.
        data.gateways.clear();
        addGateways({c.gatewayId});
        controller = std::make_unique<InternetDiscoveryCubit>(clock);
        opened.clear();
        QObject::connect(controller.get(), &InternetDiscoveryCubit::navigate, controller.get(),
                         [this](const QString &route, const QVariantMap &args) {
                             EXPECT_EQ(route, "ControlBoardsConnectionRoute");
                             opened.append(args);
                         });
        const int before = relayRequests();
        c.arrange();
        pick(c.gatewayId, c.waits);
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(relayRequests() - before, c.relayRequests);
    }
}

TEST_F(GatewayDiscoveryTest, TwoQuickTapsOpenOnlyTheFirstGateway)
{
    SimulatedBoard *second = central->addBoard(QStringLiteral("AA:BB:CC:00:00:02"));
    relay.attach(QStringLiteral("gw-13"), second);
    addGateways({kGatewayId, "gw-13"});
    // The delay keeps the first pick open while the second tap arrives.
    relay.script("get_EEpromRC", {RelayScript::delayed(30ms)});
    controller->list()->start();
    ASSERT_TRUE(waitForList());
    controller->select(0);
    controller->select(1);
    EXPECT_EQ(controller->selectedGatewayId(), kGatewayId);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return controller->selectedGatewayId().isEmpty(); }));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().value("deviceId").toString(), kGatewayId);
    // The ignored tap must not reach the relay either: each command so far has to end with the
    // first gateway's ID.
    for (const QString &line : relay.delivered)
        EXPECT_TRUE(line.endsWith(kGatewayId)) << line.toStdString();

    // Once the first has been opened, another tap is taken.
    controller->select(1);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened.last().value("deviceId").toString(), "gw-13");
}

TEST_F(GatewayDiscoveryTest, AListGoneDuringAPickOpensNothing)
{
    board->eeType = QByteArray::fromHex("080100"); // the pick ends with the first answer
    addGateways({kGatewayId});
    controller->list()->start();
    ASSERT_TRUE(waitForList());
    controller->select(0);
    // Destroys the controller while its request is still out; the answer then arrives with no one
    // to take it.
    controller.reset();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return relay.delivered.size() == 1; }));
    // The answer was sent before this second request: once that one is back,
    // the pick has met the list's absence.
    TestEnv::run(service<MqttService>().getEepromRc(kGatewayId));
    deliverQueued();
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace
