// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/app_database.h"
#include "core/di/service_container.h"
#include "features/screen_test.h"
#include "services/auth_service.h"
#include "services/sync_service/sync_service.h"
#include "support/gate.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>

namespace {

class SyncScreen : public ScreenTest {
protected:
    /// Signs in with a synchronisation that fails; the failure panel, titled,
    /// offers the retry, going on with what is stored, and signing out.
    void failTheSynchronisation()
    {
        world.backend.setFault("GET", "/memory-types", {.status = 500});
        ASSERT_TRUE(app->signIn());
        ASSERT_TRUE(app->waitForItem("sync.retry"));
        const QStringList texts = app->visibleTexts();
        EXPECT_TRUE(texts.contains(t("features.sync.presentation.screens.sync.failed.title")));
        EXPECT_TRUE(texts.contains(t("features.sync.presentation.screens.sync.failed.continue")));
        EXPECT_TRUE(texts.contains(t("features.sync.presentation.screens.sync.failed.logout")));
        QQuickItem *runningWayOn = app->find("sync.continue");
        EXPECT_TRUE(runningWayOn == nullptr || !runningWayOn->isVisible()) << "one way on, the failure's";
        world.backend.clearLog();
    }
};

TEST_F(SyncScreen, FailedSynchronisationOffersRetryThenGoesHome)
{
    world.backend.setFault("GET", "/memory-types", {.status = 500});
    ASSERT_TRUE(app->signIn());
    ASSERT_TRUE(app->waitForItem("sync.retry"));
    EXPECT_EQ(app->currentRoute(), "SyncRoute");
    // The named cause leads (it is the whole text), under the page's heading,
    // as body text.
    const QStringList texts = app->visibleTexts();
    EXPECT_TRUE(texts.contains(t("failures.http.server_error") + "{status=500}"))
        << "the server's failure named, with its status: " << texts.join(", ").toStdString();
    EXPECT_FALSE(texts.join("\n").contains(t("failures.unknown"))) << texts.join(", ").toStdString();
    EXPECT_LT(texts.indexOf(t("features.sync.presentation.screens.sync.failed.title")),
              texts.indexOf(t("failures.http.server_error") + "{status=500}"));
    EXPECT_EQ(app->find("retryText")->property("color").value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(app->find("sync.animation"), nullptr) << "the panel replaces the animation";

    world.backend.clearFaults();
    world.backend.clearLog();
    ASSERT_TRUE(app->click("retryButton"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    EXPECT_EQ(requests("GET", "/memory-types"), 1) << "the whole synchronisation again";
    EXPECT_FALSE(app->router().canPop()) << "going back never returns to the start-up screen";
}

// A synchronisation that fails on a full disk says so plainly, with the data
// folder whose disk it is, and stays on its retry panel; home is not shown as
// if it had worked.
TEST_F(SyncScreen, AFullDiskIsShownAsTheFailureOfTheSynchronisation)
{
    // The database as it is now, with no room to grow.
    (void)TestEnv::run(service<AppDatabase>().execute(QStringLiteral("PRAGMA max_page_count = 1")));
    ASSERT_TRUE(app->signIn());
    ASSERT_TRUE(app->waitForItem("sync.retry"));
    EXPECT_EQ(app->currentRoute(), "SyncRoute");
    const QString folder = QDir::toNativeSeparators(QFileInfo(AppDatabase::defaultFilePath()).absolutePath());
    EXPECT_TRUE(app->visibleTexts().contains(t("failures.storage_full") + "\n" + t("failures.storage_folder") + "{path="
                                             + folder + "}"))
        << app->visibleTexts().join(", ").toStdString();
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
    ASSERT_TRUE(app->waitForToast(t("failures.http.server_error") + "{status=500}"));
    EXPECT_FALSE(service<SyncService>().isRunning());
    EXPECT_EQ(app->currentRoute(), "HomeRoute");
    EXPECT_FALSE(app->router().canPop());
}

// A failed synchronisation is no dead end: going on opens home over what is
// stored, without synchronising again.
TEST_F(SyncScreen, AFailureOffersGoingOnWithTheStoredData)
{
    failTheSynchronisation();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(app->click("sync.failed.continue"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    EXPECT_FALSE(app->router().canPop()) << "going back never returns to the start-up screen";
    EXPECT_EQ(requests("GET", "/memory-types"), 0) << "nothing is synchronised again on the way";
}

// ... or signing out: the whole store is emptied, the guard leads to the
// welcome page.
TEST_F(SyncScreen, AFailureOffersSigningOut)
{
    failTheSynchronisation();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(app->click("sync.failed.logout"));
    ASSERT_TRUE(app->waitForRoute("WelcomeRoute")) << app->currentRoute().toStdString();
    EXPECT_NE(service<AuthService>().status(), AuthenticationStatus::authenticated);
}

} // namespace
