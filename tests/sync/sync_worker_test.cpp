// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/sync_worker.h"
#include "core/localization/translator.h"
#include "platform/notifications/recording_local_notifications.h"
#include "sync/sync_fixture.h"

using namespace std::chrono_literals;

namespace {

using Event = RecordingLocalNotifications::Event;

/// The worker on a signed-in core (the fixture's fresh container holds a
/// fresh worker); the synchronisation service is registered by
/// SyncWorkerTest.
struct SyncWorkerBase : SyncFixture {
    // The notifications member is already constructed when this body runs, so its address is
    // valid. The 30 ms is how long an outcome stays on screen before its removal, short enough for
    // a test to wait for.
    SyncWorkerBase() { TestEnv::run(SyncWorker::initialize(&notifications, 30ms)); }

    // Failure comes back as false, not as an exception. A failed step, no connection and a missing
    // service all give false, so the tests tell them apart by the requests and notifications.
    bool performSync() { return TestEnv::run(SyncWorker::performSync()); }
    // Expected texts go through the same translator as the application's, so the tests do not
    // depend on the active language.
    static QString text(const char *key) { return Translator::instance().tr(QString::fromLatin1(key)); }

    // Keeps both the history of what was shown and what is on screen now; a removed notification
    // leaves the second but stays in the first.
    RecordingLocalNotifications notifications;
};

struct SyncWorkerTest : SyncWorkerBase {
    // Registration comes after the base has initialized the worker, so the worker has to find the
    // service when a run starts, not at initialization.
    SyncWorkerTest() { registerSyncService(); }
};

using SyncWorkerWithoutSyncService = SyncWorkerBase;

/// Counts the worker's runs by their first log line.
class RunCount {
public:
    RunCount()
    {
        // Qt takes a plain function pointer as handler, so the lambda cannot capture the object
        // and reaches the counter through this static pointer. Two counters must therefore not be
        // alive together.
        s_count = &m_count;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &msg) {
            if (QByteArray(context.category) == "orvapp.sync" && msg.contains(QStringLiteral("Sync task started")))
                ++*s_count;
        });
    }
    ~RunCount()
    {
        // The old handler goes back before the pointer is cleared; in the other order, a matching
        // message in between would write through a null pointer.
        qInstallMessageHandler(m_previous);
        s_count = nullptr;
    }
    [[nodiscard]] int value() const { return m_count; }

private:
    static inline int *s_count = nullptr;
    int m_count = 0;
    QtMessageHandler m_previous = nullptr;
};

TEST_F(SyncWorkerTest, LifecycleStatesFromQt)
{
    const QList<QPair<Qt::ApplicationState, AppLifecycleState>> cases = {
        {Qt::ApplicationActive, AppLifecycleState::resumed},
        {Qt::ApplicationInactive, AppLifecycleState::inactive},
        {Qt::ApplicationHidden, AppLifecycleState::hidden},
        {Qt::ApplicationSuspended, AppLifecycleState::paused},
    };
    for (const auto &[qt, state] : cases) {
        EXPECT_EQ(lifecycleStateFromQt(qt), state);
        SyncWorker::onAppLifecycleChanged(state);
        // Anything but resumed counts as background, even inactive, where the window may still be
        // visible.
        EXPECT_EQ(SyncWorker::isInBackground(), state != AppLifecycleState::resumed);
    }
}

TEST_F(SyncWorkerTest, ARunInTheForegroundShowsNothing)
{
    SyncWorker::onAppLifecycleChanged(AppLifecycleState::resumed);
    EXPECT_TRUE(performSync());
    EXPECT_EQ(stepsSent(), kSyncSteps);
    EXPECT_TRUE(notifications.shownBodies().isEmpty());
}

TEST_F(SyncWorkerTest, ABackgroundRunShowsProgressThenTheOutcomeThenNothing)
{
    struct Case {
        const char *failing; // nullptr: the run succeeds
        bool result;
        const char *finalKey;
    };
    const Case cases[] = {{nullptr, true, "notifications.sync.completed"},
                          {"pull-memories", false, "notifications.sync.error"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.finalKey);
        // The history would otherwise carry the first case's two texts into the second case's
        // comparison.
        notifications.events.clear();
        harness.backend.clearFaults();
        if (c.failing)
            failStep(QString::fromLatin1(c.failing));
        SyncWorker::onAppLifecycleChanged(AppLifecycleState::paused);

        EXPECT_EQ(performSync(), c.result);
        EXPECT_EQ(notifications.shownBodies(), (QStringList{text("notifications.sync.in_progress"), text(c.finalKey)}));
        // Progress and outcome share id 0, so the outcome replaces the progress notification
        // instead of standing beside it.
        ASSERT_TRUE(notifications.onScreen.contains(0));
        const auto shown = notifications.onScreen.value(0);
        EXPECT_EQ(shown.title, "OrvApp");
        EXPECT_TRUE(shown.payload.isEmpty());
        EXPECT_TRUE(shown.presentation.alert);
        EXPECT_FALSE(shown.presentation.sound);
        EXPECT_FALSE(shown.presentation.badge);
        for (const Event &e : notifications.events)
            EXPECT_EQ(e.id, 0);
        // Gone a moment later.
        EXPECT_TRUE(TestEnv::waitUntil([&] { return notifications.onScreen.isEmpty(); }));
    }
}

TEST_F(SyncWorkerTest, ResumingRemovesTheNotificationAtOnce)
{
    // With an hour's delay the removal timer cannot be what clears the screen below, so the
    // removal must come from resuming.
    TestEnv::run(SyncWorker::initialize(&notifications, 1h));
    SyncWorker::onAppLifecycleChanged(AppLifecycleState::hidden);
    EXPECT_TRUE(performSync());
    ASSERT_TRUE(notifications.onScreen.contains(0));
    SyncWorker::onAppLifecycleChanged(AppLifecycleState::resumed);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return notifications.onScreen.isEmpty(); }));
}

// Offline, a background run ends before the backend with its in-progress
// notification left on screen, however long one waits; resuming the
// application takes it away.
TEST_F(SyncWorkerTest, AnOfflineRunLeavesItsProgressUntilTheApplicationIsResumed)
{
    TestEnv::run(SyncWorker::initialize(&notifications, 1ms)); // a removal timer, if any, would fire at once
    SyncWorker::onAppLifecycleChanged(AppLifecycleState::paused);

    connectivity->kinds = {ConnectivityKind::none};
    EXPECT_FALSE(performSync());
    EXPECT_TRUE(harness.backend.requests().isEmpty());
    EXPECT_EQ(notifications.shownBodies(), QStringList{text("notifications.sync.in_progress")});
    TestEnv::drainEvents();
    ASSERT_TRUE(notifications.onScreen.contains(0));
    EXPECT_EQ(notifications.onScreen.value(0).body, text("notifications.sync.in_progress"));
    SyncWorker::onAppLifecycleChanged(AppLifecycleState::resumed);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return notifications.onScreen.isEmpty(); }));

    // The connectivity check itself fails: that is a failed run.
    SyncWorker::onAppLifecycleChanged(AppLifecycleState::paused);
    // A usable connection is reported again, so the failing check is the only thing left that can
    // end this run.
    connectivity->kinds = {ConnectivityKind::wifi};
    connectivity->fail = true;
    EXPECT_FALSE(performSync());
    EXPECT_TRUE(harness.backend.requests().isEmpty());
    // The offline run's text is still in the history, so only the last entry is compared. Unlike
    // the progress left behind above, this outcome is removed by the 1 ms timer.
    EXPECT_EQ(notifications.shownBodies().last(), text("notifications.sync.error"));
    EXPECT_TRUE(TestEnv::waitUntil([&] { return notifications.onScreen.isEmpty(); }));
}

TEST_F(SyncWorkerWithoutSyncService, TheRunIsSkippedAndItsProgressStaysUntilTheApplicationIsResumed)
{
    TestEnv::run(SyncWorker::initialize(&notifications, 1ms));
    SyncWorker::onAppLifecycleChanged(AppLifecycleState::paused);
    EXPECT_FALSE(performSync());
    EXPECT_TRUE(harness.backend.requests().isEmpty());
    TestEnv::drainEvents();
    ASSERT_TRUE(notifications.onScreen.contains(0));
    EXPECT_EQ(notifications.onScreen.value(0).body, text("notifications.sync.in_progress"));
    SyncWorker::onAppLifecycleChanged(AppLifecycleState::resumed);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return notifications.onScreen.isEmpty(); }));

    // Before the container is filled nobody counts as signed in: no
    // notification at all.
    SyncWorker::onAppLifecycleChanged(AppLifecycleState::paused);
    ScopedServiceContainer empty;
    // The first half's notifications are dropped, so an empty list means that this run neither
    // showed nor removed one.
    notifications.events.clear();
    EXPECT_FALSE(performSync());
    EXPECT_TRUE(notifications.events.isEmpty());
}

TEST_F(SyncWorkerTest, ANotificationThatCannotBeShownDoesNotStopTheSync)
{
    notifications.failShow = true;
    SyncWorker::onAppLifecycleChanged(AppLifecycleState::paused);
    // The result reflects the synchronisation alone: a failing notification does not turn it into
    // false.
    EXPECT_TRUE(performSync());
    EXPECT_EQ(stepsSent(), kSyncSteps);
}

TEST_F(SyncWorkerTest, TheTimerRunsTheSyncUntilStopped)
{
    SyncWorker::startPeriodicSync(20ms);
    SyncWorker::startPeriodicSync(20ms); // replaces the timer: still one run per tick
    EXPECT_TRUE(SyncWorker::isPeriodicSyncRunning());
    EXPECT_TRUE(stepsSent().isEmpty()); // the first run comes one interval later
    // The firmware check is the last step, so seeing it twice means two whole rounds have been
    // sent.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return stepsSent().count("check-firmware") >= 2; }));
    // Ticks never run two synchronisations side by side.
    const QStringList sent = stepsSent();
    // The steps must repeat in strict order: the entry right after a round's last step has to be
    // the first step again. A third round that has only begun still fits, while two overlapping
    // runs would break the pattern.
    for (qsizetype i = 0; i < sent.size(); ++i)
        EXPECT_EQ(sent[i], kSyncSteps[i % kSyncSteps.size()]) << i;

    SyncWorker::stopPeriodicSync();
    EXPECT_FALSE(SyncWorker::isPeriodicSyncRunning()); // no timer: no further tick
    // Stopping the timer does not cancel a run already under way. Its remaining requests must be
    // out before the log is cleared, or they would look like a new tick.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !service<SyncService>().isRunning(); }));
    harness.backend.clearLog();
    TestEnv::drainEvents();
    EXPECT_TRUE(harness.backend.requests().isEmpty());
    SyncWorker::stopPeriodicSync(); // nothing running: nothing happens
}

TEST_F(SyncWorkerTest, SignedOutTheTimerSendsNothing)
{
    TestEnv::run(service<AuthService>().logout());
    // The stored entries are taken after the sign-out, so the comparison covers only what the
    // timer's runs do.
    const auto entriesBefore = harness.store().entries();
    harness.backend.clearLog();
    notifications.events.clear();
    // In the foreground a run shows nothing anyway; the background state makes the empty
    // notification list below meaningful.
    SyncWorker::onAppLifecycleChanged(AppLifecycleState::paused);

    RunCount runs;
    SyncWorker::startPeriodicSync(10ms);
    // These runs send nothing to wait for, so their log lines are counted instead. Three of them
    // prove that the timer did fire, without which the checks below would pass for no reason.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return runs.value() >= 3; }));
    SyncWorker::stopPeriodicSync();

    EXPECT_TRUE(harness.backend.requests().isEmpty());
    EXPECT_TRUE(notifications.events.isEmpty());
    EXPECT_EQ(harness.store().entries(), entriesBefore);
    EXPECT_EQ(service<AuthService>().status(), AuthenticationStatus::unauthenticated);
}

} // namespace
