// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/keep_awake/keep_awake.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QString>

#include <chrono>
#include <optional>

/// Keep-awake over D-Bus: the desktop's screen saver inhibit
/// (org.freedesktop.ScreenSaver Inhibit/UnInhibit on the session bus), or,
/// where no screen saver service answers, a logind inhibitor lock
/// (org.freedesktop.login1 Manager.Inhibit "idle:sleep" on the system bus),
/// held as a file descriptor until released. Both services also drop what
/// they hold when the process goes away.
class DBusKeepAwake : public KeepAwake {
public:
    static inline const QString kScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
    static inline const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
    static inline const QString kScreenSaverInterface = QStringLiteral("org.freedesktop.ScreenSaver");
    static inline const QString kLogindService = QStringLiteral("org.freedesktop.login1");
    static inline const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
    static inline const QString kLogindInterface = QStringLiteral("org.freedesktop.login1.Manager");
    /// A request to a service that does not answer in this time counts as refused.
    static constexpr std::chrono::milliseconds kCallTimeout{3000};

    /// On the session and system buses, reached at the first request.
    DBusKeepAwake();
    /// On the given buses (tests: private ones); a missing bus is not tried.
    DBusKeepAwake(std::optional<QDBusConnection> sessionBus, std::optional<QDBusConnection> systemBus,
                  QString appName = QStringLiteral("OrvApp"));

    /// What holds the machine awake now.
    enum class Holder { none, screenSaver, logind };
    [[nodiscard]] Holder holder() const { return m_holder; }

protected:
    QCoro::Task<bool> acquire() override;
    QCoro::Task<void> release() override;

private:
    QCoro::Task<bool> inhibitScreenSaver();
    QCoro::Task<bool> inhibitLogind();

    bool m_defaultBuses = false;
    std::optional<QDBusConnection> m_session;
    std::optional<QDBusConnection> m_system;
    QString m_appName = QStringLiteral("OrvApp");
    QString m_reason = QStringLiteral("Writing to a control board");
    Holder m_holder = Holder::none;
    uint m_cookie = 0;
    QDBusUnixFileDescriptor m_lock;
};
