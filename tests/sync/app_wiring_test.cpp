// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/app.h"
#include "app/sync_worker.h"
#include "core/di/service_container.h"
#include "platform/notifications/recording_local_notifications.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

/// The root object starts the notifications and the worker, and hands Qt's
/// application state to the worker.
TEST(AppSyncWiring, RootObjectDrivesTheWorker)
{
    ScopedServiceContainer container; // with a fresh worker
    auto owned = std::make_unique<RecordingLocalNotifications>();
    RecordingLocalNotifications &notifications = *owned;
    container->registerSingleton<LocalNotifications>(std::move(owned));

    std::unique_ptr<App> app = App::fromContainer();
    app->start();
    ASSERT_TRUE(TestEnv::waitUntil([] { return SyncWorker::isPeriodicSyncRunning(); }));
    EXPECT_EQ(notifications.initializeCount, 1);
    ASSERT_EQ(notifications.requestedPermissions.size(), 1);
    EXPECT_TRUE(notifications.requestedPermissions[0].alert);
    EXPECT_FALSE(notifications.requestedPermissions[0].sound);
    EXPECT_FALSE(notifications.requestedPermissions[0].badge);

    app->onApplicationStateChanged(Qt::ApplicationHidden);
    EXPECT_TRUE(SyncWorker::isInBackground());
    app->onApplicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(SyncWorker::isInBackground());
    // Resuming removes notification 0 from the screen.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !notifications.events.isEmpty(); }));
    EXPECT_EQ(notifications.events.last().kind, RecordingLocalNotifications::Event::Cancel);

    app.reset();
    EXPECT_FALSE(SyncWorker::isPeriodicSyncRunning());
}

} // namespace
