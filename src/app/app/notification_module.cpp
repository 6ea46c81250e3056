// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/notification_module.h"

std::unique_ptr<LocalNotifications> NotificationModule::localNotifications() const
{
    return LocalNotifications::createDefault();
}
