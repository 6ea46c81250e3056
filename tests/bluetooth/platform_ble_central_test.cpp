#include "core/utils/side_library.h"
#include "platform/bluetooth/platform_ble_central.h"
#include "platform/bluetooth/qt_ble_central.h"
#include "support/test_env.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The application does not link Qt Bluetooth: it loads the platform's central
// from the library beside its own the first time it opens one.
TEST(PlatformBleCentral, TheRealCentralComesFromTheLibraryBesideTheAppLibrary)
{
    const QString folder = SideLibrary::appLibraryFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QDir(folder).exists(PlatformBleCentral::libraryFileName())) << folder.toStdString();

    const std::shared_ptr<BleCentral> central = PlatformBleCentral::open();
    ASSERT_NE(central, nullptr);
    EXPECT_NE(dynamic_cast<QtBleCentral *>(central.get()), nullptr);
}

// A missing library leaves the application running: the central reports no
// adapter, and each radio step fails at once with the reason.
TEST(PlatformBleCentral, WithoutTheLibraryEveryRadioStepFailsWithTheReason)
{
    const QTemporaryDir empty;
    const std::shared_ptr<BleCentral> central = PlatformBleCentral::open(empty.path());
    ASSERT_NE(central, nullptr);
    EXPECT_EQ(central->adapterState(), BleAdapterState::off);
    EXPECT_FALSE(central->isScanning());
    try {
        TestEnv::run(central->startScan(std::chrono::seconds(5)));
        ADD_FAILURE() << "a scan started without the Bluetooth library";
    } catch (const BleClientError &e) {
        EXPECT_EQ(e.code(), BleClientError::codeNotSupported);
        EXPECT_TRUE(e.description().contains(QStringLiteral("could not be loaded"))) << e.text().toStdString();
    }
    EXPECT_THROW(TestEnv::run(central->connectToDevice(QStringLiteral("AA:BB:CC:00:00:01"), std::chrono::seconds(5))),
                 BleClientError);
    TestEnv::run(central->disconnectFromDevice(QStringLiteral("AA:BB:CC:00:00:01")));
    EXPECT_FALSE(central->isConnected(QStringLiteral("AA:BB:CC:00:00:01")));
}
