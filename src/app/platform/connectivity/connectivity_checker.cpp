// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/connectivity/connectivity_checker.h"

#include "core/config/first_frame_gate.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

#include <stdexcept>

namespace {
QList<ConnectivityKind> fromInterfaces()
{
    QList<ConnectivityKind> kinds;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        switch (i.type()) {
        case QNetworkInterface::Ethernet: kinds.append(ConnectivityKind::ethernet); break;
        case QNetworkInterface::Wifi: kinds.append(ConnectivityKind::wifi); break;
        case QNetworkInterface::Phonet:
        case QNetworkInterface::Ieee80216: kinds.append(ConnectivityKind::mobile); break;
        case QNetworkInterface::Virtual: kinds.append(ConnectivityKind::vpn); break;
        default: kinds.append(ConnectivityKind::other); break;
        }
    }
    if (kinds.isEmpty())
        kinds.append(ConnectivityKind::none);
    return kinds;
}
} // namespace

QCoro::Task<QList<ConnectivityKind>> SystemConnectivityChecker::checkConnectivity()
{
    // Loading the platform's network information (a plugin that asks the
    // system bus) is no part of the start's first frames: a page that checks
    // as it opens is drawn first.
    if (FirstFrameGate::isHeld() || FirstFrameGate::isStartPageHeld())
        co_await FirstFrameGate::startPageShown();
    static const bool loaded = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    QNetworkInformation *info = loaded ? QNetworkInformation::instance() : nullptr;
    if (!info || info->reachability() == QNetworkInformation::Reachability::Unknown)
        co_return fromInterfaces();
    if (info->reachability() == QNetworkInformation::Reachability::Disconnected)
        co_return QList<ConnectivityKind>{ConnectivityKind::none};
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet: co_return QList<ConnectivityKind>{ConnectivityKind::ethernet};
    case QNetworkInformation::TransportMedium::WiFi: co_return QList<ConnectivityKind>{ConnectivityKind::wifi};
    case QNetworkInformation::TransportMedium::Cellular: co_return QList<ConnectivityKind>{ConnectivityKind::mobile};
    case QNetworkInformation::TransportMedium::Bluetooth: co_return QList<ConnectivityKind>{ConnectivityKind::bluetooth};
    default: co_return fromInterfaces();
    }
}

QCoro::Task<QList<ConnectivityKind>> FakeConnectivityChecker::checkConnectivity()
{
    ++calls;
    if (fail)
        throw std::runtime_error("The connectivity check failed");
    // A copy: g++ 12 moves a member named in co_return (the list would be
    // empty from the second check on).
    co_return QList<ConnectivityKind>(kinds);
}
