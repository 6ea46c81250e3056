// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/board_workflow_fixture.h"
#include "features/control_boards_configuration/presentation/bloc/board_configuration_orchestrator_bloc.h"
#include "features/control_boards_connection/presentation/bloc/connection_orchestrator_bloc.h"
#include "features/control_boards_discovery/presentation/bloc/discovered_devices_model.h"
#include "kit/paged_list_model.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace {

/// The board workflow's machines as the screens use them: declared in QML
/// with route arguments, driven through invokables, read through `state`.
class WorkflowQmlTest : public BoardWorkflowTest {
protected:
    // The engine is prepared after the base fixture. Its warnings are gathered rather than checked
    // on the spot, so a test runs on and is judged at tear-down.
    void SetUp() override
    {
        BoardWorkflowTest::SetUp();
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings.append(e.toString());
        });
    }
    // A binding error or an unknown property only warns in QML and leaves the C++ checks
    // untouched; this turns such a warning into a test failure.
    void TearDown() override { EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString(); }

    // Builds an object from inline QML and hands its ownership to the caller. The properties are
    // given at creation because `required` ones must have a value by then. On a compile or
    // creation error it records a non-fatal failure and returns null, so callers assert on the
    // result before using it.
    std::unique_ptr<QObject> create(const QByteArray &qml, const QVariantMap &properties)
    {
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport OrvApp\n" + qml, QUrl(QStringLiteral("file:///workflow/Test.qml")));
        std::unique_ptr<QObject> root(component.createWithInitialProperties(properties));
        if (!root)
            ADD_FAILURE() << component.errorString().toStdString();
        return root;
    }

    // Blocks until the lookup has finished, then moves the result into the shared, read-only form
    // that the route arguments and the device constructor take.
    std::shared_ptr<const ControlBoardModel> storedModel()
    {
        return std::make_shared<const ControlBoardModel>(
            TestEnv::run(service<ControlBoardModelService>().findOneByBoardId(QStringLiteral("12.2"))));
    }

    // A fixture member, so it outlives the objects a test creates, which are locals of the test
    // body.
    QQmlEngine engine;
    QStringList warnings;
};

TEST_F(WorkflowQmlTest, TheSummaryDeclaresTheOrchestratorFromItsRouteArguments)
{
    // The keys of this map have to match the names of the page's required properties below, or the
    // object can't be created. The internet link sends the machine's traffic through the relay
    // instead of Bluetooth.
    const QVariantMap summary = BoardRoutes::summaryArgs(ControlBoardInfo::fromHex(hexOf(board->statusBlock)),
                                                         storedModel(), ConnectionType::internet, kGatewayId, Eeprom());
    // The page passes its arguments on to the machine through bindings. Connections sits in a
    // property because QtObject has no default property to hold child objects. `shown` condenses
    // the read status to text: "initial" before any request, name, id and version after success,
    // and an empty string in the other states.
    auto root = create(R"(
        QtObject {
            id: page
            required property var boardInfo
            required property var boardModel
            required property var connectionType
            required property string deviceId
            property int writeReports: 0
            property BoardConfigurationOrchestratorBloc bloc: BoardConfigurationOrchestratorBloc {
                boardInfo: page.boardInfo; boardModel: page.boardModel
                connectionType: page.connectionType; deviceId: page.deviceId
            }
            property Connections reports: Connections {
                target: bloc
                function onWriteStatusChanged(status) { writeReports++ }
            }
            property string shown: bloc.state.readStatus === ScreenStatus.Success
                ? bloc.state.boardModelName + " " + bloc.state.boardId + " " + bloc.state.firmwareVersion
                : (bloc.state.readStatus === ScreenStatus.Initial ? "initial" : "")
            function write(password) { bloc.writePassword(password) }
        })",
                       summary);
    ASSERT_TRUE(root);
    auto *bloc = root->property("bloc").value<BoardConfigurationOrchestratorBloc *>();
    ASSERT_TRUE(bloc);
    // Creating the machine starts nothing: the read status is still Initial, while the board id is
    // already known from the arguments.
    EXPECT_EQ(root->property("shown").toString(), "initial");
    EXPECT_EQ(bloc->state().boardId, QStringLiteral("12.2"));
    EXPECT_FALSE(bloc->state().isBluetooth());

    // Called by name through the meta-object, as QML does, so the method has to be invokable and
    // not merely public.
    QMetaObject::invokeMethod(bloc, "requestConfiguration");
    // The text is the model name "Duo", the board id "12.2" and the firmware version "1.5", joined
    // by spaces.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return root->property("shown").toString() == "Duo 12.2 1.5"; }));
    EXPECT_EQ(relay.delivered.first(), "get_parameters gw-12");

    QMetaObject::invokeMethod(root.get(), "write", Q_ARG(QVariant, QStringLiteral("Ab12cd")));
    // The write is taken as finished at the second status change, so the password can be looked up
    // on the board right after.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return root->property("writeReports").toInt() == 2; }));
    EXPECT_EQ(board->boardPassword, "Ab12cd");
    // The creation values are fixed once the workflow runs.
    bloc->setDeviceId(QStringLiteral("other"));
    // The setter is called after the requests above, and the id from the route arguments has to
    // survive it.
    EXPECT_EQ(bloc->deviceId(), kGatewayId);
}

TEST_F(WorkflowQmlTest, RouteArgumentsCarryTheConnectedActionThroughQml)
{
    TestRouter router;
    // Carries board info and a stored model, from which the model builds the route arguments for
    // its row.
    const CustomBluetoothDevice device(kBoardId, QStringLiteral("Velmora"),
                                       ControlBoardInfo::fromHex(hexOf(board->statusBlock)), storedModel(),
                                       Eeprom(DeviceBytes{1, 0, 0}));
    // pick() keeps the arguments in `picked`, so the connected action is held in a QML variable
    // between the two calls. connected() later takes it out again and runs it, which shows that
    // the action survives the trip from C++ to QML and back.
    auto root = create(R"(
        QtObject {
            required property var deviceList
            property DiscoveredDevicesModel devices: DiscoveredDevicesModel { devices: deviceList }
            property ConnectionOrchestratorBloc gate: ConnectionOrchestratorBloc {}
            property var picked
            function pick(row) {
                picked = devices.connectionRouteArgs(row)
                return picked
            }
            // As the connection page does with its route argument.
            function connected() { return gate.runOnConnected(picked.onConnected, null) }
        })",
                       {{"deviceList", QVariantList{QVariant::fromValue(std::make_shared<const CustomBluetoothDevice>(device))}}});
    ASSERT_TRUE(root);
    // Gives the stack a page first, so that the connection page has something to replace.
    router.open(QStringLiteral("ControlBoardsDiscoveryBluetoothRoute"), {});
    QVariant picked;
    // Untyped QML functions take and return QVariant, so both the row and the result are wrapped;
    // a plain int argument would not match the signature.
    QMetaObject::invokeMethod(root.get(), "pick", Q_RETURN_ARG(QVariant, picked), Q_ARG(QVariant, 0));
    router.router.replaceWith(QStringLiteral("ControlBoardsConnectionRoute"), picked.toMap());
    router.settle();
    ASSERT_EQ(router.top().name, "ControlBoardsConnectionRoute");
    EXPECT_EQ(router.top().args->value("deviceName").toString(), "Duo");

    QVariant ran;
    QMetaObject::invokeMethod(root.get(), "connected", Q_RETURN_ARG(QVariant, ran));
    EXPECT_TRUE(ran.toBool());
    router.settle();
    // A single name shows that the action replaced the connection page. Had it pushed the summary,
    // the connection page would still be listed below it.
    EXPECT_EQ(router.router.stackNames(), QStringList{"ControlBoardsConfigurationSummaryRoute"});
    EXPECT_EQ(router.top().args->value("boardInfo").value<ControlBoardInfo>().boardId, "12.2");
}

} // namespace

namespace {

/// Each screen of the board discovery and connection, opened by its route's
/// page and given its route arguments, loads without a QML warning; without
/// a reachable board each ends in its failure view (the full screen tests
/// drive them through the router).
TEST_F(WorkflowQmlTest, TheDiscoveryAndConnectionScreensLoad)
{
    // Without an adapter the Bluetooth discovery can't scan and ends in its retry view, which the
    // wait below looks for.
    central->setAdapterState(BleAdapterState::off);
    const QVariantMap connection = BoardRoutes::connectionArgs(ConnectionType::internet, QStringLiteral("gw/12"),
                                                               QStringLiteral("Duo"), true, {});
    // Each route is paired with the initial properties its page is created with.
    const std::pair<QString, QVariantMap> screens[] = {
        {QStringLiteral("ControlBoardsDiscoveryBluetoothRoute"), {}},
        {QStringLiteral("ControlBoardsDiscoveryBluetoothCompletedRoute"), {{"devices", QVariantList{}}, {"unknownModels", 0}}},
        {QStringLiteral("ControlBoardsDiscoveryInternetRoute"), {}},
        {QStringLiteral("ControlBoardsConnectionRoute"), connection},
    };
    for (const auto &[route, args] : screens) {
        // The assertions are shared by all the screens; the trace adds the route to a failure
        // message.
        SCOPED_TRACE(route.toStdString());
        const QUrl url = AppRouter::pageUrl(route);
        ASSERT_FALSE(url.isEmpty());
        QQmlComponent component(&engine, url);
        std::unique_ptr<QObject> page(component.createWithInitialProperties(args));
        ASSERT_TRUE(page) << component.errorString().toStdString();
        // What counts as settled depends on the route. The completed page has nothing to wait for,
        // the internet discovery ends with an empty list, and the other two show the retry button.
        // An item that can't be found yet gives null, which counts as not settled and keeps the
        // wait going.
        ASSERT_TRUE(TestEnv::waitUntil([&] {
            if (route.endsWith("CompletedRoute"))
                return true;
            if (route.endsWith("InternetRoute")) { // no gateway on the backend
                auto *list = page->findChild<QObject *>(QStringLiteral("controlBoardsDiscoveryInternet.list"));
                return list && list->property("status").toInt() == PagedListModel::Empty;
            }
            auto *retry = page->findChild<QObject *>(QStringLiteral("retryButton"));
            return retry && retry->property("visible").toBool();
        })) << "the screen did not settle";
        // The page is destroyed and the queued events are run before the next pass, so nothing
        // left over from one screen reaches the next on the shared engine.
        page.reset();
        deliverQueued();
    }
}

} // namespace
