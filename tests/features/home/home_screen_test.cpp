// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/screen_test.h"
#include "platform/connectivity/connectivity_checker.h"

namespace {

using HomeScreen = ScreenTest;

TEST_F(HomeScreen, BluetoothOffWarnsAndOpensNothing)
{
    signInToHome();
    world.central->setAdapterState(BleAdapterState::off);
    ASSERT_TRUE(app->click("home.bluetooth"));
    ASSERT_TRUE(app->waitForToast(t("features.home.presentation.screens.home.toasts.warning.bluetooth_not_available")));
    // A toast's entry starts with its kind and a colon; section 0 to 0 takes what stands before
    // the first colon.
    EXPECT_EQ(app->toasts().first().section(':', 0, 0), "warning");
    EXPECT_EQ(app->stackNames(), QStringList{"HomeRoute"});

    // Each press checks again.
    world.central->setAdapterState(BleAdapterState::on);
    ASSERT_TRUE(app->click("home.bluetooth"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsDiscoveryBluetoothRoute"}));
}

// Three presses on the internet choice share one application: no network, a failing check, then a
// working one. The Bluetooth press in between shows that a refused internet choice leaves the
// other usable.
TEST_F(HomeScreen, NoNetworkWarnsAndBluetoothStillWorks)
{
    signInToHome();
    const QString warning = t("features.home.presentation.screens.home.toasts.warning.internet_not_available");
    app->connectivity().kinds = {ConnectivityKind::none};
    ASSERT_TRUE(app->click("home.internet"));
    ASSERT_TRUE(app->waitForToast(warning));
    // The next press warns with the same text. A toast left on screen would satisfy that wait
    // before the second check had answered.
    app->dismissToasts();
    app->connectivity().kinds = {ConnectivityKind::wifi};
    app->connectivity().fail = true; // a check that fails counts as offline
    ASSERT_TRUE(app->click("home.internet"));
    ASSERT_TRUE(app->waitForToast(warning));
    EXPECT_EQ(app->stackNames(), QStringList{"HomeRoute"});

    ASSERT_TRUE(app->click("home.bluetooth"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsDiscoveryBluetoothRoute"}));
    // Back to home, so that the last wait can expect the internet page directly above it.
    app->router().pop();
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));

    // The kinds still hold wifi from above, so ending the failure is enough for this press to go
    // through.
    app->connectivity().fail = false;
    ASSERT_TRUE(app->click("home.internet"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsDiscoveryInternetRoute"}));
}

} // namespace
