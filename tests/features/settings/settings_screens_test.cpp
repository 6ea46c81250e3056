// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings screens in the real application over the sandbox world.
#include "core/localization/translator.h"
#include "core/storage/app_folders.h"
#include "platform/secure_storage/secure_storage_service.h"
#include "features/screen_test.h"
#include "platform/connectivity/connectivity_checker.h"
#include "platform/package_info/package_info.h"
#include "platform/secure_storage/secure_store.h"
#include "repositories/user_repository/user_repository.h"
#include "services/app_service.h"
#include "services/auth_service.h"

#include <QDir>
#include <QFile>

namespace {

using SettingsScreens = ScreenTest;

const QString kSettings = QStringLiteral("SettingsRoute");

/// Confirms the open question.
void confirm(AppDriver &app)
{
    // A failing ASSERT here ends just this helper, not the test that called it: the failure is
    // recorded and the caller runs on to its next step. The wait comes first because the dialog
    // may not be up yet right after the click that asks for it.
    ASSERT_TRUE(app.waitForItem("confirmButton"));
    ASSERT_TRUE(app.click("confirmButton"));
}

// Holds the first request open with a gate, taps the row again while it is pending, then releases
// the answer and counts requests and routes. A second pass cancels the question and expects the
// count to stay at 1.
TEST_F(SettingsScreens, ResetPasswordTwiceQuicklySendsOneRequest)
{
    signInToHome();
    app->go(kSettings);
    ASSERT_TRUE(app->waitForStack({"HomeRoute", kSettings}));
    // With version 1.2.3 and build 45 the row would have to read "v1.2.3 (45)".
    EXPECT_EQ(app->find("settings.version")->property("text").toString(),
              "v" + PackageInfo::version() + " (" + PackageInfo::buildNumber() + ")");

    Gate answer;
    // Must be in place before the request goes out. Without the held answer the request could
    // finish before the second tap, and the test would no longer cover the pending state.
    world.backend.setFault("POST", "/auth/forgot-password", {.holdUntil = answer.future()});
    ASSERT_TRUE(app->click("settings.row.reset_password"));
    EXPECT_EQ(app->find("dialogContent")->property("text").toString(),
              t("features.settings.presentation.screens.settings.dialogs.reset_password.content"));
    confirm(*app);
    ASSERT_TRUE(app->waitForItem("settings.resetPassword.spinner"));
    // The row again while the request runs: no question, no request.
    ASSERT_TRUE(app->click("settings.row.reset_password"));
    // Lets pending events run before the absence check; otherwise a dialog still waiting in the
    // event queue would go unnoticed.
    TestEnv::drainEvents();
    EXPECT_EQ(app->find("confirmDialog"), nullptr);

    answer.open();
    ASSERT_TRUE(app->waitForStack({"HomeRoute", kSettings, "EmailSentRoute"}));
    // The wait above ends as soon as the stack matches once. Draining and comparing again catches
    // a second EmailSentRoute pushed a moment later.
    TestEnv::drainEvents();
    EXPECT_EQ(app->stackNames(), (QStringList{"HomeRoute", kSettings, "EmailSentRoute"}));
    EXPECT_EQ(requests("POST", "/auth/forgot-password"), 1);
    EXPECT_TRUE(app->visibleTexts().contains(t("features.settings.presentation.screens.settings.reset_password_sent")));

    // Back to the settings; cancelling the question sends nothing.
    ASSERT_TRUE(app->click("backControl"));
    ASSERT_TRUE(app->waitForRoute(kSettings));
    EXPECT_EQ(app->find("settings.resetPassword.spinner"), nullptr);
    ASSERT_TRUE(app->click("settings.row.reset_password"));
    ASSERT_TRUE(app->waitForItem("cancelButton"));
    ASSERT_TRUE(app->click("cancelButton"));
    TestEnv::drainEvents();
    // Still the one request from the first pass, as the log is not cleared in between.
    EXPECT_EQ(requests("POST", "/auth/forgot-password"), 1);
    EXPECT_EQ(app->currentRoute(), kSettings);
}

// Runs the same failing request twice, with debug mode on and then off, and compares the two
// toasts. The fault is set once and serves both rounds.
TEST_F(SettingsScreens, DebugSwitchShowsTheDeveloperTextOfAFailure)
{
    signInToHome();
    app->go(kSettings);
    ASSERT_TRUE(app->waitForRoute(kSettings));
    world.backend.setFault("POST", "/auth/forgot-password", {.status = 500});

    ASSERT_TRUE(app->click("settings.debugMode"));
    ASSERT_TRUE(service<AppService>().debugMode());
    EXPECT_TRUE(app->find("settings.debugMode")->property("value").toBool());
    ASSERT_TRUE(app->click("settings.row.reset_password"));
    confirm(*app);
    // Shown as it is (a developer text has no translation).
    ASSERT_TRUE(app->waitForToast("T:UnknownFailure(message: The request returned an invalid status code of 500.)"));
    EXPECT_TRUE(app->toasts().first().startsWith("error: "));
    // Clears the developer toast so that the second round starts without leftovers.
    app->dismissToasts();

    ASSERT_TRUE(app->click("settings.debugMode"));
    EXPECT_FALSE(service<AppService>().debugMode());
    ASSERT_TRUE(app->click("settings.row.reset_password"));
    confirm(*app);
    // The expected text is the translated key followed by its arguments in braces, here the status
    // 500 of the fault.
    ASSERT_TRUE(app->waitForToast(t("failures.http.server_error") + "{status=500}"));
}

TEST_F(SettingsScreens, LogoutEndsOnTheWelcomeScreenWithoutAQuestion)
{
    signInToHome();
    app->go(kSettings);
    ASSERT_TRUE(app->waitForRoute(kSettings));
    ASSERT_TRUE(app->click("settings.row.logout"));
    ASSERT_TRUE(app->waitForRoute("WelcomeRoute"));
    EXPECT_EQ(service<AuthService>().status(), AuthenticationStatus::unauthenticated);
    // Signing out has to remove the stored token too, not just change the status in memory.
    EXPECT_FALSE(app->secureStore().entries().contains(SecureKeys::token));
}

TEST_F(SettingsScreens, AccountShowsTheUserAndDeletesItOnline)
{
    signInToHome();
    app->go("SettingsAccountRoute");
    ASSERT_TRUE(app->waitForRoute("SettingsAccountRoute"));
    ASSERT_TRUE(app->waitForItem("settingsAccount.summary"));
    // A snapshot taken before the delete dialog opens, so both matches come from the account
    // screen itself.
    const QStringList texts = app->visibleTexts();
    EXPECT_TRUE(texts.contains(SandboxWorld::kEmail));
    EXPECT_TRUE(texts.contains(t("features.settings.presentation.screens.account.values.role.technician")));

    ASSERT_TRUE(app->click("settingsAccount.delete"));
    EXPECT_EQ(app->find("dialogContent")->property("text").toString(),
              t("features.settings.presentation.screens.account.dialogs.delete.content"));
    EXPECT_EQ(app->find("confirmButton")->property("text").toString(), t("miscellaneous.buttons.delete"));
    confirm(*app);
    ASSERT_TRUE(app->waitForToast(t("features.settings.presentation.screens.account.toasts.success.deleted")));
    ASSERT_TRUE(app->waitForRoute("WelcomeRoute"));
    EXPECT_EQ(requests("DELETE", "/users/me"), 1);
    EXPECT_EQ(world.auth.deletedAccounts, QStringList{SandboxWorld::kEmail});
    // Checks the local side: the user must be gone from the offline repository as well as from the
    // backend's accounts.
    EXPECT_FALSE(TestEnv::run(UserRepository::offline().exists(SandboxWorld::kEmail)));
    EXPECT_EQ(service<AuthService>().status(), AuthenticationStatus::unauthenticated);
    // The account no longer signs in.
    EXPECT_FALSE(app->signIn());
}

// Covers two ways of having no internet: no connection kind at all, and wifi reported while the
// connectivity check itself fails. Both must give the same warning in place of the question.
TEST_F(SettingsScreens, AccountDeletionOfflineWarnsAndSendsNothing)
{
    signInToHome();
    app->go("SettingsAccountRoute");
    ASSERT_TRUE(app->waitForItem("settingsAccount.delete"));
    const QString warning = t("features.settings.presentation.screens.account.toasts.warning.internet_required");
    for (const bool checkFails : {false, true}) {
        SCOPED_TRACE(checkFails ? "check fails" : "offline");
        // The second round reports wifi, so the failing check is the one thing left that can
        // trigger the warning.
        app->connectivity().kinds = {checkFails ? ConnectivityKind::wifi : ConnectivityKind::none};
        app->connectivity().fail = checkFails;
        ASSERT_TRUE(app->click("settingsAccount.delete"));
        ASSERT_TRUE(app->waitForToast(warning));
        EXPECT_TRUE(app->toasts().last().startsWith("warning: "));
        EXPECT_EQ(app->find("confirmDialog"), nullptr);
        // Needed between rounds: both expect the same text, so a toast left from the first would
        // satisfy the wait of the second.
        app->dismissToasts();
    }
    EXPECT_EQ(requests("DELETE", "/users/me"), 0);
    EXPECT_EQ(app->currentRoute(), "SettingsAccountRoute");
    EXPECT_EQ(service<AuthService>().status(), AuthenticationStatus::authenticated);
}

// Follows the button-to-channel mapping through a successful change, a cancelled one, a failed
// save and a sign-out. Each part builds on the state before it, so button 2 stays on channel 3
// until the sign-out.
TEST_F(SettingsScreens, RemoteDefaultsThroughTheChooserBackToDefaultsAfterSignOut)
{
    const QString route = QStringLiteral("SettingsRemotesConfigurationRoute");
    // The placeholder takes the channel number: arg(3) gives "T:models.remote.channel{number=3}".
    const QString channel = QStringLiteral("T:models.remote.channel{number=%1}");
    signInToHome();
    app->go(route);
    ASSERT_TRUE(app->waitForItem("settingsRemotesConfiguration.row.4"));
    for (int b = 1; b <= 4; ++b)
        EXPECT_TRUE(app->visibleTexts().contains(channel.arg(b)));

    // Button 2 to channel 3 through the chooser.
    ASSERT_TRUE(app->click("settingsRemotesConfiguration.row.2"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", route, "RemoteButtonAssociationRoute"}));
    // Button 2 still has its default, channel 2, so that choice must come up selected.
    EXPECT_TRUE(app->find("radio2")->property("checked").toBool());
    ASSERT_TRUE(app->click("channel3"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", route}));
    // Polls because the write may land after the route has closed. The comparison is on the exact
    // JSON string, so key order, spacing and the quoted numbers all matter.
    ASSERT_TRUE(app->waitUntil(
        [&] { return app->secureStore().entries().value(SecureKeys::remotesConfiguration) == R"({"1":"1","2":"3","3":"3","4":"4"})"; }));
    // Two rows now show channel 3: button 2 by the change and button 3 by default.
    ASSERT_TRUE(app->waitUntil([&] { return app->visibleTexts().count(channel.arg(3)) == 2; }));

    // Left with back: nothing changes.
    ASSERT_TRUE(app->click("settingsRemotesConfiguration.row.1"));
    ASSERT_TRUE(app->waitForRoute("RemoteButtonAssociationRoute"));
    ASSERT_TRUE(app->click("backControl"));
    ASSERT_TRUE(app->waitForRoute(route));
    TestEnv::drainEvents();
    EXPECT_EQ(app->secureStore().entries().value(SecureKeys::remotesConfiguration), R"({"1":"1","2":"3","3":"3","4":"4"})");

    // A store that fails: the old channel stays, an error toast says so.
    ASSERT_TRUE(app->click("settingsRemotesConfiguration.row.1"));
    ASSERT_TRUE(app->waitForRoute("RemoteButtonAssociationRoute"));
    // Switched on just before the choice and off again after the toast, so the failure hits this
    // save and not the later sign-out and sign-in.
    app->secureStore().failing = true;
    ASSERT_TRUE(app->click("channel4"));
    ASSERT_TRUE(app->waitForToast(t("failures.unknown")));
    app->secureStore().failing = false;
    ASSERT_TRUE(app->waitForRoute(route));
    EXPECT_TRUE(app->toasts().first().startsWith("error: "));
    EXPECT_EQ(app->find("settingsRemotesConfiguration.row.1")->property("channelNumber").toInt(), 1);
    // A count of 2 would mean that button 1 had taken channel 4 despite the failed save.
    EXPECT_EQ(app->visibleTexts().count(channel.arg(4)), 1); // button 4's own
    app->dismissToasts();

    // After a sign-out the defaults are back.
    app->go(kSettings);
    ASSERT_TRUE(app->waitForRoute(kSettings));
    ASSERT_TRUE(app->click("settings.row.logout"));
    ASSERT_TRUE(app->waitForRoute("WelcomeRoute"));
    EXPECT_FALSE(app->secureStore().entries().contains(SecureKeys::remotesConfiguration));
    ASSERT_TRUE(app->signIn());
    // Waits for the router to settle away from the welcome screen, so the next navigation does not
    // run into the one started by signing in.
    ASSERT_TRUE(app->waitUntil([&] { return app->router().isIdle() && app->currentRoute() != "WelcomeRoute"; }));
    app->go(route);
    ASSERT_TRUE(app->waitForItem("settingsRemotesConfiguration.row.4"));
    for (int b = 1; b <= 4; ++b)
        EXPECT_EQ(app->find(QStringLiteral("settingsRemotesConfiguration.row.%1").arg(b))->property("channelNumber").toInt(), b);
}

/// The language screen with the application's own translations (no "T:key"
/// marking: the texts themselves must change).
class LanguageScreen : public SettingsScreens {
protected:
    void SetUp() override
    {
        // Set before the base set-up runs, so that set-up already sees the flag.
        textsAsKeys = false;
        SettingsScreens::SetUp();
    }
    // Looks the key up in the language active at the time of the call, so the same key gives a
    // different text after a switch.
    static QString text(const char *key) { return Translator::instance().translate(QString::fromLatin1(key)); }
    static QString cacheFile(const QString &code)
    {
        // For "it" this is translations/it.json inside the data folder.
        return QDir(AppFolders::dataFolder()).filePath(QStringLiteral("translations/") + code + QStringLiteral(".json"));
    }
};

TEST_F(LanguageScreen, OnlineSwitchFetchesCachesAndChangesEveryText)
{
    signInToHome();
    ASSERT_TRUE(app->waitUntil([] { return Translator::instance().ready(); }));
    const QString start = Translator::instance().locale();
    // Picks a language that differs from the current one: "en" when starting in "it", otherwise
    // "it".
    const QString other = start == "it" ? "en" : "it";
    app->go(kSettings);
    ASSERT_TRUE(app->waitForRoute(kSettings));
    ASSERT_TRUE(app->click("settings.row.change_locale"));
    ASSERT_TRUE(app->waitForItem("locale.row." + other));
    // The current language carries the check mark, the other nothing.
    const auto mark = [&](const QString &code) {
        // Null when the row's trailing slot holds no item, which is how a row without the check
        // mark is recognised.
        return app->find("locale.row." + code)->findChild<QObject *>("tileTrailing")->property("item").value<QObject *>();
    };
    EXPECT_NE(mark(start), nullptr);
    EXPECT_EQ(mark(other), nullptr);
    world.backend.clearLog();
    // Has to be read before the click, because the switch itself leaves the file behind. A
    // download is demanded below just when there was no cached copy.
    const bool wasCached = QFile::exists(cacheFile(other));

    ASSERT_TRUE(app->click("locale.row." + other));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", kSettings}));
    EXPECT_EQ(Translator::instance().locale(), other);
    EXPECT_TRUE(QFile::exists(cacheFile(other)));
    if (!wasCached) {
        EXPECT_GE(requests("GET", "/translations/" + other), 1);
    }
    // Every text on screen now reads in the new language, without a restart.
    const QStringList texts = app->visibleTexts();
    EXPECT_TRUE(texts.contains(text("features.settings.presentation.screens.settings.title"))) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(text("features.settings.presentation.screens.settings.menu.logout")));
    EXPECT_TRUE(texts.contains(text("miscellaneous.buttons.back")));
    ASSERT_TRUE(app->click("backControl"));
    ASSERT_TRUE(app->waitForRoute("HomeRoute"));
    EXPECT_TRUE(app->visibleTexts().contains(text("features.home.presentation.screens.home.title")));
    EXPECT_TRUE(app->toasts().isEmpty()) << app->toasts().join(", ").toStdString();
}

TEST_F(LanguageScreen, OfflineOnlyCachedLanguagesAndAFailedDownloadKeepsTheLanguage)
{
    signInToHome();
    ASSERT_TRUE(app->waitUntil([] { return Translator::instance().ready(); }));
    const QString start = Translator::instance().locale();
    const QString other = start == "it" ? "en" : "it";
    // Without its cached file the other language must be missing from the offline list.
    QFile::remove(cacheFile(other));
    // Kept as a plain string, to compare with a fresh lookup after the failed download.
    const QString shownTitle = text("features.settings.presentation.screens.settings.title");

    app->connectivity().kinds = {ConnectivityKind::none};
    app->go("LocaleRoute");
    // Waiting for the current language's row first shows that the list is filled, so the missing
    // row below means something.
    ASSERT_TRUE(app->waitForItem("locale.row." + start));
    EXPECT_EQ(app->find("locale.row." + other), nullptr);

    // Online again, but the backend fails the download: the language stays.
    app->connectivity().kinds = {ConnectivityKind::wifi};
    // Leaves and reopens the screen so that it is entered with the connection back.
    app->router().pop();
    ASSERT_TRUE(app->waitForRoute("HomeRoute"));
    app->go("LocaleRoute");
    ASSERT_TRUE(app->waitForItem("locale.row." + other));
    world.backend.setFault("GET", "/translations/{code}", {.status = 503});
    ASSERT_TRUE(app->click("locale.row." + other));
    ASSERT_TRUE(app->waitForToast(text("features.settings.presentation.screens.locale.error")));
    // A successful switch closes this screen; a failed one must leave it open.
    EXPECT_EQ(app->currentRoute(), "LocaleRoute");
    EXPECT_EQ(Translator::instance().locale(), start);
    EXPECT_EQ(text("features.settings.presentation.screens.settings.title"), shownTitle);
    // The file was removed at the start, so finding it here would mean the failed download had
    // been cached.
    EXPECT_FALSE(QFile::exists(cacheFile(other)));
}

} // namespace
