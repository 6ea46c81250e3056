// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: LicenseRef-proprietary

#include "app/notification_module.h"

std::unique_ptr<LocalNotifications> NotificationModule::localNotifications() const
{
    return LocalNotifications::createDefault();
}
