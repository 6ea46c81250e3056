// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#if defined(Q_OS_MACOS)

#include "platform/notifications/local_notifications.h"

/// Notifications through the macOS user notification centre
/// (UNUserNotificationCenter). Our id becomes the request identifier, so a
/// new request under the same id replaces the delivered one.
class MacLocalNotifications : public LocalNotifications {
public:
    QCoro::Task<bool> initialize() override;
    QCoro::Task<bool> requestPermission(NotificationPresentation kinds) override;
    QCoro::Task<void> show(int id, QString title, QString body, QString payload = {},
                           NotificationPresentation presentation = {}) override;
    QCoro::Task<void> cancel(int id) override;
};

#endif
