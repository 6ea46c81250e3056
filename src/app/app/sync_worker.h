// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class LocalNotifications;
class QTimer;

/// The application's lifecycle states, as the periodic worker sees them.
enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

/// Qt's application state as a lifecycle state: active is resumed, a
/// suspended application is paused.
AppLifecycleState lifecycleStateFromQt(Qt::ApplicationState state);

/// Runs the full synchronisation every 600 seconds while the application
/// runs, and tells the user about runs made while the application is in the
/// background (one notification, id 0, titled "OrvApp"). Static operations
/// on the worker of the service container (made there at first use, so a
/// test's fresh container starts with a stopped worker in the foreground);
/// everything runs on the UI event loop.
///
/// A run does nothing unless a user is signed in; a run never leaves an "in
/// progress" notification standing.
class SyncWorker : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultInterval{std::chrono::seconds(600)};
    static constexpr std::chrono::milliseconds kDefaultNotificationLifetime{std::chrono::seconds(3)};
    static constexpr int kNotificationId = 0;
    static inline const QString kNotificationTitle = QStringLiteral("OrvApp");

    /// Keeps the notifications plugin for later runs (none: nothing is
    /// shown), and how long a run's final notification stays.
    static QCoro::Task<void> initialize(LocalNotifications *plugin,
                                        std::chrono::milliseconds notificationLifetime = kDefaultNotificationLifetime);
    /// Starts, or restarts, the periodic timer; the first run comes one
    /// interval after the start.
    static void startPeriodicSync(std::chrono::milliseconds interval = kDefaultInterval);
    static void stopPeriodicSync();
    /// One background run; true when the full synchronisation completed.
    /// Never fails.
    static QCoro::Task<bool> performSync();
    static void onAppLifecycleChanged(AppLifecycleState state);

    [[nodiscard]] static bool isPeriodicSyncRunning();
    [[nodiscard]] static bool isInBackground();

    ~SyncWorker() override;

private:
    SyncWorker() = default;
    static SyncWorker &self();

    QCoro::Task<bool> run();
    QCoro::Task<void> showNotification(const QString &bodyKey);
    /// The end of a run: in the background the outcome `bodyKey` replaces
    /// the in-progress notification (and goes later); otherwise the
    /// in-progress notification, if shown, goes.
    QCoro::Task<void> showOutcome(const QString &bodyKey, bool inProgressShown);
    QCoro::Task<void> cancelNotification();
    void clearNotificationLater();

    LocalNotifications *m_plugin = nullptr;
    std::unique_ptr<QTimer> m_timer;
    std::unique_ptr<QTimer> m_clearTimer;
    // Before the first lifecycle change: the application was just started by
    // the user and counts as in the foreground.
    bool m_background = false;
    std::chrono::milliseconds m_notificationLifetime = kDefaultNotificationLifetime;
};
