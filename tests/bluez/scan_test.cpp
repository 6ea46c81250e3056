// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The scan through BlueZ: discovery with its filter, the devices' advertising
// data, and the scan pipeline's decision on each device.
#include "bluez_fixture.h"

#include "models/bluetooth/custom_bluetooth_device.h"

namespace {
const QString kOtherCase = QStringLiteral("5A:00:00:00:00:22");
const QString kNoName = QStringLiteral("5A:00:00:00:00:23");
} // namespace

class BluezScanTest : public BluezTest {
protected:
    // Nothing is known to the adapter before the scan: each device shows up
    // as BlueZ sees its advertisements.
    QStringList emulatorArguments() const override
    {
        return {QStringLiteral("--unknown"), QStringLiteral("--board"), kBoard,
                QStringLiteral("--board"), kOtherCase + QStringLiteral("=velmora"),
                QStringLiteral("--board"), kNoName + QStringLiteral("=")};
    }

    void SetUp() override
    {
        BluezTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QObject::connect(&service->scanResultStream(), &BluetoothEvents::scanResult, &context,
                         [this](const CustomBluetoothDevice &d) { found.append(d); });
        QObject::connect(&service->scanResultStream(), &BluetoothEvents::scanError, &context,
                         [this](const FailurePtr &f) { errors.append(f); });
    }

    QObject context;
    QList<CustomBluetoothDevice> found;
    QList<FailurePtr> errors;
};

TEST_F(BluezScanTest, FindsTheVelmoraBoardsOnlyAndVisitsEachOnce)
{
    // The board advertises more than its name: none of it confuses the decoding.
    bluez->setBoard(kBoard, {{QStringLiteral("manufacturerData"), QVariantMap{{QStringLiteral("0x0590"), QByteArray::fromHex("0102")}}},
                             {QStringLiteral("serviceData"), QVariantMap{{QStringLiteral("0000feaa-0000-1000-8000-00805f9b34fb"), QByteArray::fromHex("10")}}},
                             {QStringLiteral("advertisedServices"), QStringList{QStringLiteral("4fafc201-1fb5-459e-8fcc-c5c9c331914b")}}});
    TestEnv::run(service->startScan());
    ASSERT_TRUE(TestEnv::waitUntil([this] { return !found.isEmpty(); }, 60s)) << "no board found";
    // The scan stops by itself; the visit's link is closed again.
    ASSERT_TRUE(TestEnv::waitUntil([this] { return !service->scanResultStream().isScanning(); }, 60s));
    ASSERT_TRUE(TestEnv::waitUntil([this] { return boardIdle(); }, 30s));

    ASSERT_EQ(found.size(), 1);
    const CustomBluetoothDevice &d = found.first();
    EXPECT_EQ(d.remoteId(), kBoard);
    EXPECT_EQ(d.name(), QStringLiteral("Velmora"));
    ASSERT_TRUE(d.boardInfo().has_value());
    EXPECT_EQ(lookups, QStringList{QStringLiteral("12.2")});
    EXPECT_TRUE(errors.isEmpty());
    // Devices of another name are never connected to.
    EXPECT_EQ(board(kOtherCase).value(QStringLiteral("connects")).toInt(), 0);
    EXPECT_EQ(board(kNoName).value(QStringLiteral("connects")).toInt(), 0);

    // Qt asked BlueZ for a Low Energy discovery and ended it.
    const QStringList calls = bluez->calls();
    EXPECT_TRUE(calls.contains(QStringLiteral("SetDiscoveryFilter /org/bluez/hci0 transport=le"))) << calls.join('\n').toStdString();
    EXPECT_TRUE(calls.contains(QStringLiteral("StartDiscovery /org/bluez/hci0")));
    EXPECT_TRUE(calls.contains(QStringLiteral("StopDiscovery /org/bluez/hci0")));
}

TEST_F(BluezScanTest, TheAdapterSwitchedOffDuringAScanEndsItWithAFailure)
{
    TestEnv::run(service->startScan());
    ASSERT_TRUE(TestEnv::waitUntil([this] { return !found.isEmpty(); }, 60s));
    bluez->setPowered(false);
    ASSERT_TRUE(TestEnv::waitUntil([this] { return central->adapterState() == BleAdapterState::off; }, 30s));
    ASSERT_TRUE(TestEnv::waitUntil([this] { return !service->scanResultStream().isScanning(); }, 30s));
    EXPECT_FALSE(service->scanResultStream().isAvailable());
    // A new scan is refused at once while the adapter is off.
    EXPECT_ANY_THROW(TestEnv::run(service->startScan()));

    bluez->setPowered(true);
    ASSERT_TRUE(TestEnv::waitUntil([this] { return central->adapterState() == BleAdapterState::on; }, 30s));
    EXPECT_TRUE(service->scanResultStream().isAvailable());
    TestEnv::run(service->startScan());
    ASSERT_TRUE(TestEnv::waitUntil([this] { return !service->scanResultStream().isScanning(); }, 60s));
    EXPECT_TRUE(TestEnv::waitUntil([this] { return boardIdle(); }, 30s));
}

// BlueZ keeps the devices it has seen and hands them to Qt as the scan
// starts, before any advertisement: those count as found too.
TEST_F(BluezTest, ABoardBlueZAlreadyKnowsIsFoundAsTheScanStarts)
{
    QList<CustomBluetoothDevice> found;
    QObject context;
    QObject::connect(&service->scanResultStream(), &BluetoothEvents::scanResult, &context,
                     [&](const CustomBluetoothDevice &d) { found.append(d); });
    TestEnv::run(service->startScan());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !found.isEmpty(); }, 60s)) << "the known board was never reported";
    EXPECT_EQ(found.first().remoteId(), kBoard);
    TestEnv::run(service->stopScan());
    EXPECT_TRUE(TestEnv::waitUntil([this] { return boardIdle(); }, 30s));
}
