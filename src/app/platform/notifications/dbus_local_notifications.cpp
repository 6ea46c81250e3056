// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/notifications/dbus_local_notifications.h"

#include "core/utils/logging.h"
#include "platform/dbus_reply.h"

#include <QDBusMessage>
#include <QPointer>
#include <QVariantMap>

namespace {

QDBusMessage methodCall(const QString &method)
{
    return QDBusMessage::createMethodCall(DBusLocalNotifications::kService, DBusLocalNotifications::kPath,
                                          DBusLocalNotifications::kInterface, method);
}

void throwOnError(const QDBusMessage &reply, const char *what)
{
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw LocalNotificationError(QStringLiteral("%1 failed: %2 (%3)")
                                         .arg(QLatin1String(what), reply.errorMessage(), reply.errorName())
                                         .toStdString());
}

} // namespace

DBusLocalNotifications::DBusLocalNotifications(QObject *parent)
    : QObject(parent)
{
}

DBusLocalNotifications::DBusLocalNotifications(QDBusConnection bus, QString appName, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_appName(std::move(appName))
{
}

QCoro::Task<bool> DBusLocalNotifications::initialize()
{
    if (!m_bus)
        m_bus = QDBusConnection::sessionBus();
    if (!m_bus->isConnected()) {
        // Said once: every later show and cancel does nothing, quietly.
        if (!m_noBusReported) {
            m_noBusReported = true;
            qCInfo(lcSync) << "No session bus: desktop notifications are off";
        }
        co_return false;
    }
    if (!m_connected) {
        // Notifications closed by the user or expired: forget their ids so the
        // next one is not sent as a replacement of a notification that is gone.
        m_connected = m_bus->connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                                    SLOT(onNotificationClosed(uint, uint)));
    }
    co_return true;
}

QCoro::Task<bool> DBusLocalNotifications::requestPermission(NotificationPresentation)
{
    // The desktop service asks nobody: whatever it is sent, it shows.
    co_return true;
}

QCoro::Task<void> DBusLocalNotifications::show(int id, QString title, QString body, QString payload,
                                               NotificationPresentation presentation)
{
    Q_UNUSED(payload); // the desktop service carries no payload
    if (!busConnected())
        co_return; // no desktop service: nothing to show (said once at initialize)
    co_await m_queue.lock();
    AsyncMutexGuard guard(m_queue);

    QVariantMap hints;
    hints.insert(QStringLiteral("suppress-sound"), !presentation.sound);
    // The desktop shows the application's name and icon from its entry.
    hints.insert(QStringLiteral("desktop-entry"), kDesktopEntry);
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)); // normal
    QDBusMessage call = methodCall(QStringLiteral("Notify"));
    call << m_appName << QVariant::fromValue<uint>(m_serviceIds.value(id, 0)) << QString() << title << body
         << QStringList() << hints << -1;
    const QDBusMessage reply = co_await dbusReply(m_bus->asyncCall(call));
    throwOnError(reply, "Notify");
    if (reply.arguments().isEmpty())
        throw LocalNotificationError("Notify answered without an id");
    const uint serviceId = reply.arguments().constFirst().toUInt();
    m_serviceIds.insert(id, serviceId);
}

QCoro::Task<void> DBusLocalNotifications::cancel(int id)
{
    co_await m_queue.lock();
    AsyncMutexGuard guard(m_queue);
    const uint serviceId = m_serviceIds.take(id);
    if (serviceId == 0 || !busConnected())
        co_return;
    QDBusMessage call = methodCall(QStringLiteral("CloseNotification"));
    call << QVariant::fromValue<uint>(serviceId);
    const QDBusMessage reply = co_await dbusReply(m_bus->asyncCall(call));
    throwOnError(reply, "CloseNotification");
}

void DBusLocalNotifications::onNotificationClosed(uint serviceId, uint reason)
{
    Q_UNUSED(reason);
    for (auto it = m_serviceIds.begin(); it != m_serviceIds.end();) {
        if (it.value() == serviceId)
            it = m_serviceIds.erase(it);
        else
            ++it;
    }
}
