// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// Every link operation the workflows use, through the Qt central and BlueZ
// over D-Bus (emulated, with the simulated board behind it).
#include "bluez_fixture.h"

#include "core/utils/hex_utils.h"

using C = BluetoothCharacteristicType;

namespace {

DeviceBytes image(int size, int seed)
{
    DeviceBytes out;
    for (int i = 0; i < size; ++i)
        out.append((i * 7 + seed) % 256);
    return out;
}

} // namespace

TEST_F(BluezTest, ASingleReadConnectsDiscoversReadsAndDisconnects)
{
    EXPECT_EQ(TestEnv::run(service->readCharacteristic(kBoard, C::eeType)), bytesOf({1, 0, 0}));
    const QVariantMap state = board();
    EXPECT_FALSE(state.value(QStringLiteral("connected")).toBool());
    EXPECT_EQ(state.value(QStringLiteral("connects")).toInt(), 1);
    EXPECT_EQ(state.value(QStringLiteral("disconnects")).toInt(), 1);
    const QStringList calls = bluez->calls();
    const QString device = QStringLiteral("/org/bluez/hci0/dev_5A_00_00_00_00_21");
    EXPECT_TRUE(calls.contains(QStringLiteral("Connect ") + device)) << calls.join('\n').toStdString();
    EXPECT_TRUE(calls.contains(QStringLiteral("Disconnect ") + device)) << calls.join('\n').toStdString();
    EXPECT_TRUE(waits.empty());
}

TEST_F(BluezTest, WritesArriveWholeAsRequestsWithResponse)
{
    const DeviceBytes parameters = image(600, 3);
    TestEnv::run(service->writeCharacteristic(kBoard, C::cbParameters, parameters));
    EXPECT_EQ(HexUtils::fromByteArray(board().value(QStringLiteral("parameters")).toByteArray()), parameters);
    // Three pieces of at most 254 bytes, each a write request (with response).
    const QStringList writes = bluez->calls().filter(QStringLiteral("WriteValue"));
    ASSERT_EQ(writes.size(), 3) << writes.join('\n').toStdString();
    for (const QString &w : writes)
        EXPECT_TRUE(w.endsWith(QStringLiteral(" type=request"))) << w.toStdString();

    // Read back over a new connection: the same bytes.
    EXPECT_EQ(TestEnv::run(service->readCharacteristic(kBoard, C::cbParameters)), parameters);
    EXPECT_TRUE(boardIdle());
}

TEST_F(BluezTest, ANotificationStreamDeliversEveryFrameUntilUnsubscribed)
{
    NotificationStreamPtr stream = TestEnv::run(service->subscribeToNotifications(kBoard, C::rcTransmission));
    QList<DeviceBytes> frames;
    QObject::connect(stream.get(), &NotificationStream::valueReceived, [&](const DeviceBytes &v) { frames.append(v); });
    EXPECT_EQ(board().value(QStringLiteral("notifying")).toStringList(), QStringList{QStringLiteral("rcTransmission")});

    bluez->press(kBoard, 0x123456, 4, 7);
    bluez->press(kBoard, 0x123456, 4, 7); // the same frame again is a new press
    bluez->press(kBoard, 0x654321, 1, 8);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return frames.size() == 3; }, 30s)) << frames.size();
    EXPECT_EQ(frames[0], bytesOf({0x56, 0x34, 0x12, 4, 7, 0}));
    EXPECT_EQ(frames[1], frames[0]);
    EXPECT_EQ(frames[2], bytesOf({0x21, 0x43, 0x65, 1, 8, 0}));

    TestEnv::run(service->unsubscribeFromNotifications(kBoard, C::rcTransmission));
    EXPECT_TRUE(stream->isFinished());
    EXPECT_TRUE(boardIdle());
}

TEST_F(BluezTest, AWriteIsAcknowledgedByTheBoardsNotification)
{
    // A kept connection: subscribe to the memory's record answers, ask for slot 0.
    TestEnv::run(service->connect(kBoard));
    TestEnv::run(service->discoverServices(kBoard));
    NotificationStreamPtr stream = TestEnv::run(service->subscribeToNotifications(kBoard, C::eeWrite, true));
    QList<DeviceBytes> answers;
    QObject::connect(stream.get(), &NotificationStream::valueReceived, [&](const DeviceBytes &v) { answers.append(v); });
    const DeviceBytes record = bytesOf({2, 0, 0x56, 0x34, 0x12, 0x21, 0x00, 9, 0});
    TestEnv::run(service->writeCharacteristic(kBoard, C::eeWrite, record, true));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !answers.isEmpty(); }, 30s));
    EXPECT_EQ(answers.first(), bytesOf({0})); // stored
    TestEnv::run(service->disconnect(kBoard));

    const QByteArrayList records = board().value(QStringLiteral("records")).value<QByteArrayList>();
    ASSERT_GT(records.size(), 2);
    EXPECT_EQ(HexUtils::fromByteArray(records[2]), record);
    EXPECT_TRUE(boardIdle());
}

TEST_F(BluezTest, DisconnectClosesTheLinkAndForgetsTheServices)
{
    TestEnv::run(service->connect(kBoard));
    TestEnv::run(service->discoverServices(kBoard));
    EXPECT_TRUE(central->isConnected(kBoard));
    EXPECT_EQ(central->discoveredServices(kBoard).size(), 5); // the board's four and its stack's Generic Attribute
    TestEnv::run(service->disconnect(kBoard));
    EXPECT_FALSE(central->isConnected(kBoard));
    EXPECT_TRUE(central->discoveredServices(kBoard).isEmpty());
    ASSERT_TRUE(TestEnv::waitUntil([this] { return boardIdle(); }, 30s));
}

// A second connection to a board whose first is still being made joins it:
// both end with the one link, which a takeover would have lost (the system
// keeps one link per device, and dropping the first attempt disconnects it).
TEST_F(BluezTest, AConnectionStillBeingMadeIsJoinedByASecondRequest)
{
    // The board is known from a scan, as after the discovery screen.
    TestEnv::run(service->connect(kBoard));
    TestEnv::run(service->disconnect(kBoard));
    ASSERT_TRUE(TestEnv::waitUntil([this] { return boardIdle(); }, 30s));
    const int connects = board().value(QStringLiteral("connects")).toInt();

    auto first = central->connectToDevice(kBoard, 30s);
    auto second = central->connectToDevice(kBoard, 30s);
    TestEnv::run(std::move(first));
    TestEnv::run(std::move(second));
    EXPECT_TRUE(central->isConnected(kBoard));
    TestEnv::drainEvents();
    EXPECT_TRUE(central->isConnected(kBoard));
    EXPECT_EQ(board().value(QStringLiteral("connects")).toInt(), connects + 1);

    TestEnv::run(central->disconnectFromDevice(kBoard));
    ASSERT_TRUE(TestEnv::waitUntil([this] { return boardIdle(); }, 30s));
}

TEST_F(BluezTest, AConnectionMadeRightAfterAGivenUpOneIsNotCancelledByItsClosing)
{
    TestEnv::run(service->connect(kBoard));
    TestEnv::run(service->disconnect(kBoard));
    ASSERT_TRUE(TestEnv::waitUntil([this] { return boardIdle(); }, 30s));

    // The first attempt gets no answer and is given up; the next one starts
    // at once, while the system is still closing the first. It too gets no
    // answer: it ends on its own time-out, not cancelled by the first one's
    // closing.
    bluez->hold(kBoard, QStringLiteral("Connect"));
    EXPECT_THROW(TestEnv::run(central->connectToDevice(kBoard, 300ms)), BleClientError);
    try {
        TestEnv::run(central->connectToDevice(kBoard, 300ms));
        ADD_FAILURE() << "the second attempt got no answer, yet did not fail";
    } catch (const BleClientError &e) {
        EXPECT_EQ(e.code(), BleClientError::codeTimeout) << e.description().toStdString();
    }
    EXPECT_TRUE(TestEnv::waitUntil([this] { return bluez->heldCalls().isEmpty(); }, 30s));
    bluez->release(kBoard, QStringLiteral("Connect"));

    // With the system answering again, a connection comes up and stays up.
    TestEnv::run(central->connectToDevice(kBoard, 30s));
    TestEnv::drainEvents();
    EXPECT_TRUE(central->isConnected(kBoard));
    TestEnv::run(central->disconnectFromDevice(kBoard));
    ASSERT_TRUE(TestEnv::waitUntil([this] { return boardIdle(); }, 30s));
}
