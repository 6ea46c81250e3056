/*
 * Hands callers the default LocalNotifications, which they own from then on.
 */
#include "core/di/notification_module.h"

std::unique_ptr<LocalNotifications> NotificationModule::localNotifications() const
{
    return LocalNotifications::createDefault();
}
