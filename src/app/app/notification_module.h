#pragma once

#include "platform/notifications/local_notifications.h"

#include <functional>
#include <memory>

/// Provides the local-notifications plugin for the service container: the
/// platform's implementation, made once for the process (the container keeps
/// it). Tests put another provider in place.
class NotificationModule {
public:
    using Provider = std::function<std::unique_ptr<LocalNotifications>()>;

    std::unique_ptr<LocalNotifications> localNotifications() const;

    /// Replaces the provider (none: the platform's); returns the previous one.
    static Provider setProvider(Provider provider);
};
