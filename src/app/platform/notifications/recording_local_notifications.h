// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/notifications/local_notifications.h"

#include <QList>
#include <QMap>

/// Keeps notifications in memory: what is on screen now and every request in
/// order (tests).
class RecordingLocalNotifications : public LocalNotifications {
public:
    struct Shown {
        QString title;
        QString body;
        QString payload;
        NotificationPresentation presentation;
    };
    struct Event {
        enum Kind { Show, Cancel } kind;
        int id;
        QString body; // Show only
    };

    QCoro::Task<bool> initialize() override
    {
        ++initializeCount;
        co_return available;
    }
    QCoro::Task<bool> requestPermission(NotificationPresentation kinds) override
    {
        requestedPermissions.append(kinds);
        co_return permissionGranted;
    }
    // A refusal is thrown before anything is recorded, so it leaves neither an event nor a screen
    // entry; the caller receives it on awaiting the task.
    QCoro::Task<void> show(int id, QString title, QString body, QString payload = {},
                           NotificationPresentation presentation = {}) override
    {
        if (failShow)
            throw LocalNotificationError("notification service refused the notification");
        // Recorded before the permission is looked at: with permissionGranted false, show(3) adds
        // an event while onScreen gains no entry 3.
        events.append({Event::Show, id, body});
        // Without the permission nothing reaches the screen.
        if (permissionGranted)
            onScreen.insert(id, {title, body, payload, presentation});
        co_return;
    }
    QCoro::Task<void> cancel(int id) override
    {
        // Recorded even when `id` is not on screen; the removal below then changes nothing.
        events.append({Event::Cancel, id, {}});
        onScreen.remove(id);
        co_return;
    }

    /// The bodies shown, in order.
    [[nodiscard]] QStringList shownBodies() const
    {
        // Built from the event history, not from onScreen: showing id 1 with "a", then "b", then
        // cancelling it still gives "a", "b".
        QStringList bodies;
        for (const Event &e : events)
            if (e.kind == Event::Show)
                bodies << e.body;
        return bodies;
    }

    // Only the answer of initialize(); show() does not look at it.
    bool available = true;
    // Read at each show(), so clearing it later leaves what is already in onScreen.
    bool permissionGranted = true;
    bool failShow = false;
    int initializeCount = 0;
    QList<NotificationPresentation> requestedPermissions;
    QList<Event> events;
    QMap<int, Shown> onScreen;
};
