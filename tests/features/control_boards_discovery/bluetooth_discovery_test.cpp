// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/text_translator.h"
#include "support/model_checks.h"
#include "features/board_workflow_fixture.h"
#include "features/control_boards_discovery/presentation/bloc/bluetooth_discovery_bloc.h"
#include "features/control_boards_discovery/presentation/cubit/bluetooth_discovery_completed_cubit.h"
#include "support/page_routes.h"
#include "navigation/route_table.h"

#include "kit/custom_toast.h"
#include "kit/kit_clock.h"
#include "platform/connectivity/connectivity_checker.h"

#include <QCoreApplication>

#include <functional>
#include <utility>
#include <vector>

namespace {

using State = BluetoothDiscoveryState;

/// The discovery machine on the Bluetooth link to simulated boards, its idle
/// time driven by hand.
class BluetoothDiscoveryTest : public BoardWorkflowTest {
protected:
    // The machine measures its 10 s of idle time on `clock`, which moves only when a test advances
    // it, so the timing checks can be exact to the millisecond without any real waiting.
    void SetUp() override
    {
        BoardWorkflowTest::SetUp();
        bloc = std::make_unique<BluetoothDiscoveryBloc>(clock, 10s);
        QObject::connect(bloc.get(), &StateMachineBase::stateChanged, bloc.get(),
                         [this] { states.push_back(bloc->state()); });
        QObject::connect(bloc.get(), &StateMachineBase::failed, bloc.get(), [this] { ++failuresShown; });
    }
    void TearDown() override
    {
        // As the screen does: the machine goes once its listening has ended.
        if (bloc) {
            // release() gives up ownership, since disposeWhenIdle() makes the machine delete
            // itself once its handlers have ended. The QPointer turns null at that moment, which
            // is how the loop below knows it is gone.
            QPointer<StateMachineBase> machine(bloc.release());
            machine->disposeWhenIdle();
            EXPECT_TRUE(TestEnv::waitUntil([&] {
                // Qt holds back deferred deletions until control returns to a suitable event loop
                // level, which a test polling in a nested loop may not reach, so they are sent by
                // hand.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return machine.isNull();
            }));
        }
    }

    // The ids keep the order of the state's list, so comparing the result checks the order and
    // duplicates as well as the content.
    QStringList listed() const
    {
        QStringList ids;
        for (const auto &d : bloc->state().devices)
            ids.append(d.remoteId());
        return ids;
    }
    // Returns as soon as at least `count` devices are there; a test that must rule out extra ones
    // compares listed() afterwards.
    bool waitForDevices(int count)
    {
        return TestEnv::waitUntil([&] { return bloc->state().count() >= count; });
    }
    /// Lets the idle time pass and waits for what follows.
    void idle(std::chrono::milliseconds by)
    {
        clock.advance(by);
        deliverQueued();
    }
    // Asks the service rather than the machine, so a test sees whether the scan itself runs,
    // whatever the machine's state says.
    bool scanning() { return service<BluetoothService>().scanResultStream().isScanning(); }

    // Declared before the bloc that uses it, and therefore destroyed after it.
    ManualClock clock;
    std::unique_ptr<BluetoothDiscoveryBloc> bloc;
    std::vector<State> states;
    int failuresShown = 0;
};

TEST_F(BluetoothDiscoveryTest, ListsEachBoardOnceInTheOrderFoundUntilNothingArrivesForTheIdleTime)
{
    // Boards come into range one after the other (a quicker visit could
    // otherwise overtake a slower one: the list takes them as reported).
    SimulatedBoard *memoryOnly = central->addBoard(QStringLiteral("B"));
    // With this block the device reports no board, which is why its row is expected further down
    // with "-" for a model and HasBoardRole false.
    memoryOnly->eeType = QByteArray::fromHex("080100");
    memoryOnly->advertising = false;
    SimulatedBoard *late = central->addBoard(QStringLiteral("C"));
    late->advertising = false;

    RouteRecorder routes(*bloc);
    bloc->submit();
    EXPECT_EQ(bloc->state().status, ScreenStatus::Loading);
    ASSERT_TRUE(waitForDevices(1));
    memoryOnly->advertising = true;
    ASSERT_TRUE(waitForDevices(2));
    EXPECT_EQ(listed(), (QStringList{kBoardId, "B"}));

    idle(9s); // a device 9 s after the last one is still taken
    late->advertising = true;
    ASSERT_TRUE(waitForDevices(3));
    EXPECT_EQ(listed(), (QStringList{kBoardId, "B", "C"}));

    // A retry while listening: the same boards are reported again, listed once.
    bloc->submit();
    // A second disconnect means that the retry's visit to that board is over. Without this wait
    // the list could be compared before the repeated reports arrive, and the check would pass
    // without having tested anything.
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        return board->disconnects == 2 && memoryOnly->disconnects == 2 && late->disconnects == 2;
    }));
    deliverQueued();
    EXPECT_EQ(listed(), (QStringList{kBoardId, "B", "C"}));

    // The retry and the finds restarted the count: the clock already stood at 9 s, and it still
    // takes a full 10 s from here. At 9999 ms the machine listens, and 1 ms more ends it.
    idle(9999ms);
    EXPECT_EQ(bloc->state().status, ScreenStatus::Loading);
    EXPECT_TRUE(routes.steps().isEmpty()) << "the scanning page stays while it listens";
    idle(1ms);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return bloc->state().status == ScreenStatus::Success; }));
    EXPECT_EQ(bloc->state().count(), 3);
    // The list of everything found takes the page's place, with all three.
    ASSERT_EQ(routes.steps(), QStringList{"replace ControlBoardsDiscoveryBluetoothCompletedRoute"});
    EXPECT_EQ(routes.args().first().value("devices").toList().size(), 3);

    // What the list shows of each device.
    DiscoveredDevicesModel &model = *bloc->devices();
    ASSERT_EQ(model.rowCount(), 3);
    const auto role = [&](int row, int r) { return model.data(model.index(row), r); };
    // The first and the last are both a Duo called Velmora: their addresses tell them apart.
    EXPECT_EQ(role(0, DiscoveredDevicesModel::SubtitleRole).toString(), "Duo · " + QString(kBoardId));
    EXPECT_EQ(role(2, DiscoveredDevicesModel::SubtitleRole).toString(), "Duo · C");
    EXPECT_TRUE(role(0, DiscoveredDevicesModel::HasBoardRole).toBool());
    EXPECT_EQ(role(1, DiscoveredDevicesModel::SubtitleRole).toString(), "-");
    EXPECT_FALSE(role(1, DiscoveredDevicesModel::HasBoardRole).toBool());
    EXPECT_EQ(role(1, DiscoveredDevicesModel::NameRole).toString(), "Velmora");
}

// Boards whose models are not stored here (not synchronised yet) are not
// listed, but not in silence: the state counts them, each once, the page
// shows its notice, the completed list gets the number, and the notice's
// button leads to the synchronisation.
TEST_F(BluetoothDiscoveryTest, BoardsOfUnknownModelsAreCountedForTheNotice)
{
    SimulatedBoard *unknown = central->addBoard(QStringLiteral("U1"));
    unknown->statusBlock = SimulatedBoard::statusBlockFor(99, 9);
    SimulatedBoard *other = central->addBoard(QStringLiteral("U2"));
    other->statusBlock = SimulatedBoard::statusBlockFor(98, 1);
    RouteRecorder routes(*bloc);
    bloc->submit();
    // The visits may end in either order, so the wait covers both sides: the two boards of models
    // not stored are counted, and the fixture's own board is listed.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return bloc->state().unknownModels() == 2 && bloc->state().count() == 1; }));
    EXPECT_EQ(listed(), QStringList{kBoardId}) << "the board of the stored model is listed";
    EXPECT_TRUE(bloc->state().showsUnknownModelsNotice());
    EXPECT_EQ(states.front().unknownModels(), 0) << "no notice before the scan met such a board";

    // A retry meets them again: still two.
    bloc->submit();
    // Two boards visited twice make four reports. The count must stay at 2, so it goes by device
    // and not by report.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return unknown->disconnects == 2 && other->disconnects == 2; }));
    deliverQueued();
    EXPECT_EQ(bloc->state().unknownModels(), 2);

    idle(10s);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return bloc->state().status == ScreenStatus::Success; }));
    ASSERT_EQ(routes.steps(), QStringList{"replace ControlBoardsDiscoveryBluetoothCompletedRoute"});
    const QVariantMap completed = routes.args().first();
    EXPECT_EQ(completed.value("unknownModels").toInt(), 2);
    // The arguments must be ones the route table can build the page from; a key or type that does
    // not fit would otherwise show up only when the application navigates.
    EXPECT_NO_THROW(RouteTable::application().build(Routes::ControlBoardsDiscoveryBluetoothCompletedRoute, completed));

    BluetoothDiscoveryCompletedCubit list;
    RouteRecorder listRoutes(list);
    // The devices alone raise no notice on the completed page. The number travels as a route
    // argument of its own and is set separately.
    list.setDevices(completed.value("devices").toList());
    EXPECT_FALSE(list.showsUnknownModelsNotice());
    list.setUnknownModels(completed.value("unknownModels").toInt());
    EXPECT_TRUE(list.showsUnknownModelsNotice());

    // Offline, a synchronisation would bring nothing: the pages stay and a
    // warning says why. Online, the synchronisation takes the stack.
    auto connectivity = std::make_shared<FakeConnectivityChecker>();
    // Registered after both machines were made, and still expected to decide what they do: the
    // checker has to be looked up when synchronising, not kept from construction.
    harness.container->registerShared<ConnectivityChecker>(connectivity);
    ManualClock toastClock; // the toasts stay until cleared below
    harness.container->registerSingleton(std::make_unique<ToastClock>(ToastClock{toastClock}));
    connectivity->kinds = {ConnectivityKind::none};
    // The toasts live in one instance for the whole process, so any left by earlier work would
    // spoil the count of two expected below, one from each machine.
    CustomToast::instance().clear();
    list.synchronise();
    bloc->synchronise();
    ASSERT_TRUE(TestEnv::waitUntil([] { return CustomToast::instance().toasts().size() == 2; }));
    for (const CustomToast::Toast &toast : CustomToast::instance().toasts()) {
        EXPECT_EQ(toast.kind, CustomToast::Warning);
        EXPECT_EQ(toast.message, TextTranslator::current().tr(QStringLiteral(
                                     "features.control_boards_discovery.presentation.widgets.unknown_models_notice.offline")));
    }
    CustomToast::instance().clear();
    EXPECT_EQ(listRoutes.steps(), QStringList{});
    EXPECT_EQ(routes.steps().size(), 1);

    connectivity->kinds = {ConnectivityKind::wifi};
    list.synchronise();
    list.synchronise(); // a repeat: the page is on its way out
    bloc->synchronise();
    // The list's recorder started empty and gets one step. The scan's recorder already holds the
    // step to the completed page, so its synchronisation is the second.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return listRoutes.steps().size() == 1 && routes.steps().size() == 2; }))
        << listRoutes.steps().join(", ").toStdString() << " / " << routes.steps().join(", ").toStdString();
    // Gives a second navigation from the repeated call the chance to arrive, so that the exact
    // comparison below would catch it.
    deliverQueued();
    EXPECT_EQ(listRoutes.steps(), QStringList{"replaceAll SyncRoute"});
    EXPECT_EQ(routes.steps().last(), QStringLiteral("replaceAll SyncRoute"));
    EXPECT_TRUE(CustomToast::instance().toasts().isEmpty());
}

TEST_F(BluetoothDiscoveryTest, AScanThatFindsNothingEndsAfterTheIdleTimeWithAnEmptyList)
{
    board->advertising = false;
    RouteRecorder routes(*bloc);
    bloc->submit();
    // The clock is moved only once the scan runs. Advanced earlier, the 10 s could pass before the
    // machine has begun to count them, and the scan would then not end.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return scanning(); }));
    idle(10s);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return bloc->state().status == ScreenStatus::Success; }));
    EXPECT_EQ(bloc->completedRouteArgs().value("devices").toList().size(), 0);
    ASSERT_EQ(routes.steps(), QStringList{"replace ControlBoardsDiscoveryBluetoothCompletedRoute"});
    EXPECT_EQ(routes.args().first().value("devices").toList().size(), 0);
    EXPECT_EQ(bloc->runningHandlers(), 0);
}

TEST_F(BluetoothDiscoveryTest, AScanErrorIsShownOnceAndTheScanGoesOn)
{
    board->advertising = false;
    bloc->submit();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return scanning(); }));
    // 8 s before the error and 8 s after it make 16 s, more than the idle time of 10 s. The board
    // can still be found afterwards only because the error starts the count again.
    idle(8s);
    central->emitScanError(clientError(22, QStringLiteral("scan interrupted")));
    // Checked without waiting: the error must have reached the state by the time the emitting call
    // returns.
    ASSERT_EQ(bloc->state().status, ScreenStatus::Failure);
    EXPECT_EQ(failuresShown, 1);
    EXPECT_EQ(bloc->state().errorText(), TextTranslator::current().tr(QStringLiteral("failures.bluetooth_operation")));

    idle(8s); // the error restarted the idle time
    board->advertising = true;
    ASSERT_TRUE(waitForDevices(1)) << "devices found after the error are still listed";
    EXPECT_EQ(failuresShown, 1);
    idle(10s);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return bloc->state().status == ScreenStatus::Success; }));
    EXPECT_EQ(listed(), QStringList{kBoardId});
}

TEST_F(BluetoothDiscoveryTest, WithTheAdapterOffTheScanFailsAndARetryScansAgain)
{
    central->setAdapterState(BleAdapterState::off);
    // The service learns of the adapter's change through events, so a scan started before it has
    // noticed would not meet the case meant here.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !service<BluetoothService>().isBluetoothAvailable(); }));
    bloc->submit();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return bloc->runningHandlers() == 0; }));
    EXPECT_EQ(bloc->state().status, ScreenStatus::Failure);
    EXPECT_EQ(failuresShown, 1);
    // The failure's class is the general one for Bluetooth operations, and the particular reason
    // is found in its message.
    EXPECT_EQ(bloc->state().exception->className(), "BluetoothOperationFailure");
    EXPECT_TRUE(bloc->state().exception->message().contains("failures.bluetooth_not_available"));

    central->setAdapterState(BleAdapterState::on);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return service<BluetoothService>().isBluetoothAvailable(); }));
    bloc->submit();
    ASSERT_TRUE(waitForDevices(1));
    EXPECT_EQ(bloc->state().status, ScreenStatus::Loading);
}

TEST_F(BluetoothDiscoveryTest, LeavingTheScreenStopsTheScanAndTheListening)
{
    bloc->submit();
    ASSERT_TRUE(waitForDevices(1));
    ASSERT_TRUE(scanning());
    bloc->stop();
    EXPECT_TRUE(TestEnv::waitUntil([&] { return !scanning(); }));
    EXPECT_TRUE(TestEnv::waitUntil([&] { return bloc->runningHandlers() == 0; })) << "no wait for the idle time";
    // Nothing may stay scheduled on the clock: the idle timer has to be cancelled, not left to
    // fire for a screen that has been left.
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(BluetoothDiscoveryTest, LeavingRightAfterARetryStopsTheScanTheRetryStarted)
{
    bloc->submit();
    ASSERT_TRUE(waitForDevices(1));
    bloc->submit(); // the retry's scan is still starting when the user leaves
    bloc->stop();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return bloc->runningHandlers() == 0; }));
    // A scan start still in flight gets its chance to complete, so that a scan left running would
    // be seen by the check below.
    deliverQueued();
    EXPECT_FALSE(scanning());

    // A machine that goes leaves the scan of the one that followed it alone.
    auto next = std::make_unique<BluetoothDiscoveryBloc>(clock, 10s);
    bloc->submit(); // closed: nothing starts
    next->submit();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return scanning(); }));
    deliverQueued();
    EXPECT_TRUE(scanning());
    // TearDown() looks after `bloc` alone, so this second machine is stopped and waited for here,
    // before it goes out of scope.
    next->stop();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return next->runningHandlers() == 0 && !scanning(); }));
}

TEST_F(BluetoothDiscoveryTest, AMachineGoingAwayStopsTheScan)
{
    bloc->submit();
    ASSERT_TRUE(waitForDevices(1));
    // Destroys the machine directly, without stop() or disposeWhenIdle(), so ending the scan and
    // the idle timer is left to its destruction. TearDown() then finds no machine and skips its
    // part.
    bloc.reset();
    EXPECT_TRUE(TestEnv::waitUntil([&] { return !scanning(); }));
    EXPECT_EQ(clock.pendingCount(), 0u);
    deliverQueued(); // the listening ends
}

TEST_F(BluetoothDiscoveryTest, PickingADeviceLeadsThroughTheGateToItsSummary)
{
    SimulatedBoard *memoryOnly = central->addBoard(QStringLiteral("B"), QStringLiteral("Velmora"), QString());
    memoryOnly->eeType = QByteArray::fromHex("080100");
    bloc->submit();
    ASSERT_TRUE(waitForDevices(2));

    // `deviceName` is the name the gate is given: the model's where a board was recognised, "-"
    // where there is none, and not the name the device advertises.
    struct Case {
        QString deviceId;
        QString deviceName;
        bool isBoardConnected;
    };
    for (const Case &c : {Case{kBoardId, "Duo", true}, Case{"B", "-", false}}) {
        SCOPED_TRACE(c.deviceId.toStdString());
        // Both devices are in range from the start, so their order is not fixed and the row is
        // looked up by id. indexOf gives -1 for a device that is not listed, which the next check
        // catches.
        const int row = int(listed().indexOf(c.deviceId));
        ASSERT_GE(row, 0);
        // The completed screen gets the list as its route argument and picks the same way.
        BluetoothDiscoveryCompletedCubit completed;
        // The model checks are attached while the list is still empty, so filling it is watched
        // too, and the result is kept so that they last for the whole case.
        const auto checked = checkModel(completed.found());
        completed.setDevices(bloc->completedRouteArgs().value("devices").toList());
        // The scanning page and the completed page are put through the same steps, so picking a
        // row must give the same route and arguments from either.
        const std::vector<std::pair<PageMachine *, std::function<void()>>> pickers = {
            {bloc.get(), [&] { bloc->pick(row); }},
            {&completed, [&] { completed.pick(row); }},
        };
        for (const auto &[machine, pick] : pickers) {
            // A fresh router for each picker, so the depth and the top page checked below come
            // from this pick alone.
            TestRouter router;
            RouteRecorder routes(*machine);
            pick();
            // The board's connection takes the page's place.
            ASSERT_EQ(routes.steps(), QStringList{"replace ControlBoardsConnectionRoute"});
            const QVariantMap args = routes.args().first();
            EXPECT_EQ(args.value("connectionType").value<ConnectionType>(), ConnectionType::bluetooth);
            EXPECT_EQ(args.value("deviceId").toString(), c.deviceId);
            EXPECT_EQ(args.value("deviceName").toString(), c.deviceName);
            EXPECT_EQ(args.value("isBoardConnected").toBool(), c.isBoardConnected);

            router.open(QStringLiteral("ControlBoardsConnectionRoute"), args);
            ASSERT_EQ(router.top().name, "ControlBoardsConnectionRoute");
            // Runs the callback carried in the route arguments by hand, in the place of a gate
            // that has let the user through; no password plays a part here.
            ASSERT_TRUE(BoardRoutes::runOnConnected(router.top().args->value("onConnected"), nullptr));
            router.settle();
            const RouteRecord summary = router.top();
            ASSERT_EQ(summary.name, "ControlBoardsConfigurationSummaryRoute");
            EXPECT_EQ(router.router.depth(), 1) << "the gate gave way to the summary";
            EXPECT_EQ(summary.args->value("deviceId").toString(), c.deviceId);
            EXPECT_EQ(summary.args->value("connectionType").value<ConnectionType>(), ConnectionType::bluetooth);
            const QVariant info = summary.args->value("boardInfo");
            const auto model = summary.args->value("boardModel").value<std::shared_ptr<const ControlBoardModel>>();
            // The same summary page serves both cases. A device without a board arrives there with
            // neither board info nor model, and its memory data has to say so as well.
            if (c.isBoardConnected) {
                EXPECT_EQ(info.value<ControlBoardInfo>().boardId, "12.2");
                ASSERT_TRUE(model);
                EXPECT_EQ(model->externalCode(), "12.2");
            } else {
                EXPECT_TRUE(info.isNull());
                EXPECT_FALSE(model);
            }
            EXPECT_EQ(summary.args->value("eeprom").value<Eeprom>().isBoardConnected(), c.isBoardConnected);
        }
    }
    // The list has two rows, so row 5 does not exist: the answer is an empty map, not a failure.
    EXPECT_TRUE(bloc->devices()->connectionRouteArgs(5).isEmpty());
}

TEST(BluetoothDiscoveryCompleted, ScanningAgainPutsTheScanInThePagesPlace)
{
    BluetoothDiscoveryCompletedCubit completed;
    RouteRecorder routes(completed);
    completed.scanAgain();
    EXPECT_EQ(routes.steps(), QStringList{"replace ControlBoardsDiscoveryBluetoothRoute"});
    // No arguments are passed on, so the new scan page takes over nothing from the list it
    // replaces.
    EXPECT_TRUE(routes.args().first().isEmpty());
}

} // namespace

namespace {

TEST(DiscoveredDevices, ABoardTheDeviceReportsIsBehindTheGateEvenWithoutItsStatusBlock)
{
    // A board is attached (memory-type block 1, 0, 0) but its status block
    // was not decoded with a known model: the gate must still read its password.
    DiscoveredDevicesModel list;
    // Neither device has a decoded status or a model, and they differ only in the second byte of
    // the block. The first must count as a connected board, so the decision cannot rest on the
    // model being known.
    list.setDevices({CustomBluetoothDevice(QStringLiteral("A"), QStringLiteral("Velmora"), std::nullopt, nullptr,
                                           Eeprom(DeviceBytes{1, 0, 0})),
                     CustomBluetoothDevice(QStringLiteral("B"), QStringLiteral("Velmora"), std::nullopt, nullptr,
                                           Eeprom(DeviceBytes{1, 1, 0}))});
    EXPECT_TRUE(list.connectionRouteArgs(0).value("isBoardConnected").toBool());
    EXPECT_FALSE(list.connectionRouteArgs(1).value("isBoardConnected").toBool()) << "a receiver memory alone";
}

} // namespace
