// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointer>

class AppRouter;

/// The application's router, for the machines that navigate outside a page.
/// It lives in the service container: an App puts its router in when it is
/// made (the last App made wins) and a destroyed router is never handed out;
/// a test registers one that holds a router of its own.
class ApplicationRouter {
public:
    ApplicationRouter() = default;
    explicit ApplicationRouter(AppRouter *router);

    [[nodiscard]] AppRouter *router() const;
    /// Makes `router` the one handed out from now on.
    void follow(AppRouter *router);

    /// The router of the container's ApplicationRouter; nullptr when none is
    /// registered or its router is gone.
    [[nodiscard]] static AppRouter *current();

private:
    QPointer<AppRouter> m_router;
};
