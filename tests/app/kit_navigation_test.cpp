// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/app.h"
#include "kit/kit_navigation.h"
#include "navigation/app_router.h"
#include "navigation/fake_auth_session.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

// The kit's back controls and menu go through the application's router.
TEST(KitNavigation, FollowsTheRouter)
{
    auto session = std::make_unique<FakeAuthSession>();
    session->current = AuthenticationStatus::authenticated;
    App app(std::move(session), nullptr, App::Services{});
    app.start();
    AppRouter &router = *app.router();
    KitNavigation &kit = KitNavigation::instance();
    auto settle = [&] {
        ASSERT_TRUE(TestEnv::waitUntil([&] { return router.isIdle(); }));
        TestEnv::drainEvents(); // queued page results arrive
    };
    settle();
    EXPECT_FALSE(kit.canPop());
    EXPECT_EQ(kit.currentPageName(), Routes::SyncRoute);

    int changes = 0;
    QObject context; // ends the connection with the test
    QObject::connect(&kit, &KitNavigation::changed, &context, [&] { ++changes; });
    kit.showMenu();
    settle();
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(kit.canPop()); // the menu can be closed on a one-page stack
    EXPECT_EQ(kit.currentPageName(), Routes::SyncRoute);
    EXPECT_EQ(router.stackNames(), (QStringList{"SyncRoute", "sheet:CustomMenu.qml"}));
    kit.pushNamed(Routes::SettingsRoute);
    settle();
    EXPECT_EQ(kit.currentPageName(), Routes::SettingsRoute);

    // A chooser pops its value through the kit to whoever pushed it.
    QVariant chosen;
    bool done = false;
    [](QCoro::Task<QVariant> t, QVariant &out, bool &flag) -> QCoro::Task<void> {
        out = co_await std::move(t);
        flag = true;
    }(router.push(Routes::remoteButtonAssociation(1, 1)), chosen, done);
    settle();
    kit.pop(3);
    settle();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return done; }));
    EXPECT_EQ(chosen, QVariant(3));
}

} // namespace
