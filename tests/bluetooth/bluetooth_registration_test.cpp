// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/injection.h"
#include "core/di/service_container.h"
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
