#include "app/notification_module.h"

std::unique_ptr<LocalNotifications> NotificationModule::localNotifications() const
{
    return LocalNotifications::createDefault();
}
