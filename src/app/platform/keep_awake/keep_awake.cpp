// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/keep_awake/keep_awake.h"

#include "core/utils/logging.h"

#include <QtGlobal>

#if defined(Q_OS_MACOS)
#include "platform/keep_awake/macos_keep_awake.h"
#else
#include "platform/keep_awake/dbus_keep_awake.h"
#endif

// Counts overlapping operations and asks the platform only when the count and m_held disagree.
// enable() and disable() change the count at once, then settle() waits its turn and acts on the
// count it finds by then: if the last holder leaves while an enable() still waits, that one asks
// for nothing.
QCoro::Task<void> KeepAwake::enable()
{
    ++m_holders;
    auto settled = settle();
    co_await std::move(settled);
}

QCoro::Task<void> KeepAwake::disable()
{
    if (m_holders == 0)
        co_return;
    --m_holders;
    auto settled = settle();
    co_await std::move(settled);
}

QCoro::Task<void> KeepAwake::settle()
{
    co_await m_settling.lock();
    AsyncMutexGuard guard(m_settling);
    try {
        if (m_holders > 0 && !m_held) {
            auto acquired = acquire();
            // A refusal leaves m_held false, so the next enable() asks again even while earlier
            // holders remain.
            m_held = co_await std::move(acquired);
            if (!m_held)
                qCWarning(lcCore) << "The machine could not be kept awake; the operation goes on";
        } else if (m_holders == 0 && m_held) {
            // Cleared first, so that should release() throw, a later enable() still makes a new
            // request.
            m_held = false;
            auto released = release();
            co_await std::move(released);
        }
    } catch (const std::exception &e) {
        // Implementations do not throw; should one do, the operation still goes on.
        qCWarning(lcCore) << "Keep-awake:" << e.what();
    }
}

std::unique_ptr<KeepAwake> KeepAwake::createDefault()
{
#if defined(Q_OS_MACOS)
    return std::make_unique<MacKeepAwake>();
#else
    return std::make_unique<DBusKeepAwake>();
#endif
}
