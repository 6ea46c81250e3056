// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/injection.h"
#include "core/di/service_container.h"
#include "platform/bluetooth/deferred_ble_central.h"
#include "services/bluetooth_service/bluetooth_service.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

// The link is created and initialised during registration (its row and kind
// are checked with the other rows by the start-up test).
TEST(BluetoothRegistration, WithoutAnAdapterTheRegisteredLinkSaysSo)
{
    ScopedServiceContainer container;
    TestEnv::run(registerServices(*container));
    // No adapter on this machine: the link says so instead of failing later.
    EXPECT_FALSE(service<BluetoothService>().isBluetoothAvailable());
}

// The application's central, once opened, drives the platform's Bluetooth
// stack through Qt Bluetooth.
TEST(BluetoothRegistration, TheApplicationsCentralIsThePlatformsQtCentral)
{
    ScopedServiceContainer container;
    TestEnv::run(registerServices(*container));
    auto *deferred = qobject_cast<DeferredBleCentral *>(&service<BleCentral>());
    ASSERT_NE(deferred, nullptr);
    BleCentral &platform = deferred->open();
    EXPECT_STREQ(platform.metaObject()->className(), "QtBleCentral");
    // No adapter on this machine: the platform's central says so.
    EXPECT_EQ(platform.adapterState(), BleAdapterState::off);
}
