// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/periodic_sync_service.h"
#include "app/injection.h"
#include "app/notification_module.h"
#include "platform/notifications/recording_local_notifications.h"
#include "services/sync_service/sync_service.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The rows' order and kinds are checked with the other rows by the start-up
// test; here, what the two ends of the container are made of.
TEST(SyncContainerRows, APluginRegisteredBeforeIsKeptAndThePeriodicServiceMadeTheSyncService)
{
    ScopedServiceContainer container;
    auto plugin = std::make_unique<RecordingLocalNotifications>();
    RecordingLocalNotifications *made = plugin.get();
    container->registerSingleton<LocalNotifications>(std::move(plugin));
    TestEnv::run(registerServices(*container));

    // The plugin registered before the container filled is kept, the one
    // instance.
    EXPECT_EQ(&container->get<LocalNotifications>(), made);
    // Making the periodic service made the synchronisation service.
    const std::vector<std::string> created = container->creationOrder();
    const auto sync = std::find(created.begin(), created.end(), "SyncService");
    const auto periodic = std::find(created.begin(), created.end(), "PeriodicSyncService");
    ASSERT_NE(sync, created.end());
    EXPECT_LT(sync, periodic);
}

} // namespace
