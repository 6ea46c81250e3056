#pragma once

#include "platform/connectivity/connectivity_checker.h"

#include <QCoro/QCoroTask>

/// Whether the machine counts as online: some interface is up. The backend's
/// reachability is not tested. Cheap; made where it is needed.
class NetworkInfo {
public:
    NetworkInfo()
        : m_checker(ConnectivityChecker::instance())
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
        const QList<ConnectivityKind> kinds = co_await m_checker.checkConnectivity();
        co_return !kinds.contains(ConnectivityKind::none);
    }

private:
    ConnectivityChecker &m_checker;
};
