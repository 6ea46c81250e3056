// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>

/// The kinds of network connection the machine reports.
enum class ConnectivityKind { wifi, ethernet, mobile, vpn, bluetooth, other, none };

/// The platform's answer to "which connections are up". One per process, in
/// the service container; tests register a scripted one there.
class ConnectivityChecker {
public:
    virtual ~ConnectivityChecker() = default;
    virtual QCoro::Task<QList<ConnectivityKind>> checkConnectivity() = 0;
};

/// Answers from what the network stack knows: Qt's network information
/// backend when one is available, else the state of the interfaces.
class SystemConnectivityChecker : public ConnectivityChecker {
public:
    QCoro::Task<QList<ConnectivityKind>> checkConnectivity() override;
};

/// Answers a scripted list, or fails when told to (tests).
class FakeConnectivityChecker : public ConnectivityChecker {
public:
    explicit FakeConnectivityChecker(QList<ConnectivityKind> kinds = {ConnectivityKind::wifi})
        : kinds(std::move(kinds))
    {
    }
    QCoro::Task<QList<ConnectivityKind>> checkConnectivity() override;

    QList<ConnectivityKind> kinds;
    bool fail = false;
    int calls = 0;
};
