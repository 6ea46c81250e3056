// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/app.h"
#include "navigation/app_router.h"
#include "platform/deep_links/deep_link_source.h"
#include "services/app_service.h"
#include "services/auth_service.h"
#include "support/core_fixture.h"
#include "support/fake_user_service.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

const QString kEmail = QStringLiteral("ada@example.com");
const QString kPassword = QStringLiteral("correct horse");

/// The root object on the real sign-in service and the test backend.
class SignInFlowTest : public ::testing::Test {
protected:
    CoreHarness harness;
    FakeDeepLinkSource *links = nullptr;
    std::unique_ptr<App> app;

    void SetUp() override
    {
        harness.registerCore();
        harness.container->registerLazySingleton<UserService>([] { return std::make_unique<FakeUserService>(); });
        harness.auth.addAccount(kEmail, kPassword);
        harness.registerAuth();
        harness.container->registerLazySingleton<DeepLinkSource>([this] {
            auto source = std::make_unique<FakeDeepLinkSource>();
            links = source.get();
            return source;
        });
        app = App::fromContainer();
        app->start();
    }

    void TearDown() override { app.reset(); }

    AppRouter &router() { return *app->router(); }
    void expectStack(const QStringList &names)
    {
        ASSERT_TRUE(TestEnv::waitUntil([&] { return router().isIdle() && router().stackNames() == names; }))
            << qPrintable(router().stackNames().join(", "));
    }
};

TEST_F(SignInFlowTest, FirstStartSignInThenLogoutBackToWelcome)
{
    expectStack({"WelcomeRoute"});
    // The welcome screen was passed: the user goes on to the login page.
    TestEnv::run(service<AppService>().setFirstLaunch(false));
    router().navigate(Routes::LoginRoute);
    expectStack({"WelcomeRoute", "LoginRoute"});

    TestEnv::run(service<AuthService>().login({kEmail, kPassword}));
    // The held start-up navigation goes through; the welcome page is gone.
    expectStack({"LoginRoute", "SyncRoute"});
    router().replaceAll({Routes::plain(Routes::HomeRoute)});
    router().navigate(Routes::SettingsRoute);
    expectStack({"HomeRoute", "SettingsRoute"});

    // Logging out empties the secure store: first launch again, so welcome.
    TestEnv::run(service<AuthService>().logout());
    expectStack({"HomeRoute", "SettingsRoute", "WelcomeRoute"});
}

TEST_F(SignInFlowTest, ResetLinkOpensWhileSignedOut)
{
    expectStack({"WelcomeRoute"});
    links->send(QUrl("https://orvapp.app/reset-password?code=abc"));
    expectStack({"WelcomeRoute", "ResetPasswordRoute"});
    EXPECT_EQ(router().stack().last().args->value("code"), QVariant("abc"));
}

} // namespace
