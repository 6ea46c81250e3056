// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/di/service_container.h"
#include "core/utils/logging.h"
#include "platform/connectivity/connectivity_checker.h"

#include <QCoro/QCoroTask>

/// Whether the machine counts as online: some interface is up. The backend's
/// reachability is not tested. Cheap; made where it is needed, with the
/// checker of the service container unless given one.
class NetworkInfo {
public:
    NetworkInfo()
        : m_checker(service<ConnectivityChecker>())
    {
    }
    explicit NetworkInfo(ConnectivityChecker &checker)
        : m_checker(checker)
    {
    }

    /// True when no reported connection kind is "none" (an empty list counts
    /// as online). A failure of the checker propagates.
    QCoro::Task<bool> checkConnection()
    {
        auto check = m_checker.checkConnectivity(); // built first: see the tool-chain pitfalls
        const QList<ConnectivityKind> kinds = co_await std::move(check);
        co_return !kinds.contains(ConnectivityKind::none);
    }

    /// checkConnection for the screens: never fails; a check that fails
    /// counts as offline (the application works offline, and nothing may
    /// wait on a check that cannot answer).
    QCoro::Task<bool> isOnline()
    {
        bool online = false;
        try {
            auto check = checkConnection();
            online = co_await std::move(check);
        } catch (const std::exception &e) {
            logFailedCheck(QString::fromUtf8(e.what()));
        } catch (...) {
            logFailedCheck(QStringLiteral("unknown error"));
        }
        co_return online;
    }

private:
    // Not in the coroutine: the logging macro's local type would end up in its frame.
    static void logFailedCheck(const QString &reason)
    {
        qCWarning(lcCore).noquote() << "Connectivity check failed, counted as offline:" << reason;
    }

    ConnectivityChecker &m_checker;
};
