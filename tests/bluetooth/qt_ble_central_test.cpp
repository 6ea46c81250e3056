#include "platform/bluetooth/qt_ble_central.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

// This machine has no Bluetooth adapter: the real central must say so
// instead of hanging or crashing.
TEST(QtBleCentral, WithoutAdapterEveryRadioStepFailsAtOnce)
{
    QtBleCentral central;
    ASSERT_EQ(central.adapterState(), BleAdapterState::off);
    EXPECT_FALSE(central.isScanning());

    const auto expectAdapterError = [](auto &&task, const char *function) {
        try {
            TestEnv::run(std::move(task));
            ADD_FAILURE() << function << " succeeded without an adapter";
        } catch (const BleClientError &e) {
            EXPECT_EQ(e.function(), QString::fromLatin1(function));
            EXPECT_EQ(e.code(), BleClientError::codeAdapterOff);
            EXPECT_EQ(e.platform(), QtBleCentral::platformName());
        }
    };
    expectAdapterError(central.startScan(std::chrono::seconds(30)), "startScan");
    expectAdapterError(central.connectToDevice(QStringLiteral("AA:BB:CC:00:00:01"), std::chrono::seconds(5)), "connect");
    expectAdapterError(central.read(QStringLiteral("AA:BB:CC:00:00:01"), QBluetoothUuid(), QBluetoothUuid()),
                       "readCharacteristic");
    EXPECT_FALSE(central.isScanning());

    // Stopping and disconnecting what never started are harmless.
    TestEnv::run(central.stopScan());
    TestEnv::run(central.disconnectFromDevice(QStringLiteral("AA:BB:CC:00:00:01")));
    EXPECT_TRUE(central.discoveredServices(QStringLiteral("AA:BB:CC:00:00:01")).isEmpty());
}
