// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <stdexcept>

/// How a notification is presented.
struct NotificationPresentation {
    bool alert = true;
    bool sound = false;
    bool badge = false;
};

/// The platform's notification service refused or failed a request.
class LocalNotificationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Local (on-device) notifications with a permission request. The
/// application shows at most a handful of them, each under its own small
/// integer id; showing an id again replaces what is on screen under it.
class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;

    /// Connects to the platform's notification service. False when there is
    /// none: later calls then show nothing.
    virtual QCoro::Task<bool> initialize() = 0;
    /// Asks the user for the permission to present notifications the given
    /// way; true when granted.
    virtual QCoro::Task<bool> requestPermission(NotificationPresentation kinds) = 0;
    /// Shows notification `id`, replacing the one on screen under that id.
    /// Fails with LocalNotificationError when the service refuses it.
    virtual QCoro::Task<void> show(int id, QString title, QString body, QString payload = {},
                                   NotificationPresentation presentation = {}) = 0;
    /// Removes notification `id` from the screen (nothing on screen: nothing
    /// happens).
    virtual QCoro::Task<void> cancel(int id) = 0;

    /// The platform's implementation (the notification centre on macOS, the
    /// desktop notification service over D-Bus elsewhere).
    static std::unique_ptr<LocalNotifications> createDefault();
};
