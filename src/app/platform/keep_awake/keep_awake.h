// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/async_primitives.h"

#include <QCoro/QCoroTask>

#include <memory>

/// Keeps the machine (and its screen) from going to sleep while a long device
/// operation runs: a board write, a firmware transfer, a memory write-back.
///
/// Best effort by design: when the platform cannot keep the machine awake
/// (no session bus, no inhibit service, a refused request) the failure is
/// logged and the operation goes on. Neither call ever throws.
///
/// Holders are counted: two operations that overlap each switch it on and off
/// once; the platform's request is made by the first and released by the last.
class KeepAwake {
public:
    virtual ~KeepAwake() = default;

    /// Switches it on for one more holder; completes once the platform has
    /// answered the first holder's request.
    QCoro::Task<void> enable();
    /// Lets one holder go; the last one releases the platform's request. A
    /// call without a holder does nothing.
    QCoro::Task<void> disable();

    /// Operations currently holding it.
    [[nodiscard]] int holders() const { return m_holders; }
    /// The platform currently keeps the machine awake for us.
    [[nodiscard]] bool isHeld() const { return m_held; }

    /// The platform's implementation (a power assertion on macOS, a D-Bus
    /// inhibit elsewhere). The process's one lives in the service container;
    /// holders take a share of it (sharedService), so a switch made on one
    /// instance is always undone on it.
    static std::unique_ptr<KeepAwake> createDefault();

protected:
    /// Asks the platform to keep the machine awake; false when it cannot.
    /// Must not throw.
    virtual QCoro::Task<bool> acquire() = 0;
    /// Releases what acquire() obtained. Must not throw.
    virtual QCoro::Task<void> release() = 0;

private:
    /// Brings the platform's request in line with the holder count. Runs one
    /// at a time, so an off never overtakes the on before it.
    QCoro::Task<void> settle();

    int m_holders = 0;
    bool m_held = false;
    AsyncMutex m_settling;
};
