// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// A newcomer's first use: welcome, registration, the confirmation e-mail's
// link, the sign-in it makes, the start-up synchronisation and home.
#include "platform/secure_storage/secure_storage_service.h"
#include "features/screen_test.h"

namespace {

using Journey = ScreenTest;

TEST_F(Journey, WelcomeRegisterConfirmSynchroniseHome)
{
    QString confirmed;
    world.auth.onRegistered = [&confirmed](const QString &email) { confirmed = email; };

    ASSERT_TRUE(app->click("welcome.start"));
    ASSERT_TRUE(app->waitForStack({"LoginRoute"}));
    ASSERT_TRUE(app->click("login.register"));
    ASSERT_TRUE(app->waitForStack({"LoginRoute", "RegisterRoute"}));
    ASSERT_TRUE(app->type("register.email", "newcomer@orvapp.test"));
    ASSERT_TRUE(app->type("register.companyName", "Newcomer Gates"));
    ASSERT_TRUE(app->type("register.country", "Italy"));
    ASSERT_TRUE(app->type("register.password", "first-password"));
    ASSERT_TRUE(app->type("register.confirmPassword", "first-password"));
    ASSERT_TRUE(app->click("register.dataConsent.box"));
    ASSERT_TRUE(app->click("register.submit"));
    ASSERT_TRUE(app->waitForStack({"LoginRoute", "EmailSentRoute"}));
    ASSERT_EQ(confirmed, "newcomer@orvapp.test") << "the backend sent the confirmation e-mail";

    // The user opens the e-mail's link: signed in with the kept credentials.
    app->sendLink("orvapp:///email-confirmed");
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    const auto &stored = app->secureStore().entries();
    EXPECT_EQ(stored.value(SecureKeys::currentUser), "newcomer@orvapp.test");
    EXPECT_FALSE(stored.contains(SecureKeys::pendingEmail));
    EXPECT_FALSE(stored.contains(SecureKeys::pendingPassword));
    EXPECT_EQ(requests("POST", "/auth/local"), 1);
    EXPECT_EQ(requests("GET", "/control-board-models"), 1);
    EXPECT_TRUE(app->toasts().isEmpty()) << app->toasts().join(", ").toStdString();
}

} // namespace
