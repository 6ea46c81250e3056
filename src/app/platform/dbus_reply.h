// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>

/// The answer to `call` (its reply or its error) once it has come, awaited on
/// the event loop. Built on QCoro's signal awaiting, which is headers only: the
/// program then loads no QCoro library at start.
inline QCoro::Task<QDBusMessage> dbusReply(QDBusPendingCall call)
{
    if (!call.isFinished()) {
        QDBusPendingCallWatcher watcher(call);
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    }
    co_return call.reply();
}
