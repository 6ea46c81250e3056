// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/async_primitives.h"
#include "platform/notifications/local_notifications.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

#include <optional>

/// Desktop notifications through the freedesktop.org notification service
/// (org.freedesktop.Notifications on the session bus). The service hands out
/// its own ids; ours map onto the one it gave for the notification now on
/// screen, so showing an id again replaces it (Notify's replaces_id) and
/// cancelling closes it. The service has no permission model: the permission
/// is always granted. Without a session bus nothing is shown and nothing fails. Requests go out one at a time, in the order made, so a
/// cancel never overtakes the show before it.
class DBusLocalNotifications : public QObject, public LocalNotifications {
    Q_OBJECT
public:
    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
    /// The application's desktop entry (orvapp.desktop), without ".desktop".
    static inline const QString kDesktopEntry = QStringLiteral("orvapp");

    /// On the session bus, reached at initialize().
    explicit DBusLocalNotifications(QObject *parent = nullptr);
    /// On `bus` (tests: a private bus).
    explicit DBusLocalNotifications(QDBusConnection bus, QString appName = QStringLiteral("OrvApp"),
                                    QObject *parent = nullptr);

    QCoro::Task<bool> initialize() override;
    QCoro::Task<bool> requestPermission(NotificationPresentation kinds) override;
    QCoro::Task<void> show(int id, QString title, QString body, QString payload = {},
                           NotificationPresentation presentation = {}) override;
    QCoro::Task<void> cancel(int id) override;

    /// The service's id for our `id`, 0 when nothing of ours is on screen.
    [[nodiscard]] uint serviceId(int id) const { return m_serviceIds.value(id, 0); }

private Q_SLOTS:
    void onNotificationClosed(uint serviceId, uint reason);

private:
    [[nodiscard]] bool busConnected() const { return m_bus && m_bus->isConnected(); }

    std::optional<QDBusConnection> m_bus;
    QString m_appName = QStringLiteral("OrvApp");
    bool m_connected = false;
    bool m_noBusReported = false;
    QHash<int, uint> m_serviceIds;
    AsyncMutex m_queue;
};
