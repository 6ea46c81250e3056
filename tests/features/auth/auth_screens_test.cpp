// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// What a user does on the account screens, through the real application.
#include "core/database/app_database.h"
#include "core/di/service_container.h"
#include "kit/custom_toast.h"
#include "navigation/app_router.h"
#include "features/auth/presentation/bloc/login_bloc.h"
#include "platform/secure_storage/secure_storage_service.h"
#include "features/screen_test.h"
#include "platform/connectivity/connectivity_checker.h"
#include "platform/secure_storage/secure_store.h"
#include "support/damaged_database.h"
#include "support/read_only_folder.h"
#include "services/auth_service.h"

#include <QTest>

namespace {

using AuthScreens = ScreenTest;

TEST_F(AuthScreens, FirstStartOnlineSignsInSynchronisesAndShowsHome)
{
    passWelcome();
    EXPECT_EQ(app->secureStore().entries().value(SecureKeys::firstLaunch), "false");
    submitLogin(SandboxWorld::kEmail, SandboxWorld::kPassword);
    ASSERT_TRUE(app->waitForStack({"HomeRoute"})) << app->stackNames().join(", ").toStdString();
    EXPECT_EQ(requests("GET", "/control-board-models"), 1) << "the start-up synchronisation ran";
    EXPECT_FALSE(app->router().canPop()) << "the login cannot be reached with back";
    EXPECT_TRUE(app->visibleTexts().contains(t("features.home.presentation.screens.home.title")));
}

// A database file that cannot be read does not lock the user out: the user
// is told plainly what was kept of it (nothing: it is no database) and where
// it lies, and the sign-in and the start-up synchronisation go on with a new
// database.
TEST_F(AuthScreens, UnreadableLocalDataIsSaidKeptAsideAndMadeAgainBySignIn)
{
    // The toast stays until the test has seen it (the driver holds toasts).
    app.reset();
    app = makeApp();
    const QString file = AppDatabase::defaultFilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    {
        QFile damaged(file);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray("not a database at all\n").repeated(200));
    }
    ASSERT_TRUE(app->start());
    ASSERT_TRUE(app->waitForStack({QStringLiteral("WelcomeRoute")}));
    passWelcome();
    submitLogin(SandboxWorld::kEmail, SandboxWorld::kPassword);
    ASSERT_TRUE(app->waitForStack({"HomeRoute"})) << app->stackNames().join(", ").toStdString();
    EXPECT_EQ(requests("GET", "/control-board-models"), 1) << "the synchronisation fills the new database";
    const QString keptAt = service<AppDatabase>().damagedFileKeptAt();
    ASSERT_FALSE(keptAt.isEmpty());
    const QString told = t("failures.local_data_damaged.unreadable") + "{count=0,path=" + keptAt + "}";
    EXPECT_TRUE(app->waitForToast(told)) << app->toastMessages().join("\n").toStdString();
    // A long text with a path to copy stays until it is closed; a passing
    // toast shown meanwhile goes after its time.
    CustomToast::instance().showSuccess(QStringLiteral("Done"));
    app->toastClock().advance(std::chrono::minutes(10));
    TestEnv::drainEvents();
    EXPECT_EQ(app->toastMessages(), QStringList{told});
    QFile kept(keptAt);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("not a database at all\n").repeated(200));
    // Shown: it is not told again at the next start.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return !QFileInfo::exists(file + QStringLiteral(".rescue")); }));
}

// The account's rows in a file whose users' page is damaged, and nobody
// signed in: the notice says they are held for the account signed in last,
// and the sign-in (not that account, as far as this computer knows) that
// they stay apart, uploaded by no one.
TEST_F(AuthScreens, RowsHeldApartAfterARescueAreSaidSo)
{
    app.reset();
    app = makeApp();
    const QString file = AppDatabase::defaultFilePath();
    ASSERT_TRUE(DamagedDatabase::writeTwoTechnicians(file, 30, 0, false, QStringLiteral("user")));
    ASSERT_TRUE(app->start());
    ASSERT_TRUE(app->waitForStack({QStringLiteral("WelcomeRoute")}));
    passWelcome();
    submitLogin(SandboxWorld::kEmail, SandboxWorld::kPassword);
    ASSERT_TRUE(app->waitForStack({"HomeRoute"})) << app->stackNames().join(", ").toStdString();
    const QString keptAt = service<AppDatabase>().damagedFileKeptAt();
    ASSERT_FALSE(keptAt.isEmpty());
    const QString told = t("failures.local_data_damaged.partly_read") + "{count=0,path=" + keptAt + "} "
        + t("failures.local_data_damaged.held_for_next_sign_in") + "{count=31}";
    EXPECT_TRUE(app->waitForToast(told)) << app->toastMessages().join("\n").toStdString();
    const QString apart = t("failures.local_data_damaged.kept_apart") + "{count=31,path=" + keptAt + "}";
    EXPECT_TRUE(app->waitForToast(apart)) << app->toastMessages().join("\n").toStdString();
    EXPECT_EQ(requests("POST", "/control-board-entries"), 0);
}

// A data folder that cannot be written is named as the cause on the sign-in
// page, not as an unexpected error; the user stays there and can try again.
// The toast names the folder to make writable, and stays until it is closed
// (it holds a path to read or copy).
TEST_F(AuthScreens, DataFolderThatCannotBeWrittenIsNamedAtSignIn)
{
    app.reset();
    app = makeApp();
    const QString folder = QFileInfo(AppDatabase::defaultFilePath()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    ReadOnlyFolder readOnly(folder);
    if (!readOnly.active())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    ASSERT_TRUE(app->start());
    ASSERT_TRUE(app->waitForStack({QStringLiteral("WelcomeRoute")}));
    passWelcome();
    submitLogin(SandboxWorld::kEmail, SandboxWorld::kPassword);
    const QString told = t("failures.storage_not_writable") + "\n" + t("failures.storage_folder") + "{path="
        + QDir::toNativeSeparators(folder) + "}";
    EXPECT_TRUE(app->waitForToast(told)) << app->toastMessages().join("\n").toStdString();
    EXPECT_FALSE(app->toastMessages().contains(t("failures.unknown")));
    EXPECT_EQ(app->stackNames(), QStringList{QStringLiteral("LoginRoute")});
    app->toastClock().advance(std::chrono::minutes(10));
    TestEnv::drainEvents();
    EXPECT_TRUE(app->toastMessages().contains(told)) << "kept until it is closed";
}

// Where no keychain can be reached the sign-in lasts for this run only:
// after signing in the person is told so, once a run; with a keychain
// nothing is said.
TEST_F(AuthScreens, ASignInKeptForThisRunOnlyIsToldOnce)
{
    const QString notice = QStringLiteral("warning: ") + t("miscellaneous.texts.sign_in_kept_for_this_run");
    passWelcome();
    submitLogin(SandboxWorld::kEmail, SandboxWorld::kPassword);
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    EXPECT_FALSE(app->toasts().contains(notice)) << "the keychain keeps the sign-in";

    app.reset();
    app = makeApp();
    app->secureStore().standsInForMissingKeychain = true;
    ASSERT_TRUE(app->start());
    ASSERT_TRUE(app->waitForStack({QStringLiteral("WelcomeRoute")}));
    passWelcome();
    EXPECT_TRUE(app->toasts().isEmpty()) << "nothing to tell before the sign-in";
    submitLogin(SandboxWorld::kEmail, SandboxWorld::kPassword);
    ASSERT_TRUE(app->waitForToast(t("miscellaneous.texts.sign_in_kept_for_this_run")));
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    TestEnv::run(service<AuthService>().logout());
    ASSERT_TRUE(app->signIn());
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    EXPECT_EQ(app->toasts().count(notice), 1) << app->toasts().join(", ").toStdString();
}

TEST_F(AuthScreens, FirstStartOfflineGoesHomeWithoutSynchronising)
{
    app->connectivity().kinds = {ConnectivityKind::none};
    passWelcome();
    submitLogin(SandboxWorld::kEmail, SandboxWorld::kPassword);
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    EXPECT_EQ(requests("GET", "/control-board-models"), 0);
    EXPECT_EQ(requests("GET", "/memory-types"), 0);
}

TEST_F(AuthScreens, LaterStartSignsInFromTheGuardsLoginPage)
{
    // A start after the welcome was passed: the guard holds the start-up
    // behind the login page.
    TestEnv::run(app->secureStore().write(SecureKeys::firstLaunch, "false"));
    app->router().replaceAll({Routes::plain(Routes::SyncRoute)});
    ASSERT_TRUE(app->waitForStack({"LoginRoute"}));
    submitLogin(SandboxWorld::kEmail, SandboxWorld::kPassword);
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    EXPECT_EQ(requests("GET", "/control-board-models"), 1) << "one synchronisation";
}

TEST_F(AuthScreens, WrongPasswordSaysSoAndKeepsEverything)
{
    passWelcome();
    TestEnv::run(app->secureStore().write(SecureKeys::remotesConfiguration, R"({"1":"3"})"));
    submitLogin(SandboxWorld::kEmail, "not the password");
    ASSERT_TRUE(app->waitForToast(t("failures.login_invalid_credentials")));
    EXPECT_EQ(app->toasts(), QStringList{"error: " + t("failures.login_invalid_credentials")});
    EXPECT_EQ(app->currentRoute(), "LoginRoute");
    const auto &stored = app->secureStore().entries();
    EXPECT_EQ(stored.value(SecureKeys::firstLaunch), "false");
    EXPECT_EQ(stored.value(SecureKeys::remotesConfiguration), R"({"1":"3"})");
    EXPECT_FALSE(stored.contains(SecureKeys::token));
    // The form stays filled and can be sent again.
    EXPECT_EQ(app->find("login.email")->property("text").toString(), SandboxWorld::kEmail);
    ASSERT_TRUE(app->waitUntil([&] { return app->find("login.submit")->property("interactive").toBool(); }));
    submitLogin(SandboxWorld::kEmail, SandboxWorld::kPassword);
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
}

TEST_F(AuthScreens, ManyPressesWhileSigningInSendOneRequest)
{
    passWelcome();
    Gate answer;
    world.backend.setFault("POST", "/auth/local", {.holdUntil = answer.future()});
    ASSERT_TRUE(app->type("login.email", SandboxWorld::kEmail));
    ASSERT_TRUE(app->type("login.password", SandboxWorld::kPassword));
    for (int i = 0; i < 4; ++i)
        app->click("login.submit");
    answer.open();
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    EXPECT_EQ(requests("POST", "/auth/local"), 1);
}

TEST_F(AuthScreens, EmptyOrMalformedFieldsNeverReachTheBackend)
{
    passWelcome();
    ASSERT_TRUE(app->click("login.submit"));
    EXPECT_EQ(app->fieldError("login.email"),
              "T:miscellaneous.validations.required{field=T:features.auth.presentation.widgets.login_form.form.email}");
    EXPECT_NE(app->fieldError("login.password"), "");
    ASSERT_TRUE(app->type("login.email", "ada@"));
    app->leaveField(); // validated when it loses the focus
    EXPECT_EQ(app->fieldError("login.email"), t("miscellaneous.validations.email"));
    ASSERT_TRUE(app->click("login.submit"));
    // A submit that went through would have started the request at once.
    auto *machine = app->page()->findChild<LoginBloc *>();
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->state().status, ScreenStatus::Initial) << "the form was never sent";
    TestEnv::drainEvents();
    EXPECT_EQ(requests("POST", "/auth/local"), 0);
}

/// Fills the registration form.
void fillRegistration(AppDriver &app, const QString &email)
{
    ASSERT_TRUE(app.type("register.email", email));
    ASSERT_TRUE(app.type("register.companyName", "Rossi Gates"));
    ASSERT_TRUE(app.type("register.password", "s3cret!"));
    ASSERT_TRUE(app.type("register.confirmPassword", "s3cret!"));
}

TEST_F(AuthScreens, RegistrationWithATakenEmailThenANewOne)
{
    passWelcome();
    ASSERT_TRUE(app->click("login.register"));
    ASSERT_TRUE(app->waitForStack({"LoginRoute", "RegisterRoute"}));

    fillRegistration(*app, SandboxWorld::kEmail);
    ASSERT_TRUE(app->click("register.submit"));
    EXPECT_EQ(app->fieldError("register.dataConsent"),
              t("features.auth.presentation.widgets.register_form.validation.data_consent_required"));
    EXPECT_EQ(requests("POST", "/auth/local/register"), 0);
    ASSERT_TRUE(app->click("register.dataConsent.box"));
    ASSERT_TRUE(app->click("register.submit"));
    ASSERT_TRUE(app->waitForToast(t("failures.user_already_exists")));
    EXPECT_EQ(app->currentRoute(), "RegisterRoute") << "the form stays";
    EXPECT_FALSE(app->secureStore().entries().contains(SecureKeys::pendingEmail));

    ASSERT_TRUE(app->type("register.email", "new@orvapp.test"));
    ASSERT_TRUE(app->click("register.submit"));
    // The e-mail sent page takes the registration page's place only.
    ASSERT_TRUE(app->waitForStack({"LoginRoute", "EmailSentRoute"}));
    EXPECT_TRUE(app->visibleTexts().contains(t("features.auth.presentation.screens.register.confirm_email.subtitle")));
    EXPECT_EQ(app->secureStore().entries().value(SecureKeys::pendingEmail), "new@orvapp.test");
    app->dismissToasts(); // the earlier toast covers the app bar
    ASSERT_TRUE(app->click("backControl"));
    ASSERT_TRUE(app->waitForStack({"LoginRoute"}));
}

TEST_F(AuthScreens, ForgottenPasswordThenTheResetLink)
{
    QString code;
    world.auth.onResetRequested = [&code](const QString &, const QString &c) { code = c; };
    passWelcome();
    ASSERT_TRUE(app->click("login.forgotPassword"));
    ASSERT_TRUE(app->waitForStack({"LoginRoute", "ForgotPasswordRoute"}));
    ASSERT_TRUE(app->type("forgotPassword.email", SandboxWorld::kEmail));
    ASSERT_TRUE(app->click("forgotPassword.submit"));
    ASSERT_TRUE(app->waitForStack({"LoginRoute", "EmailSentRoute"}));
    EXPECT_TRUE(app->visibleTexts().contains(t("features.auth.presentation.screens.forgot_password.email_sent_subtitle")));
    ASSERT_FALSE(code.isEmpty());

    app->sendLink("orvapp:///reset-password?code=" + code);
    ASSERT_TRUE(app->waitForRoute("ResetPasswordRoute"));
    ASSERT_TRUE(app->type("resetPassword.password", "brand new"));
    ASSERT_TRUE(app->type("resetPassword.confirmPassword", "brand news"));
    ASSERT_TRUE(app->click("resetPassword.submit"));
    EXPECT_EQ(app->fieldError("resetPassword.confirmPassword"),
              t("features.auth.presentation.widgets.reset_password_form.validation.passwords_not_matching"));
    EXPECT_EQ(requests("POST", "/auth/reset-password"), 0);
    ASSERT_TRUE(app->type("resetPassword.confirmPassword", "brand new"));
    ASSERT_TRUE(app->click("resetPassword.submit"));
    ASSERT_TRUE(app->waitForStack({"LoginRoute"}));
    EXPECT_TRUE(app->toasts().contains("success: " + t("features.auth.presentation.screens.reset_password.toast_success")));
    EXPECT_EQ(world.auth.accounts.value(SandboxWorld::kEmail).password, "brand new");

    // The same link a second time: its code was used. The toast says so,
    // and how to get a new one, instead of "an unexpected error".
    app->sendLink("orvapp:///reset-password?code=" + code);
    ASSERT_TRUE(app->waitForRoute("ResetPasswordRoute"));
    ASSERT_TRUE(app->type("resetPassword.password", "other one"));
    ASSERT_TRUE(app->type("resetPassword.confirmPassword", "other one"));
    ASSERT_TRUE(app->click("resetPassword.submit"));
    ASSERT_TRUE(app->waitForStack({"LoginRoute"}));
    EXPECT_TRUE(app->toasts().contains("error: " + t("features.auth.presentation.screens.reset_password.expired_link")))
        << app->toasts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(world.auth.accounts.value(SandboxWorld::kEmail).password, "brand new");

    submitLogin(SandboxWorld::kEmail, "brand new");
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
}

TEST_F(AuthScreens, ResetLinkWithoutCodeSendsNothingAndLeaves)
{
    app->sendLink("https://orvapp.app/reset-password");
    ASSERT_TRUE(app->waitForStack({"WelcomeRoute", "ResetPasswordRoute"}));
    ASSERT_TRUE(app->type("resetPassword.password", "brand new"));
    ASSERT_TRUE(app->type("resetPassword.confirmPassword", "brand new"));
    ASSERT_TRUE(app->click("resetPassword.submit"));
    ASSERT_TRUE(app->waitForStack({"LoginRoute"}));
    EXPECT_EQ(app->toasts(), QStringList{"error: " + t("features.auth.presentation.screens.reset_password.invalid_link")});
    EXPECT_EQ(requests("POST", "/auth/reset-password"), 0);
}

TEST_F(AuthScreens, ResetWhileSignedInGoesBackToTheSynchronisation)
{
    signInToHome();
    world.backend.clearLog();
    world.auth.resetCodes.insert(QStringLiteral("abc"), SandboxWorld::kEmail);
    app->sendLink("https://orvapp.app/reset-password?code=abc");
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ResetPasswordRoute"}));
    ASSERT_TRUE(app->type("resetPassword.password", "brand new"));
    ASSERT_TRUE(app->type("resetPassword.confirmPassword", "brand new"));
    ASSERT_TRUE(app->click("resetPassword.submit"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    EXPECT_EQ(requests("POST", "/auth/reset-password"), 1);
    EXPECT_EQ(requests("GET", "/control-board-models"), 1) << "through the start-up synchronisation";
    EXPECT_TRUE(app->toasts().contains("success: " + t("features.auth.presentation.screens.reset_password.toast_success")));
}

TEST_F(AuthScreens, ConfirmationLinkWhileSignedInGoesStraightToTheSynchronisation)
{
    signInToHome();
    world.backend.clearLog();
    app->sendLink("orvapp:///email-confirmed");
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    EXPECT_EQ(requests("POST", "/auth/local"), 0) << "no sign-in attempt";
    EXPECT_EQ(requests("GET", "/control-board-models"), 1);
}

TEST_F(AuthScreens, ConfirmationLinkWithoutKeptCredentialsLeadsToTheLogin)
{
    app->sendLink("orvapp:///email-confirmed");
    ASSERT_TRUE(app->waitForStack({"WelcomeRoute", "LoginRoute"}));
    EXPECT_TRUE(app->toasts().isEmpty());
    EXPECT_EQ(requests("POST", "/auth/local"), 0);
}

// Links while signed out: reset-password and e-mail-confirmed links in turn
// (no credentials kept on this computer, so each confirmation page gives way
// to the login). Each round once left one more sign-in page and grew the
// window's pages; then it left the reset page under the sign-in page, where
// Back led to a "New password" page with no Back whose one way on was to
// change the password. The sign-in page now takes the place of the first
// page, and the reset page opened over that one leaves with it: the stack is
// the one sign-in page, and the window holds no more objects after 100
// rounds than after 10.
TEST_F(AuthScreens, AlternatingLinksWhileSignedOutLeaveOneSignInPage)
{
    passWelcome();
    ASSERT_TRUE(app->waitForStack({"LoginRoute"}));
    QQuickItem *pages = app->window()->findChild<QQuickItem *>(QStringLiteral("routerStack"));
    ASSERT_NE(pages, nullptr);
    const auto objectsInWindow = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return app->window()->contentItem()->findChildren<QObject *>().size();
    };
    // The stacks the router showed, to wait on each round's last change.
    QStringList shown;
    QObject::connect(&app->router(), &AppRouter::stackChanged, app->window(),
                     [&] { shown << app->stackNames().join(QLatin1Char(',')); });
    qsizetype objectsAfterTen = 0;
    qsizetype pagesAfterTen = 0;
    for (int round = 1; round <= 100; ++round) {
        shown.clear();
        app->sendLink(QStringLiteral("orvapp:///reset-password?code=c%1").arg(round));
        app->sendLink("https://orvapp.app/email-confirmed");
        ASSERT_TRUE(app->waitUntil([&] {
            return shown.contains("LoginRoute,ResetPasswordRoute,EmailConfirmedRoute") && shown.last() == "LoginRoute"
                && app->router().isIdle();
        })) << "round " << round << ": " << shown.join(" | ").toStdString();
        if (round == 10) {
            objectsAfterTen = objectsInWindow();
            pagesAfterTen = pages->childItems().size();
        }
    }
    EXPECT_EQ(app->stackNames(), QStringList{"LoginRoute"});
    EXPECT_FALSE(app->router().canPop()) << "Back leads to no stale page";
    EXPECT_GE(pagesAfterTen, 1);
    EXPECT_LE(pagesAfterTen, 2);
    EXPECT_EQ(pages->childItems().size(), pagesAfterTen) << "the pages the window made";
    EXPECT_EQ(objectsInWindow(), objectsAfterTen);
    EXPECT_TRUE(app->toasts().isEmpty());
    EXPECT_EQ(requests("POST", "/auth/local"), 0);

    // The one sign-in page signs in.
    submitLogin(SandboxWorld::kEmail, SandboxWorld::kPassword);
    ASSERT_TRUE(app->waitForStack({"HomeRoute"})) << app->stackNames().join(", ").toStdString();
}

// From the welcome page the same links keep it first: the reset page stays
// over it with its Back, and the sign-in page goes over both. Every page has
// a way back or on.
TEST_F(AuthScreens, LinksOverTheWelcomePageKeepEveryPageAWayBack)
{
    for (int round = 1; round <= 3; ++round) {
        app->sendLink(QStringLiteral("orvapp:///reset-password?code=w%1").arg(round));
        app->sendLink("orvapp:///email-confirmed");
        ASSERT_TRUE(app->waitForStack({"WelcomeRoute", "ResetPasswordRoute", "LoginRoute"}))
            << app->stackNames().join(", ").toStdString();
    }
    // The page's Back, as a person clicks it (the left end of the control).
    const auto clickBack = [&](const QString &page) {
        QQuickItem *back = nullptr;
        if (!app->waitUntil([&] {
                back = app->currentRoute() == page ? app->find(QStringLiteral("backControl")) : nullptr;
                return back != nullptr;
            }))
            return false;
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, back->mapToScene(QPointF(12, back->height() / 2)).toPoint());
        return true;
    };
    ASSERT_TRUE(clickBack("LoginRoute"));
    ASSERT_TRUE(app->waitForStack({"WelcomeRoute", "ResetPasswordRoute"}));
    EXPECT_EQ(app->router().stack().last().args->value("code"), QVariant("w3"));
    ASSERT_TRUE(clickBack("ResetPasswordRoute")) << "the reset page has its Back";
    ASSERT_TRUE(app->waitForStack({"WelcomeRoute"}));
}

TEST_F(AuthScreens, ConfirmationLinkWhoseSignInFailsSaysSoAndLeadsToTheLogin)
{
    TestEnv::run(app->secureStore().write(SecureKeys::pendingEmail, SandboxWorld::kEmail));
    TestEnv::run(app->secureStore().write(SecureKeys::pendingPassword, "changed since"));
    app->sendLink("orvapp:///email-confirmed");
    ASSERT_TRUE(app->waitForStack({"WelcomeRoute", "LoginRoute"}));
    EXPECT_EQ(app->toasts(), QStringList{"error: " + t("core.presentation.screens.email_confirmed.login_failed")});
    EXPECT_FALSE(app->secureStore().entries().contains(SecureKeys::pendingPassword));
}

} // namespace
