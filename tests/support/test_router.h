// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/test_env.h"

#include "core/di/service_container.h"
#include "navigation/app_router.h"
#include "navigation/application_router.h"

#include <gtest/gtest.h>

/// Lets every navigation through.
class OpenGuard : public RouteGuard {
public:
    QCoro::Task<GuardDecision> check(const RouteRecord &) override { co_return GuardDecision{}; }
};

/// A router of the test's own that the board routes' onConnected actions
/// navigate with while it lives (registered in a container over the current
/// one).
class TestRouter {
public:
    TestRouter() { overlay->registerSingleton(std::make_unique<ApplicationRouter>(&router)); }

    /// Opens `name` with `args` and waits until it is shown.
    void open(const QString &name, const QVariantMap &args)
    {
        router.navigate(name, args);
        settle();
    }
    void settle()
    {
        EXPECT_TRUE(TestEnv::waitUntil([&] { return router.isIdle(); }));
    }
    [[nodiscard]] RouteRecord top() const { return router.stack().last(); }
    /// Makes `name` (a route without arguments) the only page, with
    /// `machine` attached as the window attaches a page's machine once it
    /// has made the page.
    void show(QObject *machine, const QString &name = Routes::SettingsRoute)
    {
        router.replaceAll({router.table().build(name)});
        settle();
        router.attach(router.pages().last().toMap().value(QStringLiteral("id")).toString(), machine);
    }

    AppRouter router{std::make_shared<OpenGuard>(), nullptr};

private:
    ScopedServiceContainer overlay{ScopedServiceContainer::OverCurrent{}};
};
