// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "navigation/auth_session.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

#include <chrono>
#include <optional>

/// Sign-in state for router tests: behaves like the real session (the
/// first-launch flag is written "true" when missing, sign-out clears it) and
/// answers the flag after a short wait so the router's queue is exercised.
class FakeAuthSession : public AuthSession {
public:
    AuthenticationStatus current = AuthenticationStatus::unknown;
    std::optional<bool> storedFirstLaunch;
    int firstLaunchReads = 0;

    [[nodiscard]] AuthenticationStatus status() const override { return current; }

    QCoro::Task<bool> isFirstLaunch() override
    {
        ++firstLaunchReads;
        QPointer<FakeAuthSession> self(this);
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (!self)
            co_return true;
        if (!storedFirstLaunch)
            storedFirstLaunch = true;
        co_return *storedFirstLaunch;
    }

    /// A status event, as the sign-in service announces it.
    void announce(AuthenticationStatus status)
    {
        current = status;
        if (status != AuthenticationStatus::authenticated)
            storedFirstLaunch.reset(); // signing out empties the secure store
        Q_EMIT statusEvent(status);
    }
};
