// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/notifications/local_notifications.h"

#include <memory>

/// Provides the local-notifications plugin for the service container: the
/// platform's implementation, made once for the process (the container keeps
/// it). The sandbox and the tests register their own in the container before
/// start-up instead.
class NotificationModule {
public:
    std::unique_ptr<LocalNotifications> localNotifications() const;
};
