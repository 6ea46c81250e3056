// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "navigation/auth_guard.h"

#include "navigation/auth_session.h"
#include "navigation/route_table.h"

AuthGuard::AuthGuard(AuthSession *session)
    : m_session(session)
{
}

QCoro::Task<GuardDecision> AuthGuard::check(const RouteRecord &)
{
    if (m_session && m_session->status() == AuthenticationStatus::authenticated)
        co_return GuardDecision{};
    // Unknown, signed out and expired sessions are all treated as signed out.
    const bool firstLaunch = m_session ? co_await m_session->isFirstLaunch() : true;
    co_return GuardDecision{Routes::plain(firstLaunch ? Routes::WelcomeRoute : Routes::LoginRoute)};
}
