// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The faults of a real radio, as BlueZ reports them over D-Bus: each ends in
// the failure the link layer promises, and nothing waits longer than its
// time-out.
#include "bluez_fixture.h"

using C = BluetoothCharacteristicType;

namespace {
const QString kFailed = QStringLiteral("org.bluez.Error.Failed");
} // namespace

// One queued failure is used up by the first Connect, so the second attempt goes through after a
// single recorded wait of 500 ms. The read is made without the keep-connection argument, so the
// service ends the link itself and the board is idle afterwards.
TEST_F(BluezTest, ARefusedConnectIsRetriedAndTheReadSucceeds)
{
    bluez->fail(kBoard, QStringLiteral("Connect"), kFailed, QStringLiteral("le-connection-abort-by-local"));
    EXPECT_EQ(TestEnv::run(service->readCharacteristic(kBoard, C::eeType)), bytesOf({1, 0, 0}));
    EXPECT_EQ(waits, (std::vector{500ms}));
    EXPECT_TRUE(boardIdle());
}

TEST_F(BluezTest, AConnectThatKeepsFailingEndsAsALinkFailureAfterTheRetries)
{
    // Three failures for three attempts: with only two queued, the last attempt would succeed. The
    // two waits, 500 and 1000 ms, lie between the attempts; none follows the last.
    for (int i = 0; i < 3; ++i)
        bluez->fail(kBoard, QStringLiteral("Connect"), kFailed, QStringLiteral("Software caused connection abort"));
    const BluetoothOperationFailure failure = expectLinkFailure(service->readCharacteristic(kBoard, C::eeType));
    EXPECT_FALSE(failure.message().isEmpty());
    EXPECT_EQ(waits, (std::vector{500ms, 1000ms}));
    EXPECT_EQ(board().value(QStringLiteral("connects")).toInt(), 0);
    EXPECT_FALSE(central->isConnected(kBoard));
}

TEST_F(BluezTest, AWriteAnsweredWithAnErrorIsRetried)
{
    // The part after the colon narrows the fault to one characteristic, so connecting and
    // discovering before the write are not hit.
    bluez->fail(kBoard, QStringLiteral("WriteValue:cbPassword"), kFailed, QStringLiteral("Operation failed with ATT error: 0x0e"));
    TestEnv::run(service->writeCharacteristic(kBoard, C::cbPassword, bytesOf({0x41, 0x42})));
    EXPECT_EQ(board().value(QStringLiteral("boardPassword")).toByteArray(), QByteArray("AB"));
    EXPECT_EQ(waits, (std::vector{500ms}));
    EXPECT_TRUE(boardIdle());
}

TEST_F(BluezTest, AWriteRefusedEveryTimeFailsWithTheStacksError)
{
    for (int i = 0; i < 3; ++i)
        bluez->fail(kBoard, QStringLiteral("WriteValue:cbPassword"), kFailed, QStringLiteral("Operation failed with ATT error: 0x0e"));
    const BluetoothOperationFailure failure = expectLinkFailure(service->writeCharacteristic(kBoard, C::cbPassword, bytesOf({1})));
    // CharacteristicWriteError is Qt's own error name; BlueZ's text with the ATT code is not what
    // is looked for.
    EXPECT_TRUE(failure.message().contains(QStringLiteral("CharacteristicWriteError"))) << failure.message().toStdString();
    EXPECT_EQ(waits, (std::vector{500ms, 1000ms}));
    EXPECT_TRUE(board().value(QStringLiteral("boardPassword")).toByteArray().isEmpty());
    // Polled, because the board can still be closing its link when the failure reaches the caller.
    EXPECT_TRUE(TestEnv::waitUntil([this] { return boardIdle(); }, 30s));
}

// BlueZ may tell the loss of the link before the broken call's error or
// after it: either way the step fails naming the loss, and nothing is left.
TEST_F(BluezTest, ALinkLostInTheMiddleOfAKeptConnectionsStepIsNamedAsTheFailure)
{
    // Holds a function and not a task, so that a step begins only when run() is called, after the
    // loss has been armed, and can be run again for the second order.
    struct Step {
        std::string name;
        std::function<QCoro::Task<void>()> run;
    };
    // Each lambda is a coroutine that reaches the fixture through its closure, so the closures
    // must outlive the run; the vector keeps them for the whole loop. The final true keeps the
    // connection, so each step uses the link set up in the loop.
    const std::vector<Step> steps = {
        {"read", [this]() -> QCoro::Task<void> { co_await service->readCharacteristic(kBoard, C::eeType, true); }},
        {"write", [this]() -> QCoro::Task<void> { co_await service->writeCharacteristic(kBoard, C::eeToggleLock, DeviceBytes(1, 1), true); }},
        {"subscribe", [this]() -> QCoro::Task<void> { co_await service->subscribeToNotifications(kBoard, C::eeRead, true); }},
    };
    using Order = BluezEmulation::LinkLossOrder;
    for (const Order order : {Order::lossFirst, Order::errorFirst}) {
        for (const Step &step : steps) {
            SCOPED_TRACE(step.name + (order == Order::lossFirst ? ", the loss told first" : ", the error told first"));
            TestEnv::run(service->connect(kBoard));
            TestEnv::run(service->discoverServices(kBoard));
            // Breadcrumbs gathered by the rounds before would otherwise supply the first error
            // looked up below.
            reporter->breadcrumbs.clear();
            // Armed only after connecting and discovering, so that the count of 1 falls on the
            // step itself.
            bluez->dropLinkAtOperation(kBoard, 1, order);
            EXPECT_EQ(expectLinkFailure(step.run()).message(),
                      QStringLiteral("The connection to device 5A:00:00:00:00:21 was lost"));
            // The first attempt failed on what came first.
            const QStringList errors = reporter->breadcrumbs.filter(QStringLiteral("BLE: Error in"));
            ASSERT_FALSE(errors.isEmpty()) << reporter->breadcrumbs.join('\n').toStdString();
            // Comparing two truth values checks both orders in one line: the text must be there
            // when the loss came first and must be missing when the error did.
            EXPECT_EQ(errors.first().contains(QStringLiteral("device is disconnected")), order == Order::lossFirst)
                << errors.first().toStdString();
            EXPECT_FALSE(central->isConnected(kBoard));
            EXPECT_TRUE(TestEnv::waitUntil([this] { return boardIdle(); }, 30s));
        }
    }
}

TEST_F(BluezTest, ALinkLostDuringANotificationStreamEndsTheStream)
{
    NotificationStreamPtr stream = TestEnv::run(service->subscribeToNotifications(kBoard, C::rcTransmission));
    QList<DeviceBytes> frames;
    QObject::connect(stream.get(), &NotificationStream::valueReceived, [&](const DeviceBytes &v) { frames.append(v); });
    bluez->press(kBoard, 0x111111, 4, 1);
    // The first frame proves the stream live before the link is dropped, and gives the count that
    // must still be 1 at the end.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return frames.size() == 1; }, 30s));

    bluez->dropLink(kBoard);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return stream->isFinished(); }, 30s));
    EXPECT_FALSE(central->isConnected(kBoard));
    // After the loss the board's later frames reach nobody, and a new link works.
    EXPECT_EQ(TestEnv::run(service->readCharacteristic(kBoard, C::eeType)), bytesOf({1, 0, 0}));
    EXPECT_EQ(frames.size(), 1);
}

// Qt reads every readable characteristic while it explores a service, so a
// board slow to answer one is slow during discovery as well as afterwards.
TEST_F(BluezTest, ASlowAnswerEndsOnTheCentralsTimeOut)
{
    // Replaces the fixture's link with one whose request and discovery caps of 300 ms are meant to
    // run out; connecting and disconnecting keep 10 s.
    makeLink({.connectTimeout = 10s, .scanDuration = 2s}, {.request = 300ms, .discovery = 300ms, .disconnect = 10s});
    const QString held = QStringLiteral("ReadValue:eeType");
    {
        SCOPED_TRACE("on a kept connection: the read");
        TestEnv::run(service->connect(kBoard));
        TestEnv::run(service->discoverServices(kBoard));
        // Held only after discovery: since exploring the service reads this characteristic too, an
        // earlier hold would time out there and not in the read.
        bluez->hold(kBoard, held);
        const BluetoothOperationFailure failure = expectLinkFailure(service->readCharacteristic(kBoard, C::eeType, true));
        EXPECT_EQ(failure.message(), QStringLiteral("BleClientError | readCharacteristic | linux-code: 1 | "
                                                    "readCharacteristic timeout after 300 ms"));
        // Each of the three attempts runs into the 300 ms cap, about 0.9 s in all, as the
        // back-offs are recorded and take no time.
        EXPECT_EQ(waits, (std::vector{500ms, 1000ms}));
        bluez->release(kBoard, held);
        TestEnv::run(service->disconnect(kBoard));
        EXPECT_TRUE(TestEnv::waitUntil([this] { return boardIdle(); }, 30s));
    }
    // The list gathers over the whole test; uncleared, it would hold 500, 1000, 500, 1000 at the
    // next check.
    waits.clear();
    {
        SCOPED_TRACE("a single read: the discovery");
        bluez->hold(kBoard, held);
        const BluetoothOperationFailure failure = expectLinkFailure(service->readCharacteristic(kBoard, C::eeType));
        EXPECT_TRUE(failure.message().contains(QStringLiteral("discoverServices timeout"))) << failure.message().toStdString();
        EXPECT_EQ(waits, (std::vector{500ms, 1000ms}));
        EXPECT_FALSE(central->isConnected(kBoard));
        bluez->release(kBoard, held);
        EXPECT_TRUE(TestEnv::waitUntil([this] { return boardIdle(); }, 30s));
    }
}

TEST_F(BluezTest, AConnectionAttemptThatGetsNoAnswerIsCancelledOnItsTimeOut)
{
    makeLink({.connectTimeout = 300ms, .scanDuration = 2s}, {.request = 10s, .discovery = 10s, .disconnect = 10s});
    // A held call gets neither a reply nor an error, so it is the 300 ms connect time-out that has
    // to end the attempt.
    bluez->hold(kBoard, QStringLiteral("Connect"));
    const BluetoothOperationFailure failure = expectLinkFailure(service->connect(kBoard));
    EXPECT_TRUE(failure.message().contains(QStringLiteral("timeout"))) << failure.message().toStdString();
    EXPECT_FALSE(central->isConnected(kBoard));
    // Qt gave the attempt up at BlueZ too: nothing is left waiting, no link comes up later.
    EXPECT_TRUE(TestEnv::waitUntil([this] { return bluez->heldCalls().isEmpty(); }, 30s));
    // Releasing after the cancel and draining the event queue gives a late answer its chance to
    // bring up a link; the board must stay idle all the same.
    bluez->release(kBoard, QStringLiteral("Connect"));
    TestEnv::drainEvents();
    EXPECT_TRUE(boardIdle());
}

TEST_F(BluezTest, TheAdapterSwitchedOffCutsTheLinkAndRefusesTheNextStep)
{
    TestEnv::run(service->connect(kBoard));
    TestEnv::run(service->discoverServices(kBoard));
    bluez->setPowered(false);
    ASSERT_TRUE(TestEnv::waitUntil([this] { return central->adapterState() == BleAdapterState::off; }, 30s));
    ASSERT_TRUE(TestEnv::waitUntil([this] { return !central->isConnected(kBoard); }, 30s));
    expectLinkFailure(service->readCharacteristic(kBoard, C::eeType, true));
    EXPECT_TRUE(waits.empty()); // an adapter that is off is not retried
    bluez->setPowered(true);
    ASSERT_TRUE(TestEnv::waitUntil([this] { return central->adapterState() == BleAdapterState::on; }, 30s));
    EXPECT_EQ(TestEnv::run(service->readCharacteristic(kBoard, C::eeType)), bytesOf({1, 0, 0}));
}
