#include "app/notification_module.h"

namespace {
NotificationModule::Provider &provider()
{
    static NotificationModule::Provider p;
    return p;
}
} // namespace

std::unique_ptr<LocalNotifications> NotificationModule::localNotifications() const
{
    if (provider())
        return provider()();
    return LocalNotifications::createDefault();
}

NotificationModule::Provider NotificationModule::setProvider(Provider p)
{
    std::swap(p, provider());
    return p;
}
