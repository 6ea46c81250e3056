// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "navigation/route_args.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <optional>

class AuthSession;

/// The answer of a route guard: go on, or show `redirect` first and hold the
/// requested navigation until the guard lets it through.
struct GuardDecision {
    std::optional<RouteRecord> redirect;
    [[nodiscard]] bool proceeds() const { return !redirect; }
};

/// A check the router runs for every navigation to a guarded route and again
/// whenever it re-evaluates its guards.
class RouteGuard {
public:
    virtual ~RouteGuard() = default;
    virtual QCoro::Task<GuardDecision> check(const RouteRecord &route) = 0;
};

/// Lets a signed-in user through; anybody else sees the welcome screen on a
/// first launch and the login screen otherwise. Keeps nothing between calls.
class AuthGuard : public RouteGuard {
public:
    explicit AuthGuard(AuthSession *session);
    QCoro::Task<GuardDecision> check(const RouteRecord &route) override;

private:
    QPointer<AuthSession> m_session;
};
