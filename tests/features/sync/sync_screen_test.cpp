#include "core/database/app_database.h"
#include "core/di/service_container.h"
#include "features/screen_test.h"
#include "services/sync_service/sync_service.h"
#include "support/gate.h"

namespace {

using SyncScreen = ScreenTest;

TEST_F(SyncScreen, FailedSynchronisationOffersRetryThenGoesHome)
{
    world.backend.setFault("GET", "/memory-types", {.status = 500});
    ASSERT_TRUE(app->signIn());
    ASSERT_TRUE(app->waitForItem("sync.retry"));
    EXPECT_EQ(app->currentRoute(), "SyncRoute");
    EXPECT_TRUE(app->visibleTexts().contains(t("failures.unknown")));
    EXPECT_EQ(app->find("sync.animation"), nullptr) << "the panel replaces the animation";

    world.backend.clearFaults();
    world.backend.clearLog();
    ASSERT_TRUE(app->click("retryButton"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    EXPECT_EQ(requests("GET", "/memory-types"), 1) << "the whole synchronisation again";
    EXPECT_FALSE(app->router().canPop()) << "going back never returns to the start-up screen";
}

// A synchronisation that fails on a full disk says so plainly and stays on
// its retry panel; home is not shown as if it had worked.
TEST_F(SyncScreen, AFullDiskIsShownAsTheFailureOfTheSynchronisation)
{
    // The database as it is now, with no room to grow.
    (void)TestEnv::run(service<AppDatabase>().execute(QStringLiteral("PRAGMA max_page_count = 1")));
    ASSERT_TRUE(app->signIn());
    ASSERT_TRUE(app->waitForItem("sync.retry"));
    EXPECT_EQ(app->currentRoute(), "SyncRoute");
    EXPECT_TRUE(app->visibleTexts().contains(t("failures.storage_full"))) << app->visibleTexts().join(", ").toStdString();
}

// Going on while the synchronisation runs leaves it running; when it then
// fails, a toast says so (the retry panel went with the screen), and the home
// screen stays.
TEST_F(SyncScreen, GoingOnLeavesItRunningAndAFailureAfterwardsIsToldByAToast)
{
    Gate held;
    world.backend.setFault("GET", "/control-board-entries", {.status = 500, .holdUntil = held.future()});
    ASSERT_TRUE(app->signIn());
    ASSERT_TRUE(app->waitForItem("sync.continue"));
    EXPECT_TRUE(app->visibleTexts().contains(t("features.sync.presentation.screens.sync.continue")));
    ASSERT_TRUE(app->click("sync.continue"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    EXPECT_TRUE(service<SyncService>().isRunning());
    EXPECT_TRUE(app->toasts().isEmpty());

    held.open();
    ASSERT_TRUE(app->waitForToast(t("failures.unknown")));
    EXPECT_FALSE(service<SyncService>().isRunning());
    EXPECT_EQ(app->currentRoute(), "HomeRoute");
    EXPECT_FALSE(app->router().canPop());
}

// Without going on, the screen waits for the end as before: the way on is
// offered only while the synchronisation runs, never beside the retry panel.
TEST_F(SyncScreen, TheWayOnIsOfferedOnlyWhileItRuns)
{
    world.backend.setFault("GET", "/memory-types", {.status = 500});
    ASSERT_TRUE(app->signIn());
    ASSERT_TRUE(app->waitForItem("sync.retry"));
    QQuickItem *goOn = app->find("sync.continue");
    EXPECT_TRUE(goOn == nullptr || !goOn->isVisible());
}

} // namespace
