// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The account screens' state machines on the real sign-in service over the
// test backend (users kept in memory).
#include "kit/text_translator.h"
#include "platform/secure_storage/secure_storage_service.h"
#include "features/auth/presentation/bloc/login_bloc.h"
#include "features/auth/presentation/bloc/register_bloc.h"
#include "features/auth/presentation/cubit/email_confirmed_cubit.h"
#include "features/auth/presentation/cubit/forgot_password_cubit.h"
#include "features/auth/presentation/cubit/reset_password_cubit.h"
#include "features/auth/presentation/cubit/welcome_cubit.h"
#include "kit/kit_test_support.h"
#include "services/app_service.h"
#include "services/auth_service.h"
#include "support/core_fixture.h"
#include "support/fake_user_service.h"
#include "support/page_routes.h"
#include "support/state_recorder.h"
#include "support/test_env.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using S = ScreenStatus::Status;
// SetUp adds this account to the test backend, so signing in with these two values works in every
// test unless a fault is set.
const QString kEmail = QStringLiteral("ada@example.com");
const QString kPassword = QStringLiteral("correct horse");

// A machine's form is submitted, the sign-in service sends the request to the test backend, and
// the outcome shows in three places: the states the machine emits, the requests the backend logged
// and the entries in the secure store. The tests compare all three where they matter. The harness
// is a member, so GoogleTest gives each test a new one, but the rows of a table inside one test
// share it and have to clean up after themselves.
class AuthMachinesTest : public ::testing::Test {
protected:
    CoreHarness harness;
    // The core services come first and the sign-in services after the account exists. The log is
    // cleared last, so request counts start from zero.
    void SetUp() override
    {
        harness.registerCore();
        // Lazy registration means the fake is built when something first asks for it.
        harness.container->registerLazySingleton<UserService>([] { return std::make_unique<FakeUserService>(); });
        harness.auth.addAccount(kEmail, kPassword);
        harness.registerAuth();
        harness.backend.clearLog();
    }
    // This is a reference to the store's entries, not a copy, so each call shows the current
    // content.
    const QHash<QString, QString> &stored() { return harness.store().entries(); }
    // The write goes through TestEnv::run, so the entry is in place before the test goes on.
    void store(const QString &key, const QString &value) { TestEnv::run(harness.store().write(key, value)); }
    // Counts the requests since the log was last cleared, so a table that checks counts per row
    // must clear it in each row.
    int posts(const QString &path) { return harness.backend.count("POST", path); }
    AuthService &auth() { return service<AuthService>(); }
};

// The keys are the form's field names; the same map serves submit and fieldError.
QVariantMap login(const QString &email, const QString &password)
{
    return {{"email", email}, {"password", password}};
}

TEST_F(AuthMachinesTest, LoginOutcomes)
{
    struct Case {
        const char *name;
        QString password;
        std::optional<int> backendStatus; // a fault on the sign-in endpoint
        S status;
        QString failure;  // class name
        // An empty list means that the machine must stay on its page.
        QStringList next; // the steps the machine decided
    };
    const std::vector<Case> cases = {
        {"right password", kPassword, std::nullopt, S::Success, "", {"replaceAll SyncRoute"}},
        {"wrong password", "wrong", std::nullopt, S::Failure, "LoginInvalidCredentials", {}},
        {"server error", kPassword, 500, S::Failure, "UnknownFailure", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fault set by an earlier row would otherwise remain and make this sign-in fail too.
        harness.backend.clearFaults();
        if (c.backendStatus)
            harness.backend.setFault("POST", "/auth/local", {.status = *c.backendStatus});
        // What a refused sign-in must leave alone, and what a successful one removes.
        store(SecureKeys::firstLaunch, "false");
        store(SecureKeys::remotesConfiguration, R"({"1":"2"})");
        store(SecureKeys::pendingEmail, "new@example.com");
        store(SecureKeys::pendingPassword, "kept at registration");

        LoginBloc bloc;
        // The recorders are attached before the submit so that they catch the first Loading state.
        // Being declared after the machine, they are also destroyed before it.
        StateRecorder states(bloc);
        RouteRecorder routes(bloc);
        bloc.form()->submit(login(kEmail, c.password));
        // ASSERT ends the test on a timeout, because the checks below read a last state that might
        // not exist.
        ASSERT_TRUE(states.waitFor([](const LoginState &s) { return !s.isLoading(); }));
        // The whole sequence is compared, so a repeated Loading or a second outcome would fail as
        // well.
        EXPECT_EQ(states.statuses(), (QList<S>{S::Loading, c.status}));
        EXPECT_EQ(routes.steps(), c.next);
        // The first-launch flag and the remotes configuration must survive success and failure
        // alike.
        EXPECT_EQ(stored().value(SecureKeys::firstLaunch), "false");
        EXPECT_EQ(stored().value(SecureKeys::remotesConfiguration), R"({"1":"2"})");
        if (c.status == S::Success) {
            EXPECT_EQ(auth().status(), AuthenticationStatus::authenticated);
            // After a successful sign-in the credentials kept at registration have served their
            // purpose and must be gone.
            EXPECT_FALSE(stored().contains(SecureKeys::pendingEmail));
            EXPECT_FALSE(stored().contains(SecureKeys::pendingPassword));
        } else {
            // The exception is dereferenced next, so a missing one has to end the test here.
            ASSERT_TRUE(states.last().exception);
            EXPECT_EQ(states.last().exception->className(), c.failure);
            EXPECT_EQ(states.failures(), 1);
            EXPECT_EQ(stored().value(SecureKeys::pendingEmail), "new@example.com");
        }
        // The next row must start signed out, since all rows use the same container.
        TestEnv::run(auth().logout());
    }
}

TEST_F(AuthMachinesTest, LoginFailureShowsTheInvalidCredentialsText)
{
    // The marking translator puts "T:" before each key it translates. The expected text therefore
    // proves that the message went through translation, and under which key.
    ScopedMarkingTranslator marking;
    LoginBloc bloc;
    StateRecorder states(bloc);
    bloc.form()->submit(login(kEmail, "wrong"));
    ASSERT_TRUE(states.waitForStatus(S::Failure));
    EXPECT_EQ(states.last().errorText(), "T:failures.login_invalid_credentials");
    EXPECT_FALSE(states.last().isWarning());
}

TEST_F(AuthMachinesTest, SubmitsWhileOneRunsAndInvalidFormsSendNothing)
{
    // The delay keeps the first valid request open while the later submits arrive.
    harness.backend.setFault("POST", "/auth/local", {.delayMs = 100});
    LoginBloc bloc;
    StateRecorder states(bloc);
    // This submit and the next fail the form's own rules, so they must neither send anything nor
    // block the valid one that follows.
    bloc.form()->submit(login("not an e-mail", kPassword));
    bloc.form()->submit(login(kEmail, ""));
    bloc.form()->submit(login(kEmail, kPassword));
    // This submit and the next come while the first valid one is still running, and they must be
    // dropped, not queued.
    bloc.form()->submit(login(kEmail, kPassword));
    bloc.form()->submit(login(kEmail, kPassword));
    ASSERT_TRUE(states.waitForStatus(S::Success));
    // A request wrongly queued behind the first would start after the success, so pending events
    // are run before counting.
    TestEnv::drainEvents();
    EXPECT_EQ(posts("/auth/local"), 1);
}

TEST_F(AuthMachinesTest, LoginFieldRules)
{
    ScopedMarkingTranslator marking;
    LoginBloc bloc;
    // The label inside the braces is marked too, which shows that the field name is translated
    // before it is put into the message.
    EXPECT_EQ(bloc.form()->fieldError("email", login("", "")),
              "T:miscellaneous.validations.required{field=T:features.auth.presentation.widgets.login_form.form.email}");
    // An empty text means no error: capitals in an address are accepted, and the missing password
    // is not reported against this field.
    EXPECT_EQ(bloc.form()->fieldError("email", login("ADA@Example.COM", "")), "");
    EXPECT_EQ(bloc.form()->fieldError("password", login(kEmail, "")),
              "T:miscellaneous.validations.required{field=T:features.auth.presentation.widgets.login_form.form.password}");
}

/// `spy` (of a page machine's replace) recorded exactly the e-mail-sent page
/// with the translated `subtitleKey`.
void expectEmailSentPage(const QSignalSpy &spy, const char *subtitleKey)
{
    // ASSERT leaves this helper and not the test that called it, which is why the helper returns
    // void.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("EmailSentRoute"));
    // The expected subtitle goes through the same translator as the page's own text, so the check
    // does not depend on the language in use.
    EXPECT_EQ(spy.at(0).at(1).toMap().value("subtitle").toString(),
              KitText::instance().tr(QString::fromLatin1(subtitleKey)));
}

TEST_F(AuthMachinesTest, LoginLinksNameTheirPages)
{
    // Each entry pairs a method of the machine with the route it must name, so a new link on the
    // login page needs an entry here.
    expectEachControlNamesItsPage<LoginBloc>({
        {&LoginBloc::openForgotPassword, "ForgotPasswordRoute"},
        {&LoginBloc::openRegister, "RegisterRoute"},
    });
}

// The password is fixed, so any other confirm value makes the two differ. The defaults describe a
// registration that the form accepts.
QVariantMap registration(const QString &email, const QString &confirm = "s3cret!", bool consent = true)
{
    return {{"email", email}, {"companyName", "Rossi Gates"}, {"country", ""}, {"password", "s3cret!"},
            {"confirmPassword", confirm}, {"dataConsent", consent}};
}

TEST_F(AuthMachinesTest, RegistrationSendsTheAccountAndKeepsTheCredentials)
{
    RegisterBloc bloc;
    StateRecorder states(bloc);
    // The spy has to exist before the submit, since it records signals from its creation onwards.
    QSignalSpy replaced(&bloc, &RegisterBloc::replace);
    bloc.form()->submit(registration("new@example.com"));
    ASSERT_TRUE(states.waitForStatus(S::Success));
    // The machine names the e-mail-sent page that takes the form's place.
    expectEmailSentPage(replaced, "features.auth.presentation.screens.register.confirm_email.subtitle");
    const QList<RecordedRequest> sent = harness.backend.requests("POST", "/auth/local/register");
    // Exactly one request must have been sent; the ASSERT also guards the call to first() below.
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject body = sent.first().json().toObject();
    // The backend's user name is the e-mail address, so both fields carry the same value.
    EXPECT_EQ(body.value("username"), "new@example.com");
    EXPECT_EQ(body.value("email"), "new@example.com");
    EXPECT_EQ(body.value("password"), "s3cret!");
    EXPECT_EQ(body.value("company_name"), "Rossi Gates");
    EXPECT_EQ(body.value("country"), "") << "an empty country is sent as the empty text";
    // These two entries are what the e-mail confirmation page later signs in with.
    EXPECT_EQ(stored().value(SecureKeys::pendingEmail), "new@example.com");
    EXPECT_EQ(stored().value(SecureKeys::pendingPassword), "s3cret!");
    EXPECT_NE(auth().status(), AuthenticationStatus::authenticated) << "registering does not sign in";
}

TEST_F(AuthMachinesTest, RegistrationFailures)
{
    struct Case {
        const char *name;
        QVariantMap values;
        std::optional<int> fault;
        // A count of 0 marks a row that the form itself refuses. No failure state appears then, so
        // the failure name is left empty and never read.
        int requests;
        QString failure;
    };
    const std::vector<Case> cases = {
        {"e-mail taken", registration(kEmail), std::nullopt, 1, "UserAlreadyExists"},
        {"server error", registration("other@example.com"), 500, 1, "UnknownFailure"},
        {"passwords differ", registration("x@example.com", "different"), std::nullopt, 0, ""},
        {"no consent", registration("x@example.com", "s3cret!", false), std::nullopt, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        harness.backend.clearFaults();
        // The log is cleared in every row because the request count below is per row.
        harness.backend.clearLog();
        if (c.fault)
            harness.backend.setFault("POST", "/auth/local/register", {.status = *c.fault});
        RegisterBloc bloc;
        StateRecorder states(bloc);
        QSignalSpy replaced(&bloc, &RegisterBloc::replace);
        bloc.form()->submit(c.values);
        if (c.requests > 0) {
            ASSERT_TRUE(states.waitForStatus(S::Failure));
            EXPECT_EQ(states.last().exception->className(), c.failure);
        } else {
            // Nothing is expected to happen, so there is no state to wait for. Running the pending
            // events gives a wrong request or state the chance to show up before the checks.
            TestEnv::drainEvents();
            EXPECT_EQ(states.size(), 0);
        }
        EXPECT_EQ(posts("/auth/local/register"), c.requests);
        EXPECT_EQ(replaced.count(), 0) << "only a created account leaves the form";
        // None of the rows succeeds, so an entry found here could only have been written by a
        // failed registration.
        EXPECT_FALSE(stored().contains(SecureKeys::pendingEmail)) << "kept only after a successful registration";
    }
}

TEST_F(AuthMachinesTest, ForgotPasswordAsksForTheResetEmail)
{
    ForgotPasswordCubit cubit;
    StateRecorder states(cubit);
    QSignalSpy replaced(&cubit, &ForgotPasswordCubit::replace);
    cubit.form()->submit({{"email", kEmail}});
    ASSERT_TRUE(states.waitForStatus(S::Success));
    expectEmailSentPage(replaced, "features.auth.presentation.screens.forgot_password.email_sent_subtitle");
    const QList<RecordedRequest> sent = harness.backend.requests("POST", "/auth/forgot-password");
    ASSERT_EQ(sent.size(), 1);
    // The complete body is compared, so an extra field would fail the test too.
    EXPECT_EQ(sent.first().json().toObject(), (QJsonObject{{"email", kEmail}}));

    harness.backend.setFault("POST", "/auth/forgot-password", {.status = 503});
    // The same cubit is submitted again, which also shows that an earlier success does not block a
    // new request.
    cubit.form()->submit({{"email", kEmail}});
    ASSERT_TRUE(states.waitForStatus(S::Failure));
    EXPECT_EQ(states.failures(), 1);
    // The one signal counted here is from the first, successful submit.
    EXPECT_EQ(replaced.count(), 1) << "a failed request leaves the page where it is";
}

TEST_F(AuthMachinesTest, ResetPasswordLeavesForTheLoginOrTheSynchronisation)
{
    const QVariantMap passwords{{"password", "n3w"}, {"confirmPassword", "n3w"}};
    struct Case {
        const char *name;
        // The code is a QVariant so that a row can leave it out, as a link without a code would.
        QVariant code;
        bool signedIn;
        std::optional<int> fault;
        S status;
        int requests;
        QString leaveTo;
        // The default lets the rows that expect success leave the key out.
        QString failureKey = {};
    };
    const QString expired = QStringLiteral("features.auth.presentation.screens.reset_password.expired_link");
    const QString invalid = QStringLiteral("features.auth.presentation.screens.reset_password.invalid_link");
    // The page to go to depends on whether the user is signed in, not on the outcome: signed out
    // leads to the login, signed in to the synchronisation. A 400 is reported as an expired link
    // and a 500 as an unknown failure, and without a code nothing is sent at all.
    const std::vector<Case> cases = {
        {"reset, signed out", "abc", false, std::nullopt, S::Success, 1, "LoginRoute"},
        {"reset, signed in", "abc", true, std::nullopt, S::Success, 1, "SyncRoute"},
        // A refused code is an expired or used link, said so: not "an unexpected error".
        {"refused", "abc", false, 400, S::Failure, 1, "LoginRoute", expired},
        {"server down", "abc", false, 500, S::Failure, 1, "LoginRoute", QStringLiteral("failures.unknown")},
        {"no code", QVariant(), false, std::nullopt, S::Failure, 0, "LoginRoute", invalid},
        {"no code, signed in", QVariant(), true, std::nullopt, S::Failure, 0, "SyncRoute", invalid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        harness.backend.clearFaults();
        harness.backend.clearLog();
        if (c.signedIn)
            TestEnv::run(auth().login({kEmail, kPassword}));
        if (c.fault)
            harness.backend.setFault("POST", "/auth/reset-password", {.status = *c.fault});
        ResetPasswordCubit cubit;
        StateRecorder states(cubit);
        RouteRecorder routes(cubit);
        // The code has to be set before the submit, because it is part of the request.
        cubit.setCode(c.code);
        cubit.form()->submit(passwords);
        // Both final states are named, so that no intermediate state ends the wait too early.
        ASSERT_TRUE(states.waitFor([](const ResetPasswordState &s) {
            return s.status == S::Success || s.status == S::Failure;
        }));
        EXPECT_EQ(states.last().status, c.status);
        EXPECT_EQ(states.last().leaveTo, c.leaveTo);
        // Whatever the outcome, that page replaces the whole stack, once.
        EXPECT_EQ(routes.steps(), QStringList{"replaceAll " + c.leaveTo});
        EXPECT_TRUE(routes.args().first().isEmpty());
        EXPECT_EQ(posts("/auth/reset-password"), c.requests);
        if (!c.failureKey.isEmpty()) {
            EXPECT_EQ(states.last().exception->toString(), c.failureKey);
        }
        if (c.requests > 0) {
            const QJsonObject body = harness.backend.requests("POST", "/auth/reset-password").first().json().toObject();
            // The form calls the second field confirmPassword, while the backend expects
            // passwordConfirmation; the code comes from the link and not from the form.
            EXPECT_EQ(body, (QJsonObject{{"code", "abc"}, {"password", "n3w"}, {"passwordConfirmation", "n3w"}}));
        }
        // Signing out keeps a signed-in row from changing where the next one leads.
        TestEnv::run(auth().logout());
    }
}

TEST_F(AuthMachinesTest, EmailConfirmedSignsInWithTheKeptCredentials)
{
    struct Case {
        const char *name;
        bool signedIn;
        std::optional<QString> pendingPassword;
        S status;
        int outcome;
        int signIns;
        QString next; // the one step the machine decided
    };
    using O = EmailConfirmedCubit::Outcome;
    // Success leads to the synchronisation when a session exists and to the login when no
    // credentials were kept. If the kept ones are refused, the status is Failure, the outcome
    // stays Pending, and the login takes the page's place. The first row makes no request because
    // the session is already there.
    const std::vector<Case> cases = {
        {"signed in already", true, std::nullopt, S::Success, O::SignedIn, 0, "replaceAll SyncRoute"},
        {"kept credentials", false, kPassword, S::Success, O::SignedIn, 1, "replaceAll SyncRoute"},
        {"none kept (another device)", false, std::nullopt, S::Success, O::NoPendingCredentials, 0, "replace LoginRoute"},
        {"kept credentials refused", false, QString("stale"), S::Failure, O::Pending, 1, "replace LoginRoute"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.signedIn)
            TestEnv::run(auth().login({kEmail, kPassword}));
        if (c.pendingPassword)
            TestEnv::run(auth().savePendingCredentials(kEmail, *c.pendingPassword));
        // The log is cleared after the preparation, otherwise the sign-in of the first row would
        // count as one made by the page.
        harness.backend.clearLog();
        EmailConfirmedCubit cubit;
        StateRecorder states(cubit);
        RouteRecorder routes(cubit);
        // It is opened twice on purpose: the second call must cause neither another sign-in nor
        // another step.
        cubit.open();
        cubit.open(); // once per opening
        ASSERT_TRUE(states.waitFor([](const EmailConfirmedState &s) { return !s.isLoading(); }));
        // A second sign-in or step from the repeated call might arrive late, so the events are run
        // out before the counts.
        TestEnv::drainEvents();
        EXPECT_EQ(states.last().status, c.status);
        EXPECT_EQ(states.last().outcome, c.outcome);
        EXPECT_EQ(routes.steps(), QStringList{c.next});
        EXPECT_TRUE(routes.args().first().isEmpty());
        EXPECT_EQ(posts("/auth/local"), c.signIns);
        // Even the refused password is removed, so a later opening does not try it again.
        EXPECT_FALSE(stored().contains(SecureKeys::pendingPassword)) << "used once, whatever the outcome";
        TestEnv::run(auth().logout());
    }
}

TEST_F(AuthMachinesTest, WelcomeIsRecordedAsSeen)
{
    // Nothing has been stored yet, and a missing flag counts as a first launch.
    EXPECT_TRUE(TestEnv::run(service<AppService>().isFirstLaunch()));
    WelcomeCubit cubit;
    StateRecorder states(cubit);
    RouteRecorder routes(cubit);
    cubit.start();
    ASSERT_TRUE(states.waitForStatus(S::Success));
    EXPECT_EQ(routes.steps(), QStringList{"replaceAll LoginRoute"}) << "the login replaces the whole stack";
    // The flag is stored as the text "false", and the next line reads it back through the service
    // that the rest of the app asks.
    EXPECT_EQ(stored().value(SecureKeys::firstLaunch), "false");
    EXPECT_FALSE(TestEnv::run(service<AppService>().isFirstLaunch()));
}

} // namespace
