// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"

#include <QCoro/QCoroTask>
#include <QObject>

/// What the route guard and the authentication notifier read of the sign-in:
/// the current status, the first-launch flag, and a signal raised for every
/// status event, also when it repeats the previous value (a change signal of
/// a property would drop repeats, and the guards must run again each time).
class AuthSession : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] virtual AuthenticationStatus status() const = 0;
    /// True until the welcome screen has been passed once. Until the status
    /// is settled it is answered without the keychain.
    virtual QCoro::Task<bool> isFirstLaunch() = 0;
    /// False until the start's sign-in check has ended (its status event).
    [[nodiscard]] virtual bool isSettled() const { return true; }
    /// While unsettled: whether the check may find a sign-in (one was kept at
    /// the end of an earlier run); the first page then waits for it.
    [[nodiscard]] virtual bool mayBeSignedIn() const { return false; }

Q_SIGNALS:
    void statusEvent(AuthenticationStatus status);
};
