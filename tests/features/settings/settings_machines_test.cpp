// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings screens' state machines on the real services over the test
// backend: sign-in, the local database, the secure store, the translation
// cache and a scripted connectivity.
#include "core/database/app_database.h"
#include "core/localization/translation_cache_service.h"
#include "core/localization/translator.h"
#include "kit/text_translator.h"
#include "core/storage/preferences.h"
#include "platform/secure_storage/secure_storage_service.h"
#include "features/settings/exceptions/settings_exceptions.h"
#include "features/settings/presentation/cubit/account_cubit.h"
#include "features/settings/presentation/cubit/locale_cubit.h"
#include "features/settings/presentation/cubit/remotes_configuration_cubit.h"
#include "features/settings/presentation/cubit/settings_cubit.h"
#include "features/settings/utils/locale_flags.h"
#include "platform/connectivity/connectivity_checker.h"
#include "kit/kit_test_support.h"
#include "repositories/user_repository/user_repository.h"
#include "services/app_service.h"
#include "services/auth_service.h"
#include "services/locale_service.h"
#include "services/user_service.h"
#include "support/core_fixture.h"
#include "support/page_routes.h"
#include "support/state_recorder.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using S = ScreenStatus::Status;
const QString kEmail = QStringLiteral("ada@example.com");
const QString kPassword = QStringLiteral("correct horse");

/// Signed in as kEmail (a technician) with the real user service and a
/// database of this test; online unless a case says otherwise.
class SettingsMachinesTest : public ::testing::Test {
protected:
    CoreHarness harness;
    QTemporaryDir dir;
    // The fixture keeps its own pointer to the checker that goes into the container, so a case can
    // change `kinds` or `fail` after SetUp and the services under test see the change.
    std::shared_ptr<FakeConnectivityChecker> connectivity = std::make_shared<FakeConnectivityChecker>();

    // The order matters: the account has to exist and the auth services have to be registered
    // before signIn() can succeed, and the user service and database have to be in the container
    // for the sign-in to leave a local user row.
    void SetUp() override
    {
        harness.container->registerShared<ConnectivityChecker>(connectivity);
        harness.registerCore();
        harness.container->registerSingleton<AppDatabase>(
            std::make_unique<AppDatabase>(dir.filePath(QStringLiteral("orvapp.sqlite"))));
        // A factory is handed over instead of an instance, so the user service need not be built
        // before registerAuth() has run.
        harness.container->registerLazySingleton<UserService>([] { return std::make_unique<UserService>(); });
        harness.auth.addAccount(kEmail, kPassword);
        harness.registerAuth();
        signIn();
        // The sign-in above talks to the backend too. Clearing the log last lets the cases count
        // requests from zero.
        harness.backend.clearLog();
    }

    // Blocks until the login has finished. It also serves to switch user without signing out
    // first, and it works for any account added with kPassword, since the password is fixed.
    void signIn(const QString &email = kEmail) { TestEnv::run(service<AuthService>().login({email, kPassword})); }
    void signOut() { TestEnv::run(service<AuthService>().logout()); }
    AuthService &auth() { return service<AuthService>(); }
    int requests(const QByteArray &method, const QString &path) { return harness.backend.count(method, path); }
    // Asks the offline repository, so the answer tells whether the row is in the local database,
    // whatever the backend knows about the account.
    bool hasLocalUser(const QString &email) { return TestEnv::run(UserRepository::offline().exists(email)); }
};

// ---- settings ------------------------------------------------------------------------------------

TEST_F(SettingsMachinesTest, PasswordResetOutcomes)
{
    // An empty `backendStatus` leaves the backend answering normally. `failure` and `message` are
    // read only when `status` is not Success, which is why the first case leaves them blank.
    struct Case {
        const char *name;
        bool signedIn;
        std::optional<int> backendStatus;
        S status;
        QString failure; // class name
        QString message;
    };
    const std::vector<Case> cases = {
        {"sent", true, std::nullopt, S::Success, "", ""},
        {"refused by the backend", true, 500, S::Failure, "UnknownFailure",
         "The request returned an invalid status code of 500."},
        {"no stored e-mail", false, std::nullopt, S::Failure, "UnknownFailure", "No user email found"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.signedIn)
            signOut();
        // Faults and log belong to the fixture and outlive a case. Both are reset so that the 500
        // stays in its own case and the request count below starts at zero.
        harness.backend.clearFaults();
        harness.backend.clearLog();
        if (c.backendStatus)
            harness.backend.setFault("POST", "/auth/forgot-password", {.status = *c.backendStatus});

        SettingsCubit cubit;
        // The recorder and the spy are attached before the call, so a state or signal emitted at
        // once is not missed. The state the cubit starts with is not recorded: the expected list
        // begins with Loading.
        StateRecorder states(cubit);
        QSignalSpy opened(&cubit, &SettingsCubit::navigate);
        cubit.sendPasswordReset();
        ASSERT_TRUE(states.waitFor([](const SettingsState &s) { return !s.isLoading(); }));
        EXPECT_EQ(states.statuses(), (QList<S>{S::Loading, c.status}));
        // Signed out, the missing e-mail ends the attempt before the network is touched, so the
        // expected count is 0 although the state still goes through Loading to Failure.
        EXPECT_EQ(requests("POST", "/auth/forgot-password"), c.signedIn ? 1 : 0);
        if (c.status == S::Success) {
            EXPECT_EQ(harness.backend.requests("POST", "/auth/forgot-password").at(0).json().toObject(),
                      (QJsonObject{{"email", kEmail}}));
            EXPECT_EQ(states.failures(), 0);
            // The machine names the e-mail-sent page; the page only opens it.
            ASSERT_EQ(opened.count(), 1);
            // The signal carries the route name first and the page's arguments as a map second;
            // the subtitle is already translated text, not a key.
            EXPECT_EQ(opened.at(0).at(0).toString(), QStringLiteral("EmailSentRoute"));
            EXPECT_EQ(opened.at(0).at(1).toMap().value("subtitle").toString(),
                      KitText::instance().tr(QStringLiteral("features.settings.presentation.screens.settings.reset_password_sent")));
        } else {
            EXPECT_EQ(opened.count(), 0) << "a failed request opens no page";
            ASSERT_TRUE(states.last().exception);
            EXPECT_EQ(states.last().exception->className(), c.failure);
            EXPECT_EQ(states.last().exception->message(), c.message);
            EXPECT_EQ(states.failures(), 1);
        }
        if (!c.signedIn)
            signIn();
    }
}

// Pairs each opening method with the route name it has to announce. A renamed route or a further
// row that leads to a page means a change in this table.
TEST_F(SettingsMachinesTest, EachRowThatLeadsOnNamesItsPage)
{
    expectEachControlNamesItsPage<SettingsCubit>({
        {&SettingsCubit::openRemotesConfiguration, "SettingsRemotesConfigurationRoute"},
        {&SettingsCubit::openLocale, "LocaleRoute"},
        {&SettingsCubit::openAccount, "SettingsAccountRoute"},
    });
}

TEST_F(SettingsMachinesTest, PressesWhileTheResetRunsStartNothing)
{
    // The delay keeps the first request unanswered while the other calls arrive. They follow
    // without a turn of the event loop, so refusing them cannot depend on the first answer being
    // there.
    harness.backend.setFault("POST", "/auth/forgot-password", {.delayMs = 150});
    SettingsCubit cubit;
    StateRecorder states(cubit);
    cubit.sendPasswordReset();
    cubit.sendPasswordReset();
    cubit.resetPassword(); // the row again: not even the question opens
    cubit.sendPasswordReset();
    ASSERT_TRUE(states.waitForStatus(S::Success));
    // Gives a wrongly started second request the chance to show up before the count is taken.
    TestEnv::drainEvents();
    EXPECT_EQ(requests("POST", "/auth/forgot-password"), 1);
    EXPECT_EQ(states.statuses(), (QList<S>{S::Loading, S::Success}));

    // Once it has ended, the next press is a new request.
    cubit.sendPasswordReset();
    // Two states per run make four: Loading, Success, Loading, Success. Waiting for the number
    // shows that the second run has ended, which the first run's Success could not tell.
    ASSERT_TRUE(states.waitForCount(4));
    ASSERT_TRUE(states.waitForStatus(S::Success));
    EXPECT_EQ(requests("POST", "/auth/forgot-password"), 2);
}

TEST_F(SettingsMachinesTest, ResetPasswordAsksFirstAndAnUnansweredQuestionSendsNothing)
{
    // No dialog is on screen here: the question ends unanswered.
    SettingsCubit cubit;
    StateRecorder states(cubit);
    cubit.resetPassword();
    TestEnv::drainEvents();
    // Asking is not yet loading: an unanswered question leaves the recorder empty, without even a
    // Loading state.
    EXPECT_EQ(states.size(), 0);
    EXPECT_EQ(requests("POST", "/auth/forgot-password"), 0);
}

TEST_F(SettingsMachinesTest, DebugSwitchShowsTheDeveloperText)
{
    SettingsCubit cubit;
    QSignalSpy changed(&cubit, &SettingsCubit::debugModeChanged);
    EXPECT_FALSE(cubit.debugMode());
    StateRecorder states(cubit);
    harness.backend.setFault("POST", "/auth/forgot-password", {.status = 500});

    cubit.setDebugMode(true);
    // The switch lives in the application service, not in the cubit, so it outlasts this screen
    // and affects the error texts of other machines as well.
    EXPECT_TRUE(service<AppService>().debugMode());
    EXPECT_EQ(changed.count(), 1);
    cubit.sendPasswordReset();
    ASSERT_TRUE(states.waitForStatus(S::Failure));
    // In debug mode the text is built from the exception's class name and message, untranslated.
    EXPECT_EQ(states.last().errorText(),
              "UnknownFailure(message: The request returned an invalid status code of 500.)");

    // Off: the server's answer named, which says more than "an unexpected
    // error" would.
    cubit.setDebugMode(false);
    // No new request was sent since the failure, so what changes is the wording of that same
    // failure. The status 500 is filled into the translated text.
    EXPECT_EQ(states.last().errorText(), TextTranslator::current().tr("failures.http.server_error", {{"status", 500}}));
}

TEST_F(SettingsMachinesTest, LogoutSignsOutAndEmptiesTheStore)
{
    // An entry that has nothing to do with the sign-in shows that logging out empties the whole
    // store and not just the credentials.
    TestEnv::run(service<SecureStorageService>().writeValue(SecureKeys::remotesConfiguration, R"({"1":"2"})"));
    SettingsCubit cubit;
    StateRecorder states(cubit);
    cubit.logout();
    // The cubit emits no state for a logout, so the authentication status is what can be waited
    // for.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return auth().status() == AuthenticationStatus::unauthenticated; }));
    TestEnv::drainEvents();
    EXPECT_TRUE(harness.store().entries().isEmpty());
    EXPECT_EQ(states.size(), 0) << "nothing to show: the guard leads on";
}

// The version decides whether there is a line at all and the build number is an addition to it:
// without a number the brackets go, without a version the result is empty even if a number is
// given.
TEST(SettingsVersionLine, FromTheBuildsVersionAndNumber)
{
    EXPECT_EQ(SettingsCubit::versionLineOf("1.4.2", "17"), "v1.4.2 (17)");
    EXPECT_EQ(SettingsCubit::versionLineOf("1.4.2", ""), "v1.4.2");
    EXPECT_EQ(SettingsCubit::versionLineOf("", "17"), "");
}

// ---- account -------------------------------------------------------------------------------------

TEST_F(SettingsMachinesTest, AccountShowsTheSignedInUser)
{
    struct Case {
        const char *name;
        QString email;
        QString role;
        bool emailAvailable;
        QString roleKey;
    };
    // The last case signs in with an address of three spaces: the state keeps it untrimmed, yet
    // isEmailAvailable() has to treat it as missing.
    const std::vector<Case> cases = {
        {"technician", kEmail, "technician", true, "features.settings.presentation.screens.account.values.role.technician"},
        {"administrator", "boss@example.com", "administrator", true,
         "features.settings.presentation.screens.account.values.role.administrator"},
        {"blank e-mail", "   ", "technician", false,
         "features.settings.presentation.screens.account.values.role.technician"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the account SetUp already added; the others are added here.
        if (!harness.auth.accounts.contains(c.email))
            harness.auth.addAccount(c.email, kPassword);
        // The role has to be set before the sign-in, because the cubit reads the user from the
        // local database and a later change on the backend would not reach it.
        harness.auth.accounts[c.email].user.insert("role", c.role);
        signIn(c.email);

        AccountCubit cubit;
        StateRecorder states(cubit);
        cubit.load();
        ASSERT_TRUE(states.waitForStatus(S::Success));
        EXPECT_EQ(states.statuses(), (QList<S>{S::Loading, S::Success}));
        EXPECT_EQ(states.last().email, c.email);
        EXPECT_EQ(states.last().isEmailAvailable(), c.emailAvailable);
        EXPECT_EQ(states.last().roleKey(), c.roleKey);
        // The log is not cleared between the cases, so this also holds for the sign-ins made by
        // the loop: none of them may fetch the user through this path.
        EXPECT_EQ(requests("GET", "/users/me"), 0) << "read from the local database only";
    }
}

TEST_F(SettingsMachinesTest, AccountWithoutLocalUserReadsDbNotFoundEvenInDebugMode)
{
    // While this object lives, texts appear as "T:" and their key, so the check below can name the
    // key without depending on a language.
    ScopedMarkingTranslator keys;
    // Debug mode normally swaps in developer text. Turning it on shows that failureText() keeps
    // the readable message here.
    service<AppService>().setDebugMode(true);
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QString failure;
    };
    // Two different causes: with nobody signed in the store holds no e-mail, while in the second
    // case it names a user for whom the database has no row. The class names differ, but both have
    // to lead to the same text.
    const std::vector<Case> cases = {
        {"no stored e-mail", [this] { signOut(); }, "StorageNotFoundFailure"},
        {"no local row",
         [] { TestEnv::run(service<AppService>().setCurrentUserEmail(QStringLiteral("ghost@example.com"))); },
         "DbNotFoundFailure"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        AccountCubit cubit;
        StateRecorder states(cubit);
        cubit.load();
        ASSERT_TRUE(states.waitForStatus(S::Failure));
        EXPECT_EQ(states.last().exception->className(), c.failure);
        EXPECT_EQ(states.last().failureText(), "T:failures.db_not_found");

        // Retry once the user is there again.
        signIn();
        // The same cubit is loaded again, which shows that a failure does not block a retry and
        // that Success clears the earlier exception.
        cubit.load();
        ASSERT_TRUE(states.waitForStatus(S::Success));
        EXPECT_FALSE(states.last().exception);
    }
}

TEST_F(SettingsMachinesTest, AccountDeletionOnlineRemovesEverythingAndSignsOut)
{
    AccountCubit cubit;
    StateRecorder states(cubit);
    QSignalSpy deleted(&cubit, &AccountCubit::deleted);
    QSignalSpy failed(&cubit, &AccountCubit::deleteFailed);
    cubit.load();
    ASSERT_TRUE(states.waitForStatus(S::Success));
    ASSERT_TRUE(hasLocalUser(kEmail));

    cubit.deleteAccountConfirmed();
    // Deletion has its own `deleteStatus` beside the loading status. Waiting for the general
    // Success would be met by the load above.
    ASSERT_TRUE(states.waitFor([](const AccountState &s) { return s.deleteStatus == S::Success; }));
    // The sign-out is waited for separately, since a successful deletion state does not by itself
    // show that the sign-out has finished.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return auth().status() == AuthenticationStatus::unauthenticated; }));
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(requests("DELETE", "/users/me"), 1);
    EXPECT_EQ(harness.auth.deletedAccounts, QStringList{kEmail});
    EXPECT_FALSE(hasLocalUser(kEmail));
    EXPECT_TRUE(harness.store().entries().isEmpty());
}

TEST_F(SettingsMachinesTest, AccountDeletionOfflineWarnsAndSendsNothing)
{
    struct Case {
        const char *name;
        QList<ConnectivityKind> kinds;
        bool checkFails;
    };
    // The second case reports wifi but lets the check itself fail: not knowing the connection
    // counts as being offline.
    const std::vector<Case> cases = {
        {"offline", {ConnectivityKind::none}, false},
        {"check fails", {ConnectivityKind::wifi}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        connectivity->kinds = c.kinds;
        connectivity->fail = c.checkFails;
        AccountCubit cubit;
        StateRecorder states(cubit);
        QSignalSpy failed(&cubit, &AccountCubit::deleteFailed);
        // No dialog can answer in this test, so a failure coming out of this call shows that the
        // connection is checked before the question is asked.
        cubit.deleteAccount(); // refused before the question
        ASSERT_TRUE(states.waitFor([](const AccountState &s) { return s.deleteStatus == S::Failure; }));
        EXPECT_EQ(states.last().exception->className(), "InternetRequiredWarning");
        EXPECT_TRUE(states.last().isWarning());
        EXPECT_EQ(failed.count(), 1);
        // Told again on the next press.
        cubit.deleteAccountConfirmed();
        // `deleteStatus` is already Failure from the first press, so the second refusal is
        // recognised by the signal's count going from 1 to 2.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return failed.count() == 2; }));
        EXPECT_EQ(requests("DELETE", "/users/me"), 0);
        EXPECT_EQ(auth().status(), AuthenticationStatus::authenticated);
        EXPECT_TRUE(hasLocalUser(kEmail));
    }
}

TEST_F(SettingsMachinesTest, AccountDeletionRefusedKeepsTheAccountAndTheSignIn)
{
    // The fault is used up by one request: the first deletion is refused with 500 and the second
    // reaches the normal answer.
    harness.backend.setFault("DELETE", "/users/me", {.status = 500, .times = 1});
    AccountCubit cubit;
    StateRecorder states(cubit);
    QSignalSpy failed(&cubit, &AccountCubit::deleteFailed);
    // The account was never loaded in this cubit; the deletion works without it.
    cubit.deleteAccountConfirmed();
    ASSERT_TRUE(states.waitFor([](const AccountState &s) { return s.deleteStatus == S::Failure; }));
    EXPECT_EQ(states.last().exception->className(), "UnknownFailure");
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(hasLocalUser(kEmail));
    EXPECT_EQ(auth().status(), AuthenticationStatus::authenticated);

    // The button works again.
    cubit.deleteAccountConfirmed();
    ASSERT_TRUE(states.waitFor([](const AccountState &s) { return s.deleteStatus == S::Success; }));
    // Both attempts count, the refused one included, because a fault changes the answer and not
    // whether the request is logged.
    EXPECT_EQ(requests("DELETE", "/users/me"), 2);
}

TEST_F(SettingsMachinesTest, AccountDeletionPressesWhileOneRunsAndUnansweredQuestionsSendNothing)
{
    // A cubit of its own, so the unanswered question cannot influence the one whose running
    // deletion is tested next. Here the connection is fine, so the call gets as far as the
    // question.
    AccountCubit asking;
    asking.deleteAccount(); // no dialog on screen: unanswered
    TestEnv::drainEvents();
    EXPECT_EQ(requests("DELETE", "/users/me"), 0);

    // Keeps the first deletion running while the confirmed and the asking entry points are both
    // called again; neither may start another request.
    harness.backend.setFault("DELETE", "/users/me", {.delayMs = 150});
    AccountCubit cubit;
    StateRecorder states(cubit);
    cubit.deleteAccountConfirmed();
    cubit.deleteAccountConfirmed();
    cubit.deleteAccount();
    ASSERT_TRUE(states.waitFor([](const AccountState &s) { return s.deleteStatus == S::Success; }));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return auth().status() == AuthenticationStatus::unauthenticated; }));
    TestEnv::drainEvents();
    EXPECT_EQ(requests("DELETE", "/users/me"), 1);
}

TEST_F(SettingsMachinesTest, AccountDeletionSignsOutEvenWhenThePageWentMeanwhile)
{
    harness.backend.setFault("DELETE", "/users/me", {.delayMs = 100});
    auto cubit = std::make_unique<AccountCubit>();
    cubit->deleteAccountConfirmed();
    // Makes sure the deletion is under way before the page lets go. The delay then leaves the
    // answer outstanding during the disposal.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return requests("DELETE", "/users/me") == 1; }));
    // The cubit takes over its own disposal and waits for the running deletion. The smart pointer
    // has to give up ownership right after, or leaving the scope would delete the object as well.
    cubit->disposeWhenIdle();
    (void)cubit.release();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return auth().status() == AuthenticationStatus::unauthenticated; }));
    EXPECT_FALSE(hasLocalUser(kEmail));
}

// ---- remote-button defaults ----------------------------------------------------------------------

QString storedDefaults(CoreHarness &harness)
{
    // Reads the raw stored string, past the settings service, so the tests can compare the exact
    // form. It is empty when nothing has been stored.
    return harness.store().entries().value(SecureKeys::remotesConfiguration);
}

TEST_F(SettingsMachinesTest, RemoteDefaultsChosenThroughTheChooserAreStoredInTheirExactForm)
{
    RemotesConfigurationCubit cubit;
    QList<QPair<int, int>> asked;
    std::optional<int> answer = 3;
    // `answer` is captured by reference and read when the chooser finishes. Resetting the variable
    // later turns this same chooser into one that is left without a choice.
    cubit.setChooser([&asked, &answer](int button, int channel) -> QCoro::Task<std::optional<int>> {
        asked.append({button, channel});
        co_return answer;
    });
    StateRecorder states(cubit);
    cubit.load();
    ASSERT_TRUE(states.waitFor([](const RemotesConfigurationState &s) { return s.loadStatus == S::Success; }));
    // With nothing stored, loading succeeds with the built-in channels, where button 1 has channel
    // 1 and so on up to 4.
    EXPECT_EQ(states.last().channels, SettingsService::builtInDefaults());

    cubit.edit(2);
    ASSERT_TRUE(states.waitForStatus(S::Success));
    // The chooser was asked once, with the button and its present channel: button 2 on channel 2.
    EXPECT_EQ(asked, (QList<QPair<int, int>>{{2, 2}}));
    // Button 2 now shares channel 3 with button 3, so two buttons may have the same channel and
    // the other entries stay as they were.
    EXPECT_EQ(states.last().channels, (RemoteButtonChannels{{1, 1}, {2, 3}, {3, 3}, {4, 4}}));
    // The whole map is written and not just the changed button, with keys and channels both as
    // JSON strings. Comparing the text catches a change to numbers or to the key order.
    EXPECT_EQ(storedDefaults(harness), R"({"1":"1","2":"3","3":"3","4":"4"})");

    // Left without choosing: nothing changes, nothing is stored.
    answer.reset();
    const qsizetype before = states.size();
    cubit.edit(1);
    TestEnv::drainEvents();
    EXPECT_EQ(states.size(), before);
    EXPECT_EQ(asked.last(), (QPair<int, int>{1, 1}));
    EXPECT_EQ(storedDefaults(harness), R"({"1":"1","2":"3","3":"3","4":"4"})");

    // The channel already set: stored again as it is.
    cubit.setChannel(2, 3);
    // Two more states, Loading and Success, show that setting the same channel still goes through
    // a full store. The unanswered question before it added none.
    ASSERT_TRUE(states.waitForCount(before + 2));
    EXPECT_EQ(storedDefaults(harness), R"({"1":"1","2":"3","3":"3","4":"4"})");
}

TEST_F(SettingsMachinesTest, RemoteDefaultsAskTheChooserPageThroughThePage)
{
    RemotesConfigurationCubit cubit;
    QList<QPair<QString, QVariantMap>> asked;
    // No chooser is set here, so edit() asks through this signal and the answer comes back through
    // chooserAnswered().
    QObject::connect(&cubit, &RemotesConfigurationCubit::navigateForResult, &cubit,
                     [&asked](const QString &route, const QVariantMap &args) { asked.append({route, args}); });
    StateRecorder states(cubit);
    cubit.load();
    ASSERT_TRUE(states.waitFor([](const RemotesConfigurationState &s) { return s.loadStatus == S::Success; }));

    // The machine names the chooser with the button's channel; it pushes nothing itself.
    cubit.edit(2);
    // Checked without waiting: the signal has to be emitted within the call to edit().
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].first, "RemoteButtonAssociationRoute");
    EXPECT_EQ(asked[0].second.value("buttonNumber").toInt(), 2);
    EXPECT_EQ(asked[0].second.value("channelNumber").toInt(), 2);
    cubit.edit(3);
    EXPECT_EQ(asked.size(), 1) << "one chooser at a time";

    // The chooser popped with channel 4: stored for button 2.
    cubit.chooserAnswered(4);
    // The answer carries just the channel. The cubit has remembered that the question was about
    // button 2, which is why a second chooser must not open in between.
    ASSERT_TRUE(states.waitForStatus(S::Success));
    EXPECT_EQ(states.last().channels, (RemoteButtonChannels{{1, 1}, {2, 4}, {3, 3}, {4, 4}}));
    EXPECT_EQ(storedDefaults(harness), R"({"1":"1","2":"4","3":"3","4":"4"})");

    // Left without choosing: nothing is stored, and the next card opens its chooser.
    const qsizetype before = states.size();
    cubit.edit(1);
    // An invalid QVariant stands for leaving the chooser without a choice. It still has to end the
    // pending question, or the next edit() would be refused.
    cubit.chooserAnswered(QVariant());
    TestEnv::drainEvents();
    EXPECT_EQ(states.size(), before);
    cubit.edit(3);
    // The requests so far were for buttons 2, 1 and 3. The refused one for button 3 left no entry,
    // so the last sits at index 2.
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[2].second.value("buttonNumber").toInt(), 3);
}

TEST_F(SettingsMachinesTest, RemoteDefaultsStoreFailureKeepsTheOldChannel)
{
    ScopedMarkingTranslator keys;
    RemotesConfigurationCubit cubit;
    StateRecorder states(cubit);
    cubit.load();
    ASSERT_TRUE(states.waitFor([](const RemotesConfigurationState &s) { return s.loadStatus == S::Success; }));

    // The store starts failing after the load, so that the failure hits the write alone.
    harness.store().failing = true;
    cubit.setChannel(2, 4);
    ASSERT_TRUE(states.waitForStatus(S::Failure));
    harness.store().failing = false;
    EXPECT_EQ(states.failures(), 1);
    EXPECT_EQ(states.last().errorText(), "T:failures.unknown");
    // The new channel is not kept in the state when it could not be stored. `loadStatus` stays
    // Success beside the failed `status`, so the rows remain usable.
    EXPECT_EQ(states.last().channels, SettingsService::builtInDefaults());
    EXPECT_EQ(states.last().loadStatus, S::Success);
    EXPECT_FALSE(harness.store().entries().contains(SecureKeys::remotesConfiguration));
}

TEST_F(SettingsMachinesTest, RemoteDefaultsUnreadableShowTheErrorText)
{
    // Three ways to be unreadable: no JSON at all, an object whose channel is not a number, and
    // valid JSON that is an array instead of an object.
    for (const char *stored : {"not json", R"({"1":"one"})", R"(["1"])"}) {
        SCOPED_TRACE(stored);
        TestEnv::run(service<SecureStorageService>().writeValue(SecureKeys::remotesConfiguration, stored));
        RemotesConfigurationCubit cubit;
        StateRecorder states(cubit);
        cubit.load();
        ASSERT_TRUE(states.waitFor([](const RemotesConfigurationState &s) { return s.loadStatus == S::Failure; }));
        EXPECT_TRUE(states.last().loadErrorText.startsWith("Error: REMOTES_CONFIGURATION"))
            << states.last().loadErrorText.toStdString();
        EXPECT_TRUE(states.last().rows().isEmpty());
        cubit.setChannel(1, 2); // nothing to change on an unreadable map
        TestEnv::drainEvents();
        // The stored text has to survive unchanged. A write at this point would replace data that
        // could not be read with a map built from nothing.
        EXPECT_EQ(harness.store().entries().value(SecureKeys::remotesConfiguration), stored);
    }
}

// ---- language ------------------------------------------------------------------------------------

TEST(LocaleFlags, RegionalIndicatorsOfTheLanguagePart)
{
    // The region follows the language part alone and ignores case: "pt-BR" gives PT, not BR, and
    // "EN-us" gives GB. Some languages are their own region in capitals, others need a mapping,
    // such as "uk" to UA.
    const struct {
        const char *code;
        const char *region;
    } cases[] = {{"it", "IT"}, {"en", "GB"}, {"pt-BR", "PT"}, {"EN-us", "GB"}, {"sl", "SI"},
                 {"zh", "CN"}, {"eu", "EU"}, {"nb", "NO"}, {"uk", "UA"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(LocaleFlags::regionOf(c.code), c.region);
        // Each half of a flag takes two UTF-16 units in a QString, so the string is converted to
        // code points before counting; its size() would be 4.
        const QList<uint> points = LocaleFlags::flagOf(c.code).toUcs4();
        ASSERT_EQ(points.size(), 2);
        // A capital letter is moved to its regional indicator by a fixed offset: for "IT", 'I' is
        // 73 and becomes 127470 (U+1F1EE), 'T' is 84 and becomes 127481 (U+1F1F9).
        EXPECT_EQ(points[0], uint(c.region[0]) + 127397);
        EXPECT_EQ(points[1], uint(c.region[1]) + 127397);
        EXPECT_GT(points[0], 0xFFFFu) << "a code point beyond 16 bits";
    }
}

/// The language screen's machine with a translator of its own that reads
/// the translation cache only (the application's loader also refreshes in
/// the background, which would blur what this screen sends).
class LocaleMachineTest : public SettingsMachinesTest {
protected:
    Translator translator{nullptr};

    void SetUp() override
    {
        // The base has to run first: it registers and signs in to the services that the lines
        // below already use.
        SettingsMachinesTest::SetUp();
        harness.auth.translations.insert("it", QJsonObject{{"greeting", "Ciao"}});
        harness.auth.translations.insert("en", QJsonObject{{"greeting", "Hello"}});
        harness.auth.translations.insert("de", QJsonObject{{"greeting", "Hallo"}});
        harness.auth.locales = QJsonArray{QJsonObject{{"code", "it"}, {"name", "Italiano"}, {"isDefault", true}},
                                          QJsonObject{{"code", "en"}, {"name", "English"}},
                                          QJsonObject{{"code", "de"}, {"name", "Deutsch"}}};
        TestEnv::run(service<LocaleService>().refreshLocales());
        translator.setSupportedLocales({"it", "en", "de"});
        // A language that is not in the cache makes the loader throw, so switching to it can only
        // succeed after something else has stored its translations.
        translator.setLoader([](QString code) -> QCoro::Task<QJsonObject> {
            auto load = service<TranslationCacheService>().loadTranslations(code);
            const std::optional<QJsonObject> cached = co_await std::move(load);
            if (!cached)
                throw std::runtime_error("not cached");
            co_return *cached;
        });
        // Has to come before setLocale(), whose loader would find nothing otherwise. "it" is the
        // one language cached at the start of a case, so offline lists show it alone and the
        // others need a download.
        cache("it");
        TestEnv::run(translator.setLocale("it"));
        ASSERT_EQ(translator.locale(), "it");
        harness.backend.clearLog();
    }

    // Copies the backend's translations straight into the cache without a request, so it leaves no
    // trace in the counts.
    void cache(const QString &code)
    {
        TestEnv::run(service<TranslationCacheService>().saveTranslations(code, harness.auth.translations.value(code)));
    }
    bool isCached(const QString &code) { return TestEnv::run(service<TranslationCacheService>().isTranslationCached(code)); }
    std::unique_ptr<LocaleCubit> makeCubit()
    {
        // The translator is replaced before anything is loaded or chosen, so the cubit reads and
        // changes the language of this fixture's translator.
        auto cubit = std::make_unique<LocaleCubit>();
        cubit->setTranslator(&translator);
        return cubit;
    }
    // Keeps the order of the list, so comparing the result checks the order of the languages too.
    static QStringList codes(const LocaleState &s)
    {
        QStringList out;
        for (const LocaleInfo &info : s.locales)
            out << info.code;
        return out;
    }
};

TEST_F(LocaleMachineTest, OnlineTheSupportedListOfflineTheCachedOnes)
{
    struct Case {
        const char *name;
        QList<ConnectivityKind> kinds;
        bool checkFails;
        QStringList codes;
    };
    // A failing check is treated like no connection, even with wifi reported: the list falls back
    // to the cached language.
    const std::vector<Case> cases = {
        {"online", {ConnectivityKind::wifi}, false, {"it", "en", "de"}},
        {"offline", {ConnectivityKind::none}, false, {"it"}},
        {"check fails", {ConnectivityKind::wifi}, true, {"it"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        connectivity->kinds = c.kinds;
        connectivity->fail = c.checkFails;
        auto cubit = makeCubit();
        StateRecorder states(*cubit);
        cubit->load();
        ASSERT_TRUE(states.waitFor([](const LocaleState &s) { return s.loaded; }));
        EXPECT_EQ(codes(states.last()), c.codes);
        EXPECT_FALSE(states.last().isEmpty());
        const QVariantMap first = states.last().rows().at(0).toMap();
        EXPECT_EQ(first.value("name"), "Italiano");
        EXPECT_EQ(first.value("flag"), LocaleFlags::flagOf("it"));
        EXPECT_TRUE(first.value("current").toBool());
        EXPECT_TRUE(first.value("enabled").toBool());
    }

    // Offline with nothing cached: the empty list.
    QDir(harness.cacheDir.filePath("translations")).removeRecursively();
    connectivity->kinds = {ConnectivityKind::none};
    connectivity->fail = false;
    auto cubit = makeCubit();
    StateRecorder states(*cubit);
    cubit->load();
    ASSERT_TRUE(states.waitFor([](const LocaleState &s) { return s.loaded; }));
    EXPECT_TRUE(states.last().isEmpty());
}

TEST_F(LocaleMachineTest, TheListFollowsTheSupportedLanguages)
{
    auto cubit = makeCubit();
    StateRecorder states(*cubit);
    cubit->load();
    ASSERT_TRUE(states.waitFor([](const LocaleState &s) { return s.loaded; }));
    // The list is changed in the service after the cubit has loaded, with no second load(): the
    // cubit has to notice by itself. "fr" is not cached and still appears, because the connection
    // is up.
    service<LocaleService>().setLocales({{"it", "Italiano", true}, {"fr", "Français", false}});
    ASSERT_TRUE(states.waitFor([](const LocaleState &s) { return codes(s) == QStringList{"it", "fr"}; }));
}

TEST_F(LocaleMachineTest, BadLanguageEntriesFromTheBackendAreRefused)
{
    // The first three codes contain characters that would change a path or a query if put into
    // one. The hyphen in "pt-BR" is allowed, so the filter must not be narrowed to plain letters.
    harness.auth.locales = QJsonArray{QJsonObject{{"code", "../../evil"}, {"name", "Evil"}},
                                      QJsonObject{{"code", "de?x=1"}, {"name", "Query"}},
                                      QJsonObject{{"code", "en/../it"}, {"name", "Path"}},
                                      QJsonObject{{"code", "it"}, {"name", "Italiano"}},
                                      QJsonObject{{"code", "pt-BR"}, {"name", "Português"}}};
    TestEnv::run(service<LocaleService>().refreshLocales());
    auto cubit = makeCubit();
    StateRecorder states(*cubit);
    cubit->load();
    ASSERT_TRUE(states.waitFor([](const LocaleState &s) { return s.loaded; }));
    EXPECT_EQ(codes(states.last()), (QStringList{"it", "pt-BR"}));

    // A code that reaches the machine anyway names no file and no request.
    harness.backend.clearLog();
    // choose() is called directly, past the list that has already dropped this code, so the
    // machine has to refuse it on its own.
    cubit->choose("../../evil");
    ASSERT_TRUE(states.waitForStatus(S::Failure));
    EXPECT_EQ(states.last().exception->className(), "LocaleSwitchFailure");
    EXPECT_TRUE(harness.backend.requests().isEmpty());
    EXPECT_FALSE(QFile::exists(harness.cacheDir.filePath("evil.json")));
    EXPECT_EQ(translator.locale(), "it");
}

TEST_F(LocaleMachineTest, SwitchDownloadsCachesAndShowsTheLanguage)
{
    auto cubit = makeCubit();
    StateRecorder states(*cubit);
    cubit->load();
    ASSERT_TRUE(states.waitFor([](const LocaleState &s) { return s.loaded; }));
    // Without this the request count below would prove nothing, since a cached language is
    // switched to without a download.
    ASSERT_FALSE(isCached("en"));

    cubit->choose("en");
    ASSERT_TRUE(states.waitFor([](const LocaleState &s) { return s.done; }));
    // While it ran: the spinner row, which could not be tapped.
    const auto switching = std::find_if(states.states().begin(), states.states().end(),
                                        [](const LocaleState &s) { return s.switchingCode == "en"; });
    // The switching state has passed by the time `done` is set, so it is looked up in the recorded
    // history.
    ASSERT_NE(switching, states.states().end());
    EXPECT_EQ(switching->status, S::Loading);
    // Row 1 is "en", the second entry of the supported list.
    EXPECT_FALSE(switching->rows().at(1).toMap().value("enabled").toBool());
    EXPECT_TRUE(switching->rows().at(1).toMap().value("switching").toBool());

    EXPECT_EQ(states.last().status, S::Success);
    EXPECT_EQ(states.last().currentCode, "en");
    EXPECT_TRUE(states.last().switchingCode.isEmpty());
    EXPECT_EQ(harness.backend.count("GET", "/translations/en"), 1);
    EXPECT_TRUE(isCached("en"));
    EXPECT_EQ(translator.locale(), "en");
    EXPECT_EQ(translator.translate("greeting"), "Hello");
    // The choice is also saved under the key the application reads at start-up, so it holds for
    // the next start.
    EXPECT_EQ(Preferences::open()->value(Translator::kPreferencesKey).toString(), "en");

    // Cached already: no request. The current one: closes at once.
    for (const char *code : {"it", "it"}) {
        // A new cubit each time, since `done` belongs to one visit of the screen. The first pass
        // switches from "en" back to the cached "it"; the second finds it already current.
        auto again = makeCubit();
        StateRecorder next(*again);
        again->choose(code);
        ASSERT_TRUE(next.waitFor([](const LocaleState &s) { return s.done; }));
    }
    EXPECT_EQ(translator.locale(), "it");
    EXPECT_EQ(harness.backend.count("GET", "/translations/it"), 0);
}

TEST_F(LocaleMachineTest, FailedSwitchKeepsTheLanguage)
{
    ScopedMarkingTranslator keys;
    struct Case {
        const char *name;
        QString code;
        std::function<void()> arrange;
    };
    // The failures fall at different stages: the backend has no such language, it answers with an
    // error, its answer cannot be parsed, or the parsed answer cannot be stored.
    const std::vector<Case> cases = {
        {"no such translations", "fr", [] {}},
        {"backend error", "de", [this] { harness.backend.setFault("GET", "/translations/{code}", {.status = 500}); }},
        {"answer that is no JSON object", "de",
         [this] { harness.backend.setFault("GET", "/translations/{code}", {.malformedBody = true}); }},
        {"cache cannot be written", "de",
         [this] {
             // A file where the cache folder should be.
             QDir(harness.cacheDir.filePath("translations")).removeRecursively();
             // The file is closed when the lambda ends but stays on disk, so the folder cannot be
             // created in its place. Nothing restores the folder afterwards, which is why this
             // case comes last.
             QFile blocker(harness.cacheDir.filePath("translations"));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        harness.backend.clearFaults();
        c.arrange();
        auto cubit = makeCubit();
        StateRecorder states(*cubit);
        cubit->choose(c.code);
        ASSERT_TRUE(states.waitForStatus(S::Failure));
        EXPECT_EQ(states.last().exception->className(), "LocaleSwitchFailure");
        EXPECT_EQ(states.last().errorText(), "T:features.settings.presentation.screens.locale.error");
        EXPECT_EQ(states.failures(), 1);
        EXPECT_FALSE(states.last().done);
        EXPECT_TRUE(states.last().switchingCode.isEmpty());
        EXPECT_EQ(states.last().currentCode, "it");
        EXPECT_EQ(translator.locale(), "it");
        // Still answered from memory, even in the last case, where the cached file of "it" is
        // gone.
        EXPECT_EQ(translator.translate("greeting"), "Ciao");
        // A failed switch leaves nothing behind in the cache that a later attempt would mistake
        // for a finished download.
        EXPECT_FALSE(isCached(c.code));
    }
}

TEST_F(LocaleMachineTest, OneSwitchAtATime)
{
    // The delay keeps the switch to "en" running while the next two calls arrive: one for another
    // language and one for the same.
    harness.backend.setFault("GET", "/translations/{code}", {.delayMs = 150});
    auto cubit = makeCubit();
    StateRecorder states(*cubit);
    cubit->choose("en");
    cubit->choose("de");
    cubit->choose("en");
    ASSERT_TRUE(states.waitFor([](const LocaleState &s) { return s.done; }));
    TestEnv::drainEvents();
    // The later choices are dropped and not queued: after the events are drained there is one
    // request for "en", none for "de", and the first choice is the language in use.
    EXPECT_EQ(harness.backend.count("GET", "/translations/en"), 1);
    EXPECT_EQ(harness.backend.count("GET", "/translations/de"), 0);
    EXPECT_EQ(translator.locale(), "en");
}

} // namespace
