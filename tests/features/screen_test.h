// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "navigation/app_router.h"
#include "platform/deep_links/deep_link_source.h"
#include "kit/kit_test_support.h"
#include "support/gate.h"
#include "support/app_driver.h"
#include "support/sandbox_world.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <memory>

/// Readable QString and QStringList values in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

/// A screen test: the real application in the sandbox world, started and
/// signed out (first launch), texts shown as their keys ("T:key") unless
/// `textsAsKeys` is cleared before SetUp, and no QML warning allowed.
class ScreenTest : public ::testing::Test {
protected:
    SandboxWorld world;
    std::unique_ptr<AppDriver> app;
    bool textsAsKeys = true;

    void SetUp() override
    {
        app = makeApp(appOptions());
        ASSERT_TRUE(app->start());
        ASSERT_TRUE(app->waitForStack({QStringLiteral("WelcomeRoute")}));
    }
    void TearDown() override
    {
        if (app) {
            EXPECT_TRUE(app->qmlWarnings().isEmpty()) << app->qmlWarnings().join(QLatin1Char('\n')).toStdString();
        }
        app.reset();
    }

    /// How the application is hosted (a fixture of the real Bluetooth stack
    /// hands it Qt's central).
    virtual AppDriver::Options appOptions() { return {}; }
    /// Puts the fixture's own services in the application's container
    /// before start-up fills it.
    virtual void registerStandIns(ServiceContainer &) {}

    /// A driver in the world with the fixture's texts and stand-ins in its
    /// container, not started yet.
    std::unique_ptr<AppDriver> makeApp(AppDriver::Options options = {})
    {
        auto driver = std::make_unique<AppDriver>(world, std::move(options));
        if (textsAsKeys)
            driver->container().registerSingleton<TextTranslator>(std::make_unique<ScopedMarkingTranslator::Marking>());
        registerStandIns(driver->container());
        return driver;
    }

    /// "T:<key>", the text a key shows as in these tests.
    static QString t(const QString &key) { return QStringLiteral("T:") + key; }

    /// From the welcome screen to the login screen.
    void passWelcome()
    {
        ASSERT_TRUE(app->click(QStringLiteral("welcome.start")));
        ASSERT_TRUE(app->waitForStack({QStringLiteral("LoginRoute")}));
    }
    /// Types into the login form and presses the button.
    void submitLogin(const QString &email, const QString &password)
    {
        ASSERT_TRUE(app->type(QStringLiteral("login.email"), email));
        ASSERT_TRUE(app->type(QStringLiteral("login.password"), password));
        ASSERT_TRUE(app->click(QStringLiteral("login.submit")));
    }
    /// Signed in and on the home screen (the start-up synchronisation done).
    void signInToHome()
    {
        ASSERT_TRUE(app->signIn());
        ASSERT_TRUE(app->waitForStack({QStringLiteral("HomeRoute")}));
    }
    [[nodiscard]] int requests(const QByteArray &method, const QString &path) const
    {
        return world.backend.count(method, path);
    }
};
