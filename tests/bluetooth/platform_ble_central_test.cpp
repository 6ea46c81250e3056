// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/bluetooth/platform_ble_central.h"
#include "support/test_env.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The application's central comes from the Bluetooth plugin, found from the
// program's folder as the installed program finds it.
TEST(PlatformBleCentral, ThePluginGivesThePlatformsCentral)
{
    const std::shared_ptr<BleCentral> central = PlatformBleCentral::make();
    ASSERT_NE(central, nullptr);
    EXPECT_STREQ(central->metaObject()->className(), "QtBleCentral");
    // No adapter on this machine: the platform's central says so.
    EXPECT_EQ(central->adapterState(), BleAdapterState::off);
}

// Without a plugin that loads, the application still starts: its central has
// no adapter and every radio step fails with the reason.
TEST(PlatformBleCentral, WithoutAPluginEveryRadioStepFailsWithTheReason)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString notAPlugin = folder.filePath(QStringLiteral("orvapp-bluetooth.so"));
    {
        QFile file(notAPlugin);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a library");
    }
    struct Case {
        const char *name;
        QStringList paths;
        const char *reason;
    };
    const std::vector<Case> cases = {
        {"missing", {folder.filePath(QStringLiteral("none/orvapp-bluetooth.so"))}, "was not found"},
        {"not a library", {notAPlugin}, "could not be loaded"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<BleCentral> central = PlatformBleCentral::make(c.paths);
        ASSERT_NE(central, nullptr);
        EXPECT_EQ(central->adapterState(), BleAdapterState::unknown);
        try {
            TestEnv::run(central->startScan(std::chrono::seconds(1)));
            ADD_FAILURE() << "a scan started without Bluetooth";
        } catch (const BleClientError &e) {
            EXPECT_EQ(e.function(), QStringLiteral("startScan"));
            EXPECT_TRUE(e.description().contains(QLatin1String(c.reason))) << e.text().toStdString();
        }
        TestEnv::run(central->stopScan());
        EXPECT_FALSE(central->isConnected(QStringLiteral("AA:BB:CC:00:00:01")));
    }
}

} // namespace
