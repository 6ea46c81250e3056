// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/daos/memory_dao.h"
#include "core/database/database_worker.h"
#include "core/exceptions/custom_exception.h"
#include "core/storage/preferences.h"
#include "services/pull_loop.h"
#include "sync/sync_fixture.h"

#include <sqlite3.h>

namespace {

// This is the whole trail, in order, that a successful full sync leaves. It is expected with the
// cloud option off as well: "Starting upload to server" marks that the stage was entered, not that
// a record was sent, so only the recorded requests can prove an upload.
const QStringList kAllBreadcrumbs = {"Starting full sync", "Starting pull from server", "Starting upload to server",
                                     "Starting check tasks", "Full sync completed"};

struct SyncServiceTest : SyncFixture {
    // The service is registered while the fixture is built, so a test body can resolve it through
    // sync() from its first line.
    SyncServiceTest() { registerSyncService(); }
    SyncService &sync() { return service<SyncService>(); }
};

TEST_F(SyncServiceTest, FullSyncRunsEveryStepInOrder)
{
    TestEnv::run(sync().syncAll());
    EXPECT_EQ(stepsSent(), kSyncSteps);
    EXPECT_EQ(harness.crashes->breadcrumbs, kAllBreadcrumbs);
    EXPECT_TRUE(harness.crashes->reports.isEmpty());
    EXPECT_FALSE(sync().isRunning());
}

TEST_F(SyncServiceTest, WithoutTheCloudOptionNothingIsUploaded)
{
    users->hasCloud = false;
    TestEnv::run(sync().syncAll());
    // The two upload steps drop out and the firmware check still follows the pulls: a missing
    // option skips the sending without ending the run.
    EXPECT_EQ(stepsSent(), (QStringList{"pull-memory-types", "pull-remotes", "pull-models", "pull-memories",
                                        "pull-entries", "check-firmware"}));
    EXPECT_EQ(harness.crashes->breadcrumbs, kAllBreadcrumbs);
    EXPECT_TRUE(harness.crashes->reports.isEmpty());
}

TEST_F(SyncServiceTest, AFailingStepStopsTheSyncAndIsReportedWithItsReason)
{
    // One failing point and what it leaves behind. `sent` includes the failing step itself,
    // because its request reaches the backend before the error comes back.
    struct Case {
        QString failing; // a step, or "findMe"
        QStringList sent;
        QStringList reasons;
        QStringList breadcrumbs;
    };
    // The first five steps are the pulls. "pull-memories" is the fourth, so its case expects
    // mid(0, 4); "upload-entries" is the seventh of all steps, so its case expects mid(0, 7).
    const QStringList pulls = kSyncSteps.mid(0, 5);
    const QStringList toUpload = {"Starting full sync", "Starting pull from server", "Starting upload to server"};
    // A failing stage reports its own reason first, then the full sync adds "Full sync failed" as
    // the error passes through. "findMe" fails between the pulls and the first upload request: the
    // upload breadcrumb is already there, but only the outer reason is reported.
    const QList<Case> cases = {
        {"pull-memory-types", {"pull-memory-types"}, {"Pull failed", "Full sync failed"},
         {"Starting full sync", "Starting pull from server"}},
        {"pull-memories", pulls.mid(0, 4), {"Pull failed", "Full sync failed"},
         {"Starting full sync", "Starting pull from server"}},
        {"findMe", pulls, {"Full sync failed"}, toUpload},
        {"upload-memories", pulls + QStringList{"upload-memories"}, {"Upload failed", "Full sync failed"}, toUpload},
        {"upload-entries", kSyncSteps.mid(0, 7), {"Upload failed", "Full sync failed"}, toUpload},
        {"check-firmware", kSyncSteps, {"Check tasks failed", "Full sync failed"},
         toUpload + QStringList{"Starting check tasks"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failing.toStdString());
        // The cases share one harness. A fault left from "pull-memory-types" would stop the later
        // cases at their first step, and old reports or breadcrumbs would be added to the lists
        // compared below.
        harness.backend.clearLog();
        harness.backend.clearFaults();
        harness.crashes->reports.clear();
        harness.crashes->breadcrumbs.clear();
        // The user lookup is not a backend step, so it fails through the users double instead of
        // failStep(). Assigning the comparison also switches the failure off again for the cases
        // after it.
        users->failFindMe = c.failing == QStringLiteral("findMe");
        if (!users->failFindMe)
            failStep(c.failing);

        EXPECT_THROW(TestEnv::run(sync().syncAll()), std::exception);
        EXPECT_EQ(stepsSent(), c.sent);
        EXPECT_EQ(syncReasons(), c.reasons);
        EXPECT_EQ(harness.crashes->breadcrumbs, c.breadcrumbs);
        // Not fatal, and every report carries the same error.
        QStringList errors;
        for (const CrashReporter::Report &r : harness.crashes->reports) {
            EXPECT_FALSE(r.fatal);
            if (r.reason.endsWith(QStringLiteral(" failed")))
                errors << r.error;
        }
        // The inner and outer reports must hold the same error text, so two reports shrink to one
        // entry. The "findMe" case has one report from the start.
        errors.removeDuplicates();
        EXPECT_EQ(errors.size(), 1);
        // The running state has to end on the exception path too, since the next case starts
        // another sync on the same service.
        EXPECT_FALSE(sync().isRunning());
    }
}

TEST_F(SyncServiceTest, StepsRunAloneReportOnlyTheirOwnReason)
{
    failStep("check-firmware");
    // Called directly, the stage has no full sync around it, so neither the outer reason nor the
    // "Starting full sync" breadcrumb appears.
    EXPECT_THROW(TestEnv::run(sync().checkTasks()), std::exception);
    EXPECT_EQ(syncReasons(), QStringList{"Check tasks failed"});
    EXPECT_EQ(harness.crashes->breadcrumbs, QStringList{"Starting check tasks"});
}

TEST_F(SyncServiceTest, TwoSyncsStartedTogetherSendEachRequestOnce)
{
    // The start-up screen and a timer tick at the same moment.
    harness.backend.setFault("GET", "/steps/pull-remotes", {.delayMs = 50});
    int finished = 0;
    // The service and the counter are parameters, not captures, so the suspended coroutine does
    // not depend on the lambda object. `finished` must still outlive both tasks.
    const auto runOne = [](SyncService &s, int &done) -> QCoro::Task<void> {
        co_await s.syncAll();
        ++done;
    };
    // A QCoro task runs at once up to its first suspension, so both calls are inside syncAll()
    // before waitUntil() lets the delayed reply arrive.
    QCoro::Task<void> first = runOne(sync(), finished);
    QCoro::Task<void> second = runOne(sync(), finished);
    EXPECT_TRUE(sync().isRunning());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return finished == 2; }));
    // Had the second call started a run of its own, the steps would appear twice here.
    EXPECT_EQ(stepsSent(), kSyncSteps);
    EXPECT_EQ(harness.crashes->breadcrumbs.count("Starting full sync"), 1);

    // A waiting call ends as the running one ended; the failure is reported once.
    harness.backend.clearLog();
    harness.backend.clearFaults();
    // The delay keeps the failing run open long enough for the second call to join it before the
    // error arrives.
    harness.backend.setFault("GET", "/steps/pull-remotes", {.status = 500, .delayMs = 50});
    bool firstFailed = false;
    bool secondFailed = false;
    // The exception is caught inside the coroutine because nothing awaits these tasks. The flag is
    // set only in the handler, so a call that wrongly succeeds makes the wait below fail.
    const auto runFailing = [](SyncService &s, bool &failed) -> QCoro::Task<void> {
        try {
            co_await s.syncAll();
        } catch (...) {
            failed = true;
        }
    };
    QCoro::Task<void> a = runFailing(sync(), firstFailed);
    QCoro::Task<void> b = runFailing(sync(), secondFailed);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return firstFailed && secondFailed; }));
    EXPECT_EQ(stepsSent(), (QStringList{"pull-memory-types", "pull-remotes"}));
    EXPECT_EQ(syncReasons(), (QStringList{"Pull failed", "Full sync failed"}));
}

TEST_F(SyncServiceTest, AnotherAccountStartsThePullMarksAgain)
{
    AppDatabase &db = service<AppDatabase>();
    MemoryTypeDao &types = db.memoryTypeDao();
    const QDateTime mark = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const auto markNow = [&] { return TestEnv::run(types.getServerSyncDate()); };

    TestEnv::run(types.updateServerSyncDate(mark));
    TestEnv::run(sync().pullAll()); // the marks' owner is not known yet: start again
    // The mark is read after the pulls have run, so an empty value also shows that these pulls
    // record no new date of their own.
    EXPECT_EQ(markNow(), std::nullopt);

    // The first pull erased the mark, so it is written again. That pull also made the current
    // account the known owner, which is why this one keeps the date.
    TestEnv::run(types.updateServerSyncDate(mark));
    TestEnv::run(sync().pullAll()); // same account: marks kept
    EXPECT_EQ(markNow(), mark);

    // Only the account changes here; the mark kept by the previous pull is still in place and must
    // be gone after the next one.
    TestEnv::run(service<AppService>().setCurrentUserEmail(QStringLiteral("bob@example.com")));
    TestEnv::run(sync().pullAll());
    EXPECT_EQ(markNow(), std::nullopt);
    // The address itself is not kept in the preferences.
    EXPECT_FALSE(Preferences::open()->value(SyncService::kMarksOwnerKey).toString().contains("bob"));
}

// A cause of the storage that every later item would meet as well ends the
// whole pull or upload, to be told to the person; the fault of one record
// (or a change lost once, as a moved data folder) skips that record only.
TEST(PullLoopFailures, CausesOfTheStorageEndTheSyncAndOthersSkipOneItem)
{
    // The errors are held as exception pointers, the form endsTheSync() takes, so the decision is
    // tested without running a pull.
    struct Case {
        const char *what;
        std::exception_ptr error;
        bool endsTheSync;
    };
    const Case cases[] = {
        {"full disk", std::make_exception_ptr(StorageFullFailure()), true},
        {"folder that cannot be written", std::make_exception_ptr(StorageNotWritableFailure()), true},
        {"another program holding the database", std::make_exception_ptr(StorageBusyFailure()), true},
        {"failing disk", std::make_exception_ptr(StorageIoFailure()), true},
        {"data folder moved during a change", std::make_exception_ptr(StorageMovedFailure()), false},
        {"a record the table refuses", std::make_exception_ptr(SqliteError(SQLITE_CONSTRAINT, QStringLiteral("UNIQUE"))), false},
        {"a malformed record", std::make_exception_ptr(std::runtime_error("bad JSON")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PullLoop::endsTheSync(c.error), c.endsTheSync);
    }
}

} // namespace
