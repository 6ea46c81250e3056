// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/private_session_bus.h"

#include "support/test_env.h"

#include <QStandardPaths>

using namespace std::chrono_literals;

// Runs a session-type dbus-daemon as a child process and hands out named connections to it. The
// constructor leaves either an address, which makes isRunning() true, or a skip reason and no
// address; connect() needs that address. Teardown closes the connections first and only then ends
// the daemon.
PrivateSessionBus::PrivateSessionBus()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        m_skipReason = QStringLiteral("dbus-daemon is not installed (package dbus)");
        return;
    }
    // --nofork keeps the daemon this QProcess's own child, so that terminate() reaches it;
    // --print-address=1 sends the address to standard output, where it is read as the first line.
    m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nosyslog"),
                            QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(60000) || !TestEnv::waitUntil([&] { return m_daemon.canReadLine(); }, 60s)) {
        m_skipReason = QStringLiteral("a private session bus could not be started: ")
            + QString::fromLocal8Bit(m_daemon.readAllStandardError());
        return;
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus()
{
    for (const QString &name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }
}

QDBusConnection PrivateSessionBus::connect(const QString &name)
{
    m_connections.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}
