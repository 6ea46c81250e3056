// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// What BlueZ does besides answering calls, and what the Qt central makes of
// it: a read's value told as a change, Connect answered before the services
// are resolved, the attributes kept while a device is away, the board
// stack's own Generic Attribute service, and StopNotify without a session.
#include "bluez_fixture.h"

#include "models/bluetooth/bluetooth_profile.h"
#include "support/emulated_bluez.h"
#include "support/log_capture.h"

#include <QDBusMessage>
#include <QLowEnergyController>
#include <QSet>

#include <algorithm>

using C = BluetoothCharacteristicType;

namespace {

const QString kDevice1 = QStringLiteral("org.bluez.Device1");
const QString kCharacteristic1 = QStringLiteral("org.bluez.GattCharacteristic1");

QBluetoothUuid serviceOf(C c)
{
    return BluetoothProfile::uuid(BluetoothProfile::service(c));
}

/// A live frame as the board sends it for a pressed remote.
DeviceBytes frame(quint32 code, int key, int counter)
{
    return bytesOf({int(code & 0xFF), int((code >> 8) & 0xFF), int((code >> 16) & 0xFF), key, counter & 0xFF,
                    (counter >> 8) & 0xFF});
}

} // namespace

class BluezStackTest : public BluezTest {
protected:
    /// Every value the central reports as a notification, as
    /// "<characteristic> <hex>".
    void recordNotifications()
    {
        QObject::connect(central.get(), &BleCentral::notificationReceived, &context,
                         [this](const QString &, const QUuid &, const QUuid &c, const QByteArray &value) {
                             const auto type = BluetoothProfile::characteristicFromUuid(QBluetoothUuid(c));
                             notifications.append((type ? QString::fromLatin1(QMetaEnum::fromType<C>().valueToKey(int(*type)))
                                                        : QBluetoothUuid(c).toString()) +
                                                  QLatin1Char(' ') + QString::fromLatin1(value.toHex()));
                         });
    }
    [[nodiscard]] QVariantMap deviceProperties() const
    {
        return bluez->objects().value(EmulatedBluez::devicePath(kBoard)).value(kDevice1);
    }
    [[nodiscard]] QString heldKey(const QString &operation) const { return kBoard + QLatin1Char('|') + operation; }

    QObject context;
    QStringList notifications;
};

// ---------------------------------------------------------------------------------------------
// A read's answer is never a notification

TEST_F(BluezStackTest, AReadIsNeverReportedAsANotification)
{
    recordNotifications();
    TestEnv::run(service->connect(kBoard));
    TestEnv::run(service->discoverServices(kBoard));

    // A characteristic nobody listens to: BlueZ tells the value read, Qt
    // passes it on as a change; no notification comes of it.
    EXPECT_EQ(TestEnv::run(service->readCharacteristic(kBoard, C::eeType, true)), bytesOf({1, 0, 0}));

    // One that is listened to: its read gives the last frame, the same bytes
    // as the notification before it, and is not a notification itself.
    NotificationStreamPtr stream = TestEnv::run(service->subscribeToNotifications(kBoard, C::rcTransmission, true));
    QList<DeviceBytes> frames;
    QObject::connect(stream.get(), &NotificationStream::valueReceived, [&](const DeviceBytes &v) { frames.append(v); });
    bluez->press(kBoard, 0x111111, 4, 1);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !frames.isEmpty(); }, 30s));
    EXPECT_EQ(TestEnv::run(service->readCharacteristic(kBoard, C::rcTransmission, true)), frame(0x111111, 4, 1));
    bluez->press(kBoard, 0x222222, 1, 2);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return frames.contains(frame(0x222222, 1, 2)); }, 30s));
    EXPECT_EQ(frames, (QList<DeviceBytes>{frame(0x111111, 4, 1), frame(0x222222, 1, 2)}));
    EXPECT_EQ(notifications, (QStringList{QStringLiteral("rcTransmission 111111040100"),
                                          QStringLiteral("rcTransmission 222222010200")}));

    TestEnv::run(service->unsubscribeFromNotifications(kBoard, C::rcTransmission, true));
    TestEnv::run(service->disconnect(kBoard));
    EXPECT_TRUE(TestEnv::waitUntil([this] { return boardIdle(); }, 30s));
}

// A notification that comes while a read of the same characteristic waits is
// held until the read ends: one change with the answer's value is the read's
// echo, the others are notifications, passed on after it. A read that never
// ends passes on all it held.
TEST_F(BluezStackTest, ANotificationThatComesWhileAReadWaitsIsKept)
{
    recordNotifications();
    const QString held = QStringLiteral("ReadValue:rcTransmission");
    for (const bool linkLost : {false, true}) {
        SCOPED_TRACE(linkLost ? "the read ends with the link" : "the read is answered");
        notifications.clear();
        TestEnv::run(service->connect(kBoard));
        TestEnv::run(service->discoverServices(kBoard));
        NotificationStreamPtr stream = TestEnv::run(service->subscribeToNotifications(kBoard, C::rcTransmission, true));
        QList<DeviceBytes> frames;
        QObject::connect(stream.get(), &NotificationStream::valueReceived, [&](const DeviceBytes &v) { frames.append(v); });

        bluez->hold(kBoard, held);
        auto reading = central->read(kBoard, serviceOf(C::rcTransmission), BluetoothProfile::uuid(C::rcTransmission));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return bluez->heldCalls().contains(heldKey(held)); }, 30s));
        // The frame goes out while the read waits; the read then answers the
        // same bytes (the board's last frame).
        bluez->press(kBoard, 0x333333, 2, 3);
        ASSERT_TRUE(TestEnv::waitUntil(
            [&] { return board().value(QStringLiteral("log")).toStringList().contains(QStringLiteral("notify rcTransmission 333333020300")); },
            30s));
        if (linkLost) {
            bluez->dropLink(kBoard);
            EXPECT_THROW(TestEnv::run(std::move(reading)), BleClientError);
            ASSERT_TRUE(TestEnv::waitUntil([&] { return stream->isFinished(); }, 30s));
            bluez->release(kBoard, held);
        } else {
            bluez->release(kBoard, held);
            EXPECT_EQ(TestEnv::run(std::move(reading)), QByteArray::fromHex("333333020300"));
            TestEnv::run(service->unsubscribeFromNotifications(kBoard, C::rcTransmission, true));
            TestEnv::run(service->disconnect(kBoard));
        }
        EXPECT_EQ(frames, QList<DeviceBytes>{frame(0x333333, 2, 3)});
        EXPECT_EQ(notifications, QStringList{QStringLiteral("rcTransmission 333333020300")});
        EXPECT_TRUE(TestEnv::waitUntil([this] { return boardIdle(); }, 30s));
    }
}

// ---------------------------------------------------------------------------------------------
// Connect, services, attributes

TEST_F(BluezStackTest, ConnectIsAnsweredOnceTheLinkIsUpAndTheServicesFollow)
{
    const QString resolving = QStringLiteral("ResolveServices");
    {
        SCOPED_TRACE("the services are resolved");
        bluez->hold(kBoard, resolving);
        auto connecting = central->connectToDevice(kBoard, 30s);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return bluez->heldCalls().contains(heldKey(resolving)); }, 30s))
            << "Connect is answered only with the services resolved";
        // Connected, services not resolved: not a link the central can use yet.
        EXPECT_TRUE(deviceProperties().value(QStringLiteral("Connected")).toBool());
        EXPECT_FALSE(deviceProperties().value(QStringLiteral("ServicesResolved")).toBool());
        EXPECT_FALSE(central->isConnected(kBoard));
        bluez->release(kBoard, resolving);
        TestEnv::run(std::move(connecting));
        EXPECT_TRUE(central->isConnected(kBoard));
        EXPECT_TRUE(deviceProperties().value(QStringLiteral("ServicesResolved")).toBool());
        TestEnv::run(service->discoverServices(kBoard));
        EXPECT_EQ(TestEnv::run(service->readCharacteristic(kBoard, C::eeType, true)), bytesOf({1, 0, 0}));
        TestEnv::run(service->disconnect(kBoard));
        ASSERT_TRUE(TestEnv::waitUntil([this] { return boardIdle(); }, 30s));
    }
    {
        SCOPED_TRACE("the link is lost before the services are resolved");
        bluez->hold(kBoard, resolving);
        auto connecting = central->connectToDevice(kBoard, 30s);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return bluez->heldCalls().contains(heldKey(resolving)); }, 30s));
        bluez->dropLink(kBoard);
        try {
            TestEnv::run(std::move(connecting));
            ADD_FAILURE() << "the connection was lost, yet the attempt succeeded";
        } catch (const BleClientError &e) {
            EXPECT_EQ(e.code(), BleClientError::codeConnectionFailed) << e.text().toStdString();
        }
        EXPECT_FALSE(central->isConnected(kBoard));
        EXPECT_TRUE(bluez->heldCalls().isEmpty());
        bluez->release(kBoard, resolving);
        EXPECT_TRUE(TestEnv::waitUntil([this] { return boardIdle(); }, 30s));
        EXPECT_EQ(TestEnv::run(service->readCharacteristic(kBoard, C::eeType)), bytesOf({1, 0, 0}));
    }
}

// The central goes (the program ends) with a board connected: Qt's
// controller is deleted only once BlueZ has closed its link, so Qt has no
// "Low Energy Controller deleted while connected" to say.
TEST_F(BluezStackTest, ACentralThatGoesWhileConnectedClosesTheLinkBeforeTheControllerGoes)
{
    TestEnv::run(central->connectToDevice(kBoard, 30s));
    TestEnv::run(service->discoverServices(kBoard));
    ASSERT_TRUE(central->isConnected(kBoard));
    QList<QPointer<QLowEnergyController>> controllers;
    for (QLowEnergyController *controller : central->findChildren<QLowEnergyController *>())
        controllers.append(controller);
    ASSERT_EQ(controllers.size(), 1);

    const LogCapture log("qt.bluetooth");
    service.reset();
    central.reset();
    ASSERT_TRUE(TestEnv::waitUntil([this] { return boardIdle(); }, 30s)) << "the link was closed";
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return std::all_of(controllers.begin(), controllers.end(), [](const auto &c) { return c.isNull(); });
    }, 30s)) << "the controller goes once its link is closed";
    EXPECT_EQ(log.atLeast(QtWarningMsg), QStringList{});
}

TEST_F(BluezStackTest, BlueZKeepsTheAttributesOfADeviceThatIsAway)
{
    TestEnv::run(service->connect(kBoard));
    TestEnv::run(service->discoverServices(kBoard));
    const QString eeType = bluez->characteristicPath(kBoard, BluetoothProfile::uuidText(C::eeType));
    ASSERT_FALSE(eeType.isEmpty());
    TestEnv::run(service->disconnect(kBoard));
    ASSERT_TRUE(TestEnv::waitUntil([this] { return boardIdle(); }, 30s));

    // Away, the device's attributes stay where they were; what needs the
    // link says so.
    EXPECT_FALSE(deviceProperties().value(QStringLiteral("Connected")).toBool());
    EXPECT_EQ(bluez->characteristicPath(kBoard, BluetoothProfile::uuidText(C::eeType)), eeType);
    const QDBusMessage read = bluez->callObject(eeType, kCharacteristic1, QStringLiteral("ReadValue"), {QVariantMap()});
    EXPECT_EQ(read.errorName(), QStringLiteral("org.bluez.Error.Failed"));
    EXPECT_EQ(read.errorMessage(), QStringLiteral("Not connected"));

    // Back in range, the same objects serve the next link.
    EXPECT_EQ(TestEnv::run(service->readCharacteristic(kBoard, C::eeType)), bytesOf({1, 0, 0}));
    EXPECT_EQ(bluez->characteristicPath(kBoard, BluetoothProfile::uuidText(C::eeType)), eeType);
    EXPECT_TRUE(boardIdle());
}

TEST_F(BluezStackTest, TheBoardsStackOpensItsTableWithTheGenericAttributeService)
{
    TestEnv::run(service->connect(kBoard));
    const QList<BleServiceInfo> services = TestEnv::run(central->discoverServices(kBoard));
    ASSERT_EQ(services.size(), 5);
    const auto generic = std::find_if(services.begin(), services.end(), [](const BleServiceInfo &s) {
        return s.uuid == QUuid(QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::GenericAttribute));
    });
    ASSERT_NE(generic, services.end()) << "no Generic Attribute service";
    const BleServiceInfo &gatt = *generic;
    ASSERT_EQ(gatt.characteristics.size(), 1);
    EXPECT_EQ(gatt.characteristics.first().uuid, QBluetoothUuid(QBluetoothUuid::CharacteristicType::ServiceChanged));
    EXPECT_FALSE(gatt.characteristics.first().canRead);
    EXPECT_TRUE(gatt.characteristics.first().canNotify); // indicated
    // Qt lists the services in an order of its own.
    QSet<QBluetoothUuid> found;
    for (const BleServiceInfo &s : services)
        found.insert(s.uuid);
    QSet<QBluetoothUuid> expected{QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::GenericAttribute)};
    for (BluetoothServiceType s : BluetoothProfile::allServices())
        expected.insert(BluetoothProfile::uuid(s));
    EXPECT_EQ(found, expected);
    // Its handles come first, as the stack numbers them.
    EXPECT_EQ(bluez->characteristicPath(kBoard, QStringLiteral("00002a05-0000-1000-8000-00805f9b34fb")),
              EmulatedBluez::devicePath(kBoard) + QStringLiteral("/service0001/char0002"));

    // The board's own characteristics are found past it.
    EXPECT_EQ(TestEnv::run(service->readCharacteristic(kBoard, C::eeType, true)), bytesOf({1, 0, 0}));
    TestEnv::run(service->disconnect(kBoard));
    EXPECT_TRUE(TestEnv::waitUntil([this] { return boardIdle(); }, 30s));
}

// ---------------------------------------------------------------------------------------------
// Notification sessions

TEST_F(BluezStackTest, StopNotifyWithoutASessionFailsAsBlueZDoes)
{
    TestEnv::run(service->connect(kBoard));
    TestEnv::run(service->discoverServices(kBoard));
    const QBluetoothUuid eeRead = BluetoothProfile::uuid(C::eeRead);

    // The application's central: a switch-off with nothing switched on is refused.
    EXPECT_THROW(TestEnv::run(central->setNotify(kBoard, serviceOf(C::eeRead), eeRead, false)), BleClientError);
    TestEnv::run(central->setNotify(kBoard, serviceOf(C::eeRead), eeRead, true));

    // A session is its client's own: another client cannot end it.
    const QString path = bluez->characteristicPath(kBoard, BluetoothProfile::uuidText(C::eeRead));
    const QDBusMessage foreign = bluez->callObject(path, kCharacteristic1, QStringLiteral("StopNotify"));
    EXPECT_EQ(foreign.errorName(), QStringLiteral("org.bluez.Error.Failed"));
    EXPECT_EQ(foreign.errorMessage(), QStringLiteral("No notify session started"));
    EXPECT_EQ(board().value(QStringLiteral("notifying")).toStringList(), QStringList{QStringLiteral("eeRead")});

    TestEnv::run(central->setNotify(kBoard, serviceOf(C::eeRead), eeRead, false));
    EXPECT_TRUE(board().value(QStringLiteral("notifying")).toStringList().isEmpty());
    EXPECT_THROW(TestEnv::run(central->setNotify(kBoard, serviceOf(C::eeRead), eeRead, false)), BleClientError);
    TestEnv::run(service->disconnect(kBoard));
    EXPECT_TRUE(TestEnv::waitUntil([this] { return boardIdle(); }, 30s));
}
