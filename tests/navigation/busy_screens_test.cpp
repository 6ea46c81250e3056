// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "navigation/app_router.h"
#include "navigation/auth_notifier.h"
#include "navigation/busy_screens.h"
#include "platform/deep_links/deep_link_source.h"
#include "navigation/fake_auth_session.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

/// A screen that runs an operation which must not be cut marks itself busy:
/// links wait, the user's back is refused, and everything resumes when the
/// mark goes, also when the page goes away without clearing it.
class BusyScreensTest : public ::testing::Test {
protected:
    FakeAuthSession session;
    FakeDeepLinkSource links;
    AppRouter router{std::make_shared<AuthGuard>(&session), &links};
    AuthNotifier notifier{&session};

    void SetUp() override
    {
        router.setReevaluationTrigger(&notifier);
        links.activate();
        session.announce(AuthenticationStatus::authenticated);
        router.replaceAll({Routes::plain(Routes::HomeRoute)});
        router.navigate(Routes::SettingsRoute);
        settle();
        ASSERT_EQ(router.stackNames(), (QStringList{"HomeRoute", "SettingsRoute"}));
    }
    void settle()
    {
        ASSERT_TRUE(TestEnv::waitUntil([&] { return router.isIdle(); }));
        TestEnv::drainEvents();
    }
};

TEST_F(BusyScreensTest, LinksWaitAndBackIsRefusedUntilTheMarkGoes)
{
    auto busy = std::make_unique<ScreenBusy>();
    busy->setActive(true);
    EXPECT_TRUE(BusyScreens::instance().isBusy());

    // Of the links that come meanwhile only the last is kept.
    for (int i = 0; i < 100; ++i) {
        links.send(QUrl(QStringLiteral("https://orvapp.app/reset-password?code=%1").arg(i)));
        links.send(QUrl("orvapp:///email-confirmed"));
    }
    links.send(QUrl("https://orvapp.app/reset-password?code=abc"));
    router.back();
    settle();
    EXPECT_EQ(router.stackNames(), (QStringList{"HomeRoute", "SettingsRoute"}));
    EXPECT_EQ(router.heldLinkCount(), 1);

    // The screen's own navigation is not refused.
    router.pop();
    settle();
    EXPECT_EQ(router.stackNames(), (QStringList{"HomeRoute"}));

    busy->setActive(false);
    settle();
    EXPECT_FALSE(BusyScreens::instance().isBusy());
    EXPECT_EQ(router.heldLinkCount(), 0);
    EXPECT_EQ(router.stackNames(), (QStringList{"HomeRoute", "ResetPasswordRoute"})) << "the last one only";
    EXPECT_EQ(router.stack().at(1).args->value("code"), QVariant("abc"));
}

TEST_F(BusyScreensTest, APageThatGoesAwayReleasesItsMark)
{
    auto first = std::make_unique<ScreenBusy>();
    auto second = std::make_unique<ScreenBusy>();
    first->setActive(true);
    second->setActive(true);
    links.send(QUrl("orvapp:///email-confirmed"));
    first.reset();
    settle();
    EXPECT_TRUE(BusyScreens::instance().isBusy()) << "another screen is still busy";
    EXPECT_EQ(router.heldLinkCount(), 1);
    second.reset();
    settle();
    EXPECT_FALSE(BusyScreens::instance().isBusy());
    EXPECT_EQ(router.currentName(), "EmailConfirmedRoute");
    router.back();
    settle();
    EXPECT_EQ(router.currentName(), "SettingsRoute") << "back works again";
}

// A busy page replaced by the next busy page of its chain (a download by
// its upload) lets go before the next one holds: the links keep waiting.
TEST_F(BusyScreensTest, LinksWaitThroughAHandOverBetweenBusyPages)
{
    auto first = std::make_unique<ScreenBusy>();
    first->setActive(true);
    links.send(QUrl("orvapp:///email-confirmed"));
    settle();
    auto second = std::make_unique<ScreenBusy>();
    first.reset();
    second->setActive(true);
    settle();
    EXPECT_EQ(router.heldLinkCount(), 1);
    EXPECT_EQ(router.currentName(), "SettingsRoute");
    second.reset();
    settle();
    EXPECT_EQ(router.currentName(), "EmailConfirmedRoute");
}

} // namespace
