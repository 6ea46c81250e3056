// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link_fixture.h"

#include "models/bluetooth/bluetooth_profile.h"

using C = BluetoothCharacteristicType;

// Without the keep-connected argument a call makes a whole round by itself: connect, discover,
// operate, disconnect. The exact log also shows that no step is repeated when all goes well.
TEST_F(LinkTest, SingleReadOpensAndClosesTheConnection)
{
    const DeviceBytes bytes = TestEnv::run(service->readCharacteristic(kBoardId, C::eeType));
    EXPECT_EQ(bytes, bytesOf({1, 0, 0}));
    EXPECT_EQ(board->log, (QStringList{"connect", "discover", "read eeType", "disconnect"}));
    EXPECT_EQ(recorder.reporter->breadcrumbs,
              (QStringList{"BLE: Starting read_characteristic", "BLE: Completed read_characteristic successfully"}));
}

// A GATT error with code 133 is retried, up to three attempts in all. Waits lie between attempts,
// and the connection is closed once, after the last.
TEST_F(LinkTest, ReadIsRetriedWithAFreshConnectionEachAttempt)
{
    // Each entry is used up by one read, so attempts one and two fail and the third gets the
    // bytes.
    board->scriptFailures(QStringLiteral("read:cbDiagnostics"),
                          {clientError(133, "GATT ERROR"), clientError(133, "GATT ERROR")});
    const DeviceBytes bytes = TestEnv::run(service->readCharacteristic(kBoardId, C::cbDiagnostics));
    EXPECT_EQ(bytes.size(), 32);
    // The back-off doubles: 500 ms after the first failure and 1000 ms after the second.
    EXPECT_EQ(recorder.waits, (std::vector{500ms, 1000ms}));
    // Each attempt connects (a no-op while the link is up) and discovers again.
    EXPECT_EQ(board->count("connect"), 1);
    EXPECT_EQ(board->count("discover"), 3);
    // Refused reads are not logged, so three attempts leave a single entry.
    EXPECT_EQ(board->count("read cbDiagnostics"), 1);
    EXPECT_EQ(board->log.last(), QStringLiteral("disconnect"));
    EXPECT_FALSE(board->isConnected());
}

TEST_F(LinkTest, WritesGoOutInPiecesOf254)
{
    // The counting pattern makes a lost, repeated or swapped piece visible when the stored bytes
    // are compared. 600 bytes split into 254 + 254 + 92.
    DeviceBytes image;
    for (int i = 0; i < 600; ++i)
        image.append(i % 256);
    TestEnv::run(service->writeCharacteristic(kBoardId, C::cbParameters, image));
    QStringList writes = board->log.filter(QStringLiteral("write cbParameters"));
    ASSERT_EQ(writes.size(), 3);
    const QList<int> sizes{254, 254, 92};
    // A write's log entry holds the word write, the characteristic and the data, separated by
    // spaces. The third field has two characters for each byte, so half its length is the size of
    // the piece.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(writes[i].section(' ', 2).size() / 2, sizes[i]);
    EXPECT_EQ(board->oversizedWrites, 0);
    EXPECT_EQ(HexUtils::fromByteArray(board->parameters), image); // concatenated in order
    EXPECT_EQ(board->log.last(), QStringLiteral("disconnect"));

    // 254 bytes: one piece; nothing: no piece, still a connection round.
    board->log.clear();
    // Exactly 254 bytes is the boundary: it must not be followed by a second, empty piece.
    TestEnv::run(service->writeCharacteristic(kBoardId, C::cbParameters, image.mid(0, 254)));
    EXPECT_EQ(board->count("write"), 1);
    board->log.clear();
    TestEnv::run(service->writeCharacteristic(kBoardId, C::cbPassword, DeviceBytes()));
    EXPECT_EQ(board->log, (QStringList{"connect", "discover", "disconnect"}));
}

// The pieces form one image, so a retry cannot go on from the refused piece; it sends the whole
// image again.
TEST_F(LinkTest, ARetriedWriteStartsAgainFromTheFirstPiece)
{
    DeviceBytes image(600, 7);
    // The empty entry lets the first piece through and the error meets the second. The script
    // counts single writes, not attempts.
    board->scriptFailures(QStringLiteral("write:cbParameters"), {std::nullopt, clientError(133, "GATT ERROR")});
    TestEnv::run(service->writeCharacteristic(kBoardId, C::cbParameters, image));
    // Piece 1, (piece 2 refused), then pieces 1, 2, 3 again.
    EXPECT_EQ(board->count("write cbParameters"), 4);
    EXPECT_EQ(recorder.waits, std::vector{500ms});
    // All bytes are alike, so a leftover of the broken attempt would show in the length: 854 bytes
    // instead of 600.
    EXPECT_EQ(HexUtils::fromByteArray(board->parameters), image);
}

// Each call asks for something its characteristic's profile does not offer. The refusal comes
// before connecting and before the breadcrumbs, so a wrong call costs no connection and fills no
// crash report.
TEST_F(LinkTest, PropertyCheckRefusesBeforeAnyRadioTraffic)
{
    struct Case {
        std::function<QCoro::Task<void>()> call;
        QString message;
    };
    // Builds a call for a given characteristic. A coroutine lambda reads its captures from the
    // lambda object, so that object must live until the task ends; the table holds it for the
    // whole loop.
    const auto read = [this](C c) { return [this, c]() -> QCoro::Task<void> { co_await service->readCharacteristic(kBoardId, c); }; };
    const std::vector<Case> cases = {
        {read(C::eeRead),
         "Cannot perform read operation: characteristic d8e706a7-9a72-4249-b4a3-ab8e888b67d6 does not support read "
         "property. Supported properties: write, notify"},
        {[this, one = DeviceBytes(1, 1)]() -> QCoro::Task<void> {
             co_await service->writeCharacteristic(kBoardId, C::rcTransmission, one);
         },
         "Cannot perform write operation: characteristic 6f7b55ac-7c0d-4c18-93a6-a355baddd01a does not support write "
         "property. Supported properties: read, notify"},
        {[this]() -> QCoro::Task<void> { co_await service->subscribeToNotifications(kBoardId, C::eeToggleLock); },
         "Cannot perform notify operation: characteristic 770bf732-0a8c-4de0-99b3-b8e82553e606 does not support notify "
         "property. Supported properties: write, read"},
        {[this]() -> QCoro::Task<void> { co_await service->unsubscribeFromNotifications(kBoardId, C::fwName); },
         "Cannot perform unsubscribe from notifications operation: characteristic 74a0ef74-9eeb-4b1c-ba61-56cd75b01489 "
         "does not support notify property. Supported properties: write, read"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(expectLinkFailure(c.call()).message(), c.message);
    }
    // Checked after all the rows: one row that got as far as connecting would leave an entry here.
    EXPECT_TRUE(board->log.isEmpty());
    EXPECT_TRUE(recorder.reporter->breadcrumbs.isEmpty());
    EXPECT_TRUE(recorder.reporter->reports.isEmpty());
}

// A switched-off adapter cannot be helped by waiting, so the operation gives up before its first
// connection attempt.
TEST_F(LinkTest, AdapterOffFailsAtOnceWithoutRetry)
{
    central->setAdapterState(BleAdapterState::off);
    EXPECT_FALSE(service->isBluetoothAvailable());
    const auto failure = expectLinkFailure(service->connect(kBoardId));
    EXPECT_EQ(failure.message(),
              QStringLiteral("Operation \"connect\" failed after 3 attempts: Exception: failures.bluetooth_not_available"));
    // The failure text names the limit of three attempts; the empty list of waits shows that none
    // was repeated.
    EXPECT_TRUE(recorder.waits.empty());
    EXPECT_TRUE(board->log.isEmpty());

    // The same service sees the adapter come back, so availability is not fixed when the service
    // is created.
    central->setAdapterState(BleAdapterState::on);
    EXPECT_TRUE(service->isBluetoothAvailable());
}

// With the last argument true the call works on the link as it finds it: it neither discovers nor
// disconnects. The caller has to connect, discover and disconnect in that order.
TEST_F(LinkTest, KeptConnectionWithoutDiscoveryFindsNoCharacteristic)
{
    TestEnv::run(service->connect(kBoardId));
    EXPECT_EQ(expectLinkFailure(service->readCharacteristic(kBoardId, C::eeType, true)).message(),
              QStringLiteral("Characteristic not found"));
    EXPECT_TRUE(board->isConnected()); // kept: the caller disconnects
    // A missing characteristic is not retried, since another attempt on the same link would find
    // no more than the first.
    EXPECT_TRUE(recorder.waits.empty());

    TestEnv::run(service->discoverServices(kBoardId));
    EXPECT_EQ(TestEnv::run(service->readCharacteristic(kBoardId, C::eeType, true)), bytesOf({1, 0, 0}));
    TestEnv::run(service->disconnect(kBoardId));
    // The failed first read left no trace; each entry comes from one of the explicit steps or the
    // second read.
    EXPECT_EQ(board->log, (QStringList{"connect", "discover", "read eeType", "disconnect"}));
}

// On a kept connection the retry does not reconnect, so the loss has to be remembered and reported
// as the cause. Read, write and subscribe are each checked for it.
TEST_F(LinkTest, ALinkLostOnAKeptConnectionIsNamedAsTheFailure)
{
    struct Step {
        std::string name;
        std::function<QCoro::Task<void>()> run;
    };
    const std::vector<Step> steps = {
        {"read", [this]() -> QCoro::Task<void> { co_await service->readCharacteristic(kBoardId, C::eeType, true); }},
        {"write", [this]() -> QCoro::Task<void> { co_await service->writeCharacteristic(kBoardId, C::eeToggleLock, DeviceBytes(1, 1), true); }},
        {"subscribe", [this]() -> QCoro::Task<void> { co_await service->subscribeToNotifications(kBoardId, C::eeRead, true); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // The row before has lost its link, and the discovered services with it, so each row
        // connects and discovers anew.
        TestEnv::run(service->connect(kBoardId));
        TestEnv::run(service->discoverServices(kBoardId));
        board->dropLinkAtOperation(1);
        // The first attempt meets the lost link; the retry must not end as
        // "Characteristic not found" because the lost link took the discovery along.
        EXPECT_EQ(expectLinkFailure(step.run()).message(),
                  QStringLiteral("The connection to device AA:BB:CC:00:00:01 was lost"));
        EXPECT_FALSE(board->isConnected());
    }

    // Never connected (or closed by us): said so, too.
    TestEnv::run(service->connect(kBoardId));
    TestEnv::run(service->disconnect(kBoardId));
    // The wording tells the two cases apart: a link that dropped "was lost", while one closed on
    // request "is not connected".
    EXPECT_EQ(expectLinkFailure(steps.front().run()).message(),
              QStringLiteral("Device AA:BB:CC:00:00:01 is not connected"));
}

// A subscription needs the link to stay up after the call returns, so this call does not close it
// even without the keep argument. Unsubscribing then ends both the stream and the link.
TEST_F(LinkTest, SubscribeLeavesTheDeviceConnectedAndUnsubscribeClosesIt)
{
    NotificationStreamPtr stream = TestEnv::run(service->subscribeToNotifications(kBoardId, C::rcTransmission));
    QList<DeviceBytes> frames;
    QObject::connect(stream.get(), &NotificationStream::valueReceived, [&](const DeviceBytes &v) { frames.append(v); });
    EXPECT_TRUE(board->isConnected());
    EXPECT_TRUE(board->notificationsOn(QStringLiteral("rcTransmission")));

    board->press(0x123456, 4, 7);
    // Notifications arrive through the event loop, so the test has to let it run until the first
    // frame is there.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !frames.isEmpty(); }));
    // The number goes out lowest byte first: 0x123456 becomes 0x56, 0x34, 0x12, followed by 4, 7
    // and a closing 0.
    EXPECT_EQ(frames.first(), bytesOf({0x56, 0x34, 0x12, 4, 7, 0}));

    TestEnv::run(service->unsubscribeFromNotifications(kBoardId, C::rcTransmission));
    EXPECT_TRUE(stream->isFinished());
    EXPECT_FALSE(board->isConnected());
    EXPECT_EQ(board->log.last(), QStringLiteral("disconnect"));
}

// The board notifies as soon as the switch reaches it: a remote pressed
// before the listener has connected to the stream is not lost.
TEST_F(LinkTest, NotificationsBeforeTheFirstListenerAreKeptForIt)
{
    NotificationStreamPtr stream = TestEnv::run(service->subscribeToNotifications(kBoardId, C::rcTransmission));
    board->press(0x123456, 4, 7);
    board->press(0x654321, 1, 8);
    // Waits until the board has sent both, then drains the loop, so both values have reached the
    // stream while nobody listens. Connecting earlier would test ordinary delivery instead.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return board->count(QStringLiteral("notify")) == 2; }));
    TestEnv::drainEvents();

    QList<DeviceBytes> frames;
    QObject::connect(stream.get(), &NotificationStream::valueReceived, [&](const DeviceBytes &v) { frames.append(v); });
    // A live value after two kept ones: it must not overtake them, so the frames are compared as
    // one ordered list.
    board->press(0x111111, 2, 9);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return frames.size() == 3; }));
    EXPECT_EQ(frames, (QList<DeviceBytes>{bytesOf({0x56, 0x34, 0x12, 4, 7, 0}), bytesOf({0x21, 0x43, 0x65, 1, 8, 0}),
                                          bytesOf({0x11, 0x11, 0x11, 2, 9, 0})}))
        << "in the order the board sent them";

    // Nothing kept is handed out once the stream has ended.
    TestEnv::run(service->unsubscribeFromNotifications(kBoardId, C::rcTransmission));
    EXPECT_TRUE(stream->isFinished());
}

// A lost link has to end the stream by itself, as no unsubscribe call will follow, and must also
// cut the connection handed to the service.
TEST_F(LinkTest, NotificationStreamEndsWhenTheLinkDrops)
{
    NotificationStreamPtr stream = TestEnv::run(service->subscribeToNotifications(kBoardId, C::rcTransmission));
    bool cancelled = false;
    QObject context;
    auto subscription = QObject::connect(stream.get(), &NotificationStream::valueReceived, &context,
                                         [&](const DeviceBytes &) { cancelled = false; });
    // Hands the signal connection to the service for this board; it has to happen before the link
    // drops.
    service->cancelSubscriptionWhenDisconnected(kBoardId, subscription);
    board->dropLink();
    // Checked without running the event loop: the stream is already finished when dropLink
    // returns.
    EXPECT_TRUE(stream->isFinished());
    // The subscription handed over is cut with the link.
    cancelled = !QObject::disconnect(subscription);
    // QObject::disconnect returns false for a connection that is already gone, so true here means
    // it was cut before the test tried.
    EXPECT_TRUE(cancelled);
}

// The counterpart of a successful subscribe: with no stream to serve, the link is closed again
// before the failure reaches the caller.
TEST_F(LinkTest, AFailedSubscribeLeavesNoConnectionBehind)
{
    // Only one failure is scripted, so a second attempt would succeed. That the call fails shows
    // that code 5, unlike 133, is not retried.
    board->scriptFailures(QStringLiteral("notify:eeRead"), {clientError(5, "insufficient authentication")});
    const auto failure = expectLinkFailure(service->subscribeToNotifications(kBoardId, C::eeRead));
    EXPECT_EQ(failure.message(), QStringLiteral("BleClientError | x | sim-code: 5 | insufficient authentication"));
    EXPECT_FALSE(board->isConnected());
    EXPECT_EQ(board->log.last(), QStringLiteral("disconnect"));
}

// Each of the three attempts runs into the 50 ms timeout and has to be withdrawn before the next
// starts; otherwise attempts would pile up on the board.
TEST_F(LinkTest, AConnectionAttemptThatTimesOutIsCancelled)
{
    board->connectMode = SimulatedBoard::ConnectMode::never;
    const auto failure = expectLinkFailure(service->connect(kBoardId));
    EXPECT_EQ(failure.message(),
              QStringLiteral("BleClientError | connect | sim-code: 1 | connection attempt timeout after 50 ms"));
    // Three attempts have two waits between them; none follows the last failure.
    EXPECT_EQ(recorder.waits, (std::vector{500ms, 1000ms}));
    EXPECT_EQ(board->count("connect cancelled"), 3);
    EXPECT_EQ(board->pendingConnectAttempts, 0);
    EXPECT_FALSE(board->isConnected());
    // One report for the whole operation, not one for each attempt.
    EXPECT_EQ(recorder.reasons(), QStringList{QStringLiteral("BLE: Failed connect")});
}

// Closing is clean-up: its failure is reported to the crash reporter and otherwise dropped,
// whether the read before it succeeded or failed.
TEST_F(LinkTest, AFailingDisconnectNeverReplacesTheResult)
{
    // Two entries, one for the closing of each of the two reads below.
    board->scriptFailures(QStringLiteral("disconnect"),
                          {clientError(133, "GATT ERROR", "disconnect"), clientError(133, "GATT ERROR", "disconnect")});
    EXPECT_EQ(TestEnv::run(service->readCharacteristic(kBoardId, C::eeType)), bytesOf({1, 0, 0}));

    // After a failed read the first failure reaches the caller, not the disconnect's.
    board->scriptFailures(QStringLiteral("read:eeType"), {clientError(5, "read refused")});
    EXPECT_EQ(expectLinkFailure(service->readCharacteristic(kBoardId, C::eeType)).message(),
              QStringLiteral("BleClientError | x | sim-code: 5 | read refused"));
    // Both refused closings were reported, so they are kept out of the caller's result but not
    // lost.
    EXPECT_EQ(recorder.reasons().count(QStringLiteral("BLE: Disconnect after operation failed")), 2);
}

TEST_F(LinkTest, StopScanWithoutAScanDoesNothing)
{
    // A trap: the entry would be used up by a call to the central's stopScan. It is still there
    // afterwards, so the service never passed the request on.
    central->stopScanFailures.append(clientError(133, "would fail if called"));
    TestEnv::run(service->stopScan());
    EXPECT_EQ(central->stopScanFailures.size(), 1);
    // The operation still counts as started and completed, although the central had nothing to do.
    EXPECT_EQ(recorder.reporter->breadcrumbs,
              (QStringList{"BLE: Starting stop_scan", "BLE: Completed stop_scan successfully"}));
}
