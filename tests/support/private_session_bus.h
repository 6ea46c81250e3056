// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

/// A D-Bus daemon of a test's own: services under test and fakes of the
/// desktop's services meet on it, never on the machine's buses. Started by
/// the constructor; every connection made through connect() is closed and the
/// daemon stopped by the destructor.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    /// The daemon runs; otherwise skipReason() says why (tests then skip).
    [[nodiscard]] bool isRunning() const { return !m_address.isEmpty(); }
    [[nodiscard]] const QString &skipReason() const { return m_skipReason; }
    [[nodiscard]] const QString &address() const { return m_address; }

    /// A connection to the daemon under `name` (one name per party).
    QDBusConnection connect(const QString &name);

private:
    QProcess m_daemon;
    QString m_address;
    QString m_skipReason;
    QStringList m_connections;
};
