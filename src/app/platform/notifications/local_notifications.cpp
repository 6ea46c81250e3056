// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/notifications/local_notifications.h"

#include <QtGlobal>

#if defined(Q_OS_MACOS)
#include "platform/notifications/macos_local_notifications.h"
#else
#include "platform/notifications/dbus_local_notifications.h"
#endif

// Picks the notification backend at compile time: the same platform check guards the includes
// above, so only the chosen class needs to exist in a build.
std::unique_ptr<LocalNotifications> LocalNotifications::createDefault()
{
#if defined(Q_OS_MACOS)
    return std::make_unique<MacLocalNotifications>();
#else
    return std::make_unique<DBusLocalNotifications>();
#endif
}
