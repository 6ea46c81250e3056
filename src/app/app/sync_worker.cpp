// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/sync_worker.h"

#include "app/app_config.h"
#include "core/config/app_crashlytics.h"
#include "core/config/env.h"
#include "core/di/service_container.h"
#include "core/localization/translator.h"
#include "platform/connectivity/network_info.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "platform/notifications/local_notifications.h"
#include "services/auth_service.h"
#include "services/sync_service/sync_service.h"

#include <QDateTime>
#include <QTimer>

// Runs the full synchronisation at a fixed interval or on request, and tells its progress through
// one notification while the application is not in front. The static functions all work on the
// single SyncWorker of the container, which holds the plugin, the background flag and the timers.
// A timer tick leads through performSync() to run(), which checks sign-in and connection before it
// calls the synchronisation service. Lifecycle changes set the flag that decides whether a
// notification is shown, and a resume removes the one on screen. Without a plugin from
// initialize() the synchronisation still runs, only silently.
AppLifecycleState lifecycleStateFromQt(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return AppLifecycleState::resumed;
    case Qt::ApplicationInactive:
        return AppLifecycleState::inactive;
    case Qt::ApplicationHidden:
        return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended:
        return AppLifecycleState::paused;
    }
    // Reached only by a value outside the four cases above; it counts as inactive, and so as
    // background.
    return AppLifecycleState::inactive;
}

SyncWorker &SyncWorker::self()
{
    // Lives as long as its container (the process's: until the process
    // ends); its timers are made and dropped on the UI thread by start/stop.
    ServiceContainer &container = ServiceContainer::instance();
    container.registerLazyDefault<SyncWorker>([] { return std::unique_ptr<SyncWorker>(new SyncWorker); });
    return container.get<SyncWorker>();
}

SyncWorker::~SyncWorker() = default;

QCoro::Task<void> SyncWorker::initialize(LocalNotifications *plugin, std::chrono::milliseconds notificationLifetime)
{
    // Kept as a plain pointer and not owned: the plugin must outlive its use here. A later call
    // replaces both values, and no timer is started.
    self().m_plugin = plugin;
    self().m_notificationLifetime = notificationLifetime;
    // Whether a notifications layer was given, not whether the desktop shows
    // them: the layer says that itself when it starts.
    qCInfo(lcSync) << "Sync worker initialized," << (plugin ? "with" : "without") << "a notifications layer";
    co_return;
}

void SyncWorker::startPeriodicSync(std::chrono::milliseconds interval)
{
    SyncWorker &w = self();
    // A second start replaces the running timer, so two never tick side by side. The first
    // synchronisation comes one full interval after the start, not at once.
    w.m_timer.reset();
    w.m_timer = std::make_unique<QTimer>();
    w.m_timer->setInterval(interval);
    connect(w.m_timer.get(), &QTimer::timeout, w.m_timer.get(), [] { fireAndForget(performSync()); });
    w.m_timer->start();
    qCInfo(lcSync) << "Periodic sync started, every" << interval.count() << "ms";
}

void SyncWorker::stopPeriodicSync()
{
    // Ends future ticks only: a run already under way is a task of its own and goes on to its end.
    self().m_timer.reset();
    qCInfo(lcSync) << "Periodic sync stopped";
}

bool SyncWorker::isPeriodicSyncRunning()
{
    return self().m_timer && self().m_timer->isActive();
}

bool SyncWorker::isInBackground()
{
    return self().m_background;
}

void SyncWorker::onAppLifecycleChanged(AppLifecycleState state)
{
    SyncWorker &w = self();
    // Every state but resumed counts as background, so an inactive application gets notifications
    // as well as a hidden or paused one.
    w.m_background = state != AppLifecycleState::resumed;
    if (state == AppLifecycleState::resumed) {
        qCInfo(lcSync) << "App resumed";
        if (w.m_plugin) {
            // The removal happens right now, so the delayed one is no longer needed.
            if (w.m_clearTimer)
                w.m_clearTimer->stop();
            fireAndForget(w.cancelNotification());
        }
    } else if (state == AppLifecycleState::paused) {
        qCInfo(lcSync) << "App paused";
    }
}

QCoro::Task<bool> SyncWorker::performSync()
{
    return self().run();
}

// Gives true only after syncAll() has completed; being signed out, offline, without the service or
// hit by an exception all give false.
QCoro::Task<bool> SyncWorker::run()
{
    qCInfo(lcSync) << "Sync task started";
    // Signed out, a run would only earn 401s, and the failed refresh would
    // end a session that is not there (emptying the secure store).
    ServiceContainer &container = ServiceContainer::instance();
    if (!container.isRegistered<AuthService>()
        || container.get<AuthService>().status() != AuthenticationStatus::authenticated) {
        qCInfo(lcSync) << "Nobody is signed in: no sync";
        co_return false;
    }
    NetworkInfo networkInfo;
    // Remembered for the whole run because m_background can change during any co_await below. It
    // tells that showing was attempted: showNotification() swallows a failure, so the flag is set
    // even then.
    bool inProgressShown = false;
    try {
        if (m_background && m_plugin) {
            co_await showNotification(QStringLiteral("notifications.sync.in_progress"));
            inProgressShown = true;
        }
        // An early end leaves the in-progress notification where it is: the
        // next resume of the application takes it away.
        if (!co_await networkInfo.checkConnection()) {
            qCWarning(lcSync) << "No internet connection: no sync";
            co_return false;
        }
        if (!ServiceContainer::instance().isRegistered<Env>())
            co_await AppConfig::loadEnv();
        if (!ServiceContainer::instance().isRegistered<SyncService>()) {
            qCCritical(lcSync) << "SyncService is not registered: no sync";
            co_return false;
        }
        co_await service<SyncService>().syncAll();
        qCInfo(lcSync).noquote() << QStringLiteral("Sync task completed successfully at ")
                + QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
        // Plugin failures are caught inside showNotification() and cancelNotification(); if they
        // came through, a completed synchronisation would end in the handler below and be reported
        // as failed.
        co_await showOutcome(QStringLiteral("notifications.sync.completed"), inProgressShown);
        co_return true;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        qCCritical(lcSync).noquote() << QStringLiteral("Sync task failed: ") + AppCrashlytics::describe(error);
        qCCritical(lcSync).noquote() << QStringLiteral("Stack trace: ");
    }
    // Stands after the handler because C++ allows no co_await inside a catch block.
    co_await showOutcome(QStringLiteral("notifications.sync.error"), inProgressShown);
    co_return false;
}

// The state at the end of the run decides. Begun in front and ended in the background, a run shows
// its outcome without an earlier in-progress notice; begun in the background and ended in front,
// it shows no outcome and only removes the notice.
QCoro::Task<void> SyncWorker::showOutcome(const QString &bodyKey, bool inProgressShown)
{
    if (m_background && m_plugin) {
        co_await showNotification(bodyKey);
        clearNotificationLater();
    } else if (inProgressShown) {
        co_await cancelNotification();
    }
}

QCoro::Task<void> SyncWorker::showNotification(const QString &bodyKey)
{
    if (!m_plugin)
        co_return;
    // A new notification replaces the one on screen: a pending removal of
    // the previous one must not take the new one with it.
    if (m_clearTimer)
        m_clearTimer->stop();
    try {
        co_await m_plugin->show(kNotificationId, kNotificationTitle, Translator::instance().tr(bodyKey), QString(),
                                NotificationPresentation{.alert = true, .sound = false, .badge = false});
    } catch (...) {
        // The synchronisation goes on without its notification.
        qCWarning(lcSync).noquote() << QStringLiteral("Notification not shown: ")
                + AppCrashlytics::describe(std::current_exception());
    }
}

QCoro::Task<void> SyncWorker::cancelNotification()
{
    if (!m_plugin)
        co_return;
    try {
        co_await m_plugin->cancel(kNotificationId);
    } catch (...) {
        qCWarning(lcSync).noquote() << QStringLiteral("Notification not removed: ")
                + AppCrashlytics::describe(std::current_exception());
    }
}

void SyncWorker::clearNotificationLater()
{
    if (!m_clearTimer) {
        m_clearTimer = std::make_unique<QTimer>();
        m_clearTimer->setSingleShot(true);
        connect(m_clearTimer.get(), &QTimer::timeout, m_clearTimer.get(),
                [] { fireAndForget(self().cancelNotification()); });
    }
    // Starting a timer that still runs counts the lifetime anew: with 5000 ms, outcomes at 0 and
    // 3000 ms lead to one removal, at 8000 ms.
    m_clearTimer->start(m_notificationLifetime);
}

