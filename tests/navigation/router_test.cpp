// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "navigation/app_router.h"
#include "navigation/auth_notifier.h"
#include "navigation/deep_links.h"
#include "platform/deep_links/deep_link_source.h"
#include "navigation/fake_auth_session.h"
#include "kit/state_machine.h"
#include "support/test_env.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <optional>

namespace {

using Status = AuthenticationStatus;

/// Collects the router's log lines.
class LogCapture {
public:
    LogCapture()
    {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &msg) {
            if (QByteArray(context.category) == "orvapp.router")
                s_lines->append({type, msg});
        });
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    [[nodiscard]] QStringList errors() const
    {
        QStringList out;
        for (const auto &[type, msg] : m_lines) {
            if (type == QtCriticalMsg)
                out << msg;
        }
        return out;
    }

private:
    static inline QList<std::pair<QtMsgType, QString>> *s_lines = nullptr;
    QList<std::pair<QtMsgType, QString>> m_lines;
    QtMessageHandler m_previous = nullptr;
};

/// Captures a push's result once it completes.
struct Result {
    bool done = false;
    QVariant value;
};
void track(QCoro::Task<QVariant> task, std::shared_ptr<Result> result)
{
    [](QCoro::Task<QVariant> t, std::shared_ptr<Result> r) -> QCoro::Task<void> {
        r->value = co_await std::move(t);
        r->done = true;
    }(std::move(task), std::move(result));
}

class RouterTest : public ::testing::Test {
protected:
    FakeAuthSession session;
    FakeDeepLinkSource links;
    AppRouter router{std::make_shared<AuthGuard>(&session), &links};
    AuthNotifier notifier{&session};

    void SetUp() override { router.setReevaluationTrigger(&notifier); }

    /// Waits for the queued navigations, then lets queued page results arrive.
    void settle()
    {
        ASSERT_TRUE(TestEnv::waitUntil([&] { return router.isIdle(); }));
        TestEnv::drainEvents();
    }

    std::shared_ptr<Result> push(const RouteRecord &route)
    {
        auto result = std::make_shared<Result>();
        track(router.push(route), result);
        return result;
    }

    void signIn()
    {
        session.current = Status::authenticated;
        session.storedFirstLaunch = false;
    }
};

TEST_F(RouterTest, PushReplaceAndPopHandBackTheTablesValues)
{
    signIn();
    router.start();
    settle();
    EXPECT_EQ(router.stackNames(), QStringList{"SyncRoute"});

    router.replaceAll({Routes::plain(Routes::HomeRoute)});
    auto channel = push(Routes::remoteButtonAssociation(1, 2));
    settle();
    EXPECT_EQ(router.stackNames(), (QStringList{"HomeRoute", "RemoteButtonAssociationRoute"}));
    EXPECT_TRUE(router.canPop());
    router.pop(3);
    settle();
    ASSERT_TRUE(channel->done);
    EXPECT_EQ(channel->value, QVariant(3));

    // Left with back: nothing.
    auto none = push(Routes::remoteButtonAssociation(1, 2));
    router.pop();
    settle();
    ASSERT_TRUE(none->done);
    EXPECT_FALSE(none->value.isValid());

    // A route without a pop value hands nothing back, whatever is popped.
    auto settings = push(Routes::plain(Routes::SettingsRoute));
    router.pop(QVariantMap{{"refresh", true}});
    settle();
    ASSERT_TRUE(settings->done);
    EXPECT_FALSE(settings->value.isValid());

    auto edit = push(Routes::memoriesEdit(4));
    router.pop(QVariantMap{{"refresh", true}});
    settle();
    EXPECT_EQ(edit->value.toMap().value("refresh"), QVariant(true));

    // Replacing the top completes the replaced page with nothing.
    auto list = push(Routes::plain(Routes::MemoriesListRoute));
    auto replacement = std::make_shared<Result>();
    track(router.replace(Routes::memoriesDetail(9)), replacement);
    settle();
    EXPECT_TRUE(list->done);
    EXPECT_FALSE(replacement->done);
    EXPECT_EQ(router.stackNames(), (QStringList{"HomeRoute", "MemoriesDetailRoute"}));
    EXPECT_EQ(router.stack().last().args->value("id"), QVariant(9));

    router.navigate(Routes::SettingsRoute);
    router.navigate(Routes::LocaleRoute);
    router.popUntil(Routes::HomeRoute);
    settle();
    EXPECT_EQ(router.stackNames(), QStringList{"HomeRoute"});
    EXPECT_TRUE(replacement->done);

    // The last page stays.
    router.pop();
    settle();
    EXPECT_EQ(router.stackNames(), QStringList{"HomeRoute"});
}

TEST_F(RouterTest, SheetsCountForBackButNotAsTheCurrentPage)
{
    signIn();
    router.replaceAll({Routes::plain(Routes::HomeRoute)});
    router.pushSheet(QUrl("qrc:/qt/qml/OrvApp/CustomMenu.qml"));
    settle();
    EXPECT_TRUE(router.canPop());
    EXPECT_EQ(router.currentName(), Routes::HomeRoute);
    router.navigate(Routes::SettingsRoute); // opened over the still open menu
    settle();
    EXPECT_EQ(router.stackNames(), (QStringList{"HomeRoute", "sheet:CustomMenu.qml", "SettingsRoute"}));
    EXPECT_EQ(router.currentName(), Routes::SettingsRoute);
    router.popUntil(Routes::HomeRoute);
    settle();
    EXPECT_EQ(router.stackNames(), QStringList{"HomeRoute"});
}

TEST_F(RouterTest, PathNavigationRefusesRoutesNeedingArgumentsAtOnce)
{
    signIn();
    router.replaceAll({Routes::plain(Routes::HomeRoute)});
    settle();
    EXPECT_THROW((void)router.pushPath("/memories-detail-route"), RouteError);
    EXPECT_THROW((void)router.pushPath("/no-such-page"), RouteError);
    (void)router.pushPath("/settings-route");
    settle();
    EXPECT_EQ(router.stackNames(), (QStringList{"HomeRoute", "SettingsRoute"}));
}

// The guard's decisions, per sign-in state and launch.
TEST_F(RouterTest, GuardSendsSignedOutUsersToWelcomeOrLogin)
{
    struct Case {
        Status status;
        std::optional<bool> firstLaunch;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {Status::unauthenticated, std::nullopt, {"WelcomeRoute"}}, // first start, nothing stored
        {Status::unknown, std::nullopt, {"WelcomeRoute"}},
        {Status::unauthenticated, false, {"LoginRoute"}}, // welcome passed once
        {Status::sessionExpired, false, {"LoginRoute"}},
        {Status::unknown, false, {"LoginRoute"}},
        {Status::authenticated, false, {"SyncRoute"}},
    };
    for (const Case &c : cases) {
        FakeAuthSession caseSession;
        caseSession.current = c.status;
        caseSession.storedFirstLaunch = c.firstLaunch;
        AppRouter caseRouter(std::make_shared<AuthGuard>(&caseSession), nullptr);
        caseRouter.start();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return caseRouter.isIdle(); }));
        EXPECT_EQ(caseRouter.stackNames(), c.expected) << Enums::toString(c.status).toStdString();
        EXPECT_EQ(caseRouter.heldCount(), c.status == Status::authenticated ? 0 : 1);
    }
    // The flag is written on the first read, as the store does.
    FakeAuthSession fresh;
    AppRouter freshRouter(std::make_shared<AuthGuard>(&fresh), nullptr);
    freshRouter.start();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return freshRouter.isIdle(); }));
    EXPECT_EQ(fresh.storedFirstLaunch, std::optional<bool>(true));
}

TEST_F(RouterTest, SigningInReleasesTheHeldNavigationAndRemovesTheRedirect)
{
    session.current = Status::unauthenticated;
    session.storedFirstLaunch = false;
    router.start();
    settle();
    EXPECT_EQ(router.stackNames(), QStringList{"LoginRoute"});

    // Unguarded pages open while signed out; guarded ones wait too.
    router.navigate(Routes::ForgotPasswordRoute);
    settle();
    router.pop();
    settle();

    session.announce(Status::authenticated);
    settle();
    EXPECT_EQ(router.stackNames(), QStringList{"SyncRoute"});
    EXPECT_EQ(router.heldCount(), 0);

    // The login screen then replaces the whole stack itself: still one page.
    router.replaceAll({Routes::plain(Routes::SyncRoute)});
    settle();
    EXPECT_EQ(router.stackNames(), QStringList{"SyncRoute"});
}

TEST_F(RouterTest, SigningOutPutsWelcomeOverTheGuardedStackAndRepeatsNotify)
{
    signIn();
    router.replaceAll({Routes::plain(Routes::HomeRoute)});
    router.navigate(Routes::SettingsRoute);
    settle();

    QSignalSpy notified(&notifier, &AuthNotifier::notified);
    session.announce(Status::unauthenticated); // the store is emptied: first launch again
    settle();
    EXPECT_EQ(router.stackNames(), (QStringList{"HomeRoute", "SettingsRoute", "WelcomeRoute"}));

    // The same value again: notified again, and no second welcome page.
    session.announce(Status::unauthenticated);
    settle();
    EXPECT_EQ(notified.count(), 2);
    EXPECT_EQ(router.stackNames(), (QStringList{"HomeRoute", "SettingsRoute", "WelcomeRoute"}));

    // Back on the welcome page does not reveal the signed-out settings.
    router.pop();
    settle();
    EXPECT_EQ(router.currentName(), Routes::WelcomeRoute);

    // Signing in again removes the welcome page; the stack is untouched.
    session.announce(Status::authenticated);
    settle();
    EXPECT_EQ(router.stackNames(), (QStringList{"HomeRoute", "SettingsRoute"}));
}

TEST_F(RouterTest, SessionExpiryOnAnInnerPageIsCaughtAtTheBottom)
{
    signIn();
    router.replaceAll({Routes::plain(Routes::HomeRoute), Routes::plain(Routes::MemoriesListRoute)});
    settle();
    session.announce(Status::sessionExpired);
    settle();
    EXPECT_EQ(router.currentName(), Routes::WelcomeRoute);
    EXPECT_EQ(router.depth(), 3);
}

TEST_F(RouterTest, ReplaceAllDropsHeldNavigations)
{
    session.current = Status::unauthenticated;
    auto held = push(Routes::plain(Routes::SettingsRoute));
    settle();
    EXPECT_EQ(router.heldCount(), 1);
    router.replaceAll({Routes::plain(Routes::LoginRoute)});
    settle();
    EXPECT_TRUE(held->done);
    EXPECT_EQ(router.heldCount(), 0);
    session.announce(Status::authenticated);
    settle();
    EXPECT_EQ(router.stackNames(), QStringList{"LoginRoute"});
}

TEST_F(RouterTest, DeepLinksOpenRoutesByPath)
{
    struct Case {
        const char *link;
        QStringList stack;    // expected stack above Login
        QVariant code;        // of the reset-password page
    };
    const std::vector<Case> cases = {
        {"https://orvapp.app/reset-password?code=abc", {"ResetPasswordRoute"}, "abc"},
        {"https://any.host.example/reset-password", {"ResetPasswordRoute"}, {}},
        {"https://orvapp.app/reset-password?", {"ResetPasswordRoute"}, {}},
        {"https://orvapp.app/email-confirmed", {"EmailConfirmedRoute"}, {}},
        {"orvapp:///email-confirmed", {"EmailConfirmedRoute"}, {}},
        {"ORVAPP:///reset-password?code=x%2By", {"ResetPasswordRoute"}, "x+y"},
        {"orvapp://email-confirmed", {}, {}},               // host names the screen: logged only
        {"https://orvapp.app/no-such-page", {}, {}},
        {"https://orvapp.app/memories-detail-route", {}, {}}, // needs arguments
        {"ftp://orvapp.app/email-confirmed", {}, {}},
        {"file:///email-confirmed", {}, {}},
    };
    LogCapture log;
    session.current = Status::unauthenticated;
    session.storedFirstLaunch = false;
    router.start();
    settle();
    for (const Case &c : cases) {
        router.replaceAll({Routes::plain(Routes::LoginRoute)});
        settle();
        links.send(QUrl(QString::fromLatin1(c.link)));
        settle();
        EXPECT_EQ(router.stackNames(), QStringList{"LoginRoute"} + c.stack) << c.link;
        if (!c.stack.isEmpty() && c.stack.last() == Routes::ResetPasswordRoute) {
            EXPECT_EQ(router.stack().last().args->value("code"), c.code) << c.link;
        }
    }
    EXPECT_EQ(log.errors().size(), 5);
    for (const QString &line : log.errors())
        EXPECT_TRUE(line.startsWith("Failed to handle deep link: ")) << qPrintable(line);
}

// However many links come, and in whatever order, each route they open has
// one page, with the last link's arguments: the older page of the route
// leaves, wherever it is in the stack. Links that alternate between two pages
// once grew the stack by a page a link.
TEST_F(RouterTest, LinksLeaveOnePagePerRoute)
{
    session.current = Status::unauthenticated;
    session.storedFirstLaunch = false;
    router.start();
    settle();
    router.replaceAll({Routes::plain(Routes::LoginRoute)});
    settle();
    for (int i = 0; i < 3; ++i)
        links.send(QUrl("orvapp:///email-confirmed"));
    settle();
    EXPECT_EQ(router.stackNames(), (QStringList{"LoginRoute", "EmailConfirmedRoute"}));

    for (int i = 0; i < 300; ++i) {
        links.send(QUrl(QStringLiteral("orvapp:///reset-password?code=%1").arg(i)));
        links.send(QUrl("https://orvapp.app/email-confirmed"));
    }
    settle();
    EXPECT_EQ(router.stackNames(), (QStringList{"LoginRoute", "ResetPasswordRoute", "EmailConfirmedRoute"}));
    EXPECT_EQ(router.stack().at(1).args->value("code"), QVariant("299"));
    links.send(QUrl("orvapp:///reset-password?code=last"));
    settle();
    EXPECT_EQ(router.stackNames(), (QStringList{"LoginRoute", "EmailConfirmedRoute", "ResetPasswordRoute"}));
    EXPECT_EQ(router.stack().last().args->value("code"), QVariant("last"));

    // Guarded routes wait behind the sign-in: one waiting navigation per
    // route, however often their links come, and one sign-in page for all of
    // them, on top (the older one leaves, and with it, from the bottom, the
    // pages that were opened over it and cannot stand first).
    for (int i = 0; i < 50; ++i) {
        links.send(QUrl("orvapp:///settings-route"));
        links.send(QUrl("orvapp:///locale-route"));
    }
    settle();
    EXPECT_EQ(router.stackNames(), QStringList{"LoginRoute"});
    EXPECT_EQ(router.heldCount(), 2);
    session.announce(Status::authenticated);
    settle();
    EXPECT_EQ(router.stackNames(), (QStringList{"SettingsRoute", "LocaleRoute"}));
}

// The stack holds one sign-in page whatever puts one up. A page that replaces
// itself with the login (the e-mail confirmed page without kept
// credentials) over a login once left two, and links alternating with it
// grew the stack by one a round. The navigation held behind the older page
// waits behind the new one. The older sign-in page was the first: the reset
// page opened over it cannot stand first (it has no back there, and its one
// way on is to change the password), so it leaves with it.
TEST_F(RouterTest, OneSignInPageWhateverPutsItUp)
{
    session.current = Status::unauthenticated;
    session.storedFirstLaunch = false;
    router.start();
    settle();
    ASSERT_EQ(router.stackNames(), QStringList{"LoginRoute"});
    ASSERT_EQ(router.heldCount(), 1) << "the start-up synchronisation";

    for (int round = 0; round < 50; ++round) {
        links.send(QUrl(QStringLiteral("orvapp:///reset-password?code=%1").arg(round)));
        links.send(QUrl("orvapp:///email-confirmed"));
        settle();
        ASSERT_EQ(router.stackNames(), (QStringList{"LoginRoute", "ResetPasswordRoute", "EmailConfirmedRoute"}))
            << "round " << round;
        track(router.replace(Routes::plain(Routes::LoginRoute)), std::make_shared<Result>());
        settle();
        ASSERT_EQ(router.stackNames(), QStringList{"LoginRoute"}) << "round " << round;
    }
    ASSERT_EQ(router.heldCount(), 1);
    session.announce(Status::authenticated);
    settle();
    EXPECT_EQ(router.stackNames(), QStringList{"SyncRoute"});

    // A push and a whole new stack keep one as well.
    for (int i = 0; i < 2; ++i) {
        push(Routes::plain(Routes::RegisterRoute));
        push(Routes::plain(Routes::LoginRoute));
    }
    settle();
    EXPECT_EQ(router.stackNames(), (QStringList{"SyncRoute", "RegisterRoute", "RegisterRoute", "LoginRoute"}));
    router.replaceAll({Routes::plain(Routes::LoginRoute), Routes::plain(Routes::WelcomeRoute),
                       Routes::plain(Routes::LoginRoute)});
    settle();
    EXPECT_EQ(router.stackNames(), (QStringList{"WelcomeRoute", "LoginRoute"}));
}

// A link to a route whose page is the first one takes that page's place on
// top; the pages opened over the old one that cannot stand first (they show
// a back, which there leads nowhere) leave with it, from the bottom up to a
// page that can (an entry page, a page with the menu). A link to a route
// whose page lies higher up moves it alone. Before, the first of those pages
// was left at the bottom without a way back.
TEST_F(RouterTest, ALinkThatTakesTheFirstPageLeavesEveryPageAWayBackOrOn)
{
    struct Case {
        bool signedIn;
        QStringList stack; // bottom first
        const char *link;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {true, {"HomeRoute", "SettingsRoute", "LocaleRoute"}, "orvapp:///home-route", {"HomeRoute"}},
        {true, {"HomeRoute", "MemoriesListRoute", "MemoriesDetailRoute"}, "orvapp:///home-route",
         {"MemoriesListRoute", "MemoriesDetailRoute", "HomeRoute"}},
        {true, {"HomeRoute", "SettingsRoute", "LocaleRoute"}, "orvapp:///settings-route",
         {"HomeRoute", "LocaleRoute", "SettingsRoute"}},
        {false, {"LoginRoute", "RegisterRoute", "ResetPasswordRoute"}, "orvapp:///login-route", {"LoginRoute"}},
        {false, {"WelcomeRoute", "ResetPasswordRoute", "LoginRoute"}, "orvapp:///login-route",
         {"WelcomeRoute", "ResetPasswordRoute", "LoginRoute"}},
        {false, {"WelcomeRoute", "LoginRoute", "ForgotPasswordRoute"}, "orvapp:///welcome-route",
         {"LoginRoute", "ForgotPasswordRoute", "WelcomeRoute"}},
    };
    router.start(); // takes links from here on
    settle();
    for (const Case &c : cases) {
        session.current = c.signedIn ? Status::authenticated : Status::unauthenticated;
        session.storedFirstLaunch = false;
        QList<RouteRecord> records;
        for (const QString &name : c.stack)
            records << (name == Routes::MemoriesDetailRoute ? Routes::memoriesDetail(3) : Routes::plain(name));
        router.replaceAll(records);
        settle();
        ASSERT_EQ(router.stackNames(), c.stack);
        links.send(QUrl(QString::fromLatin1(c.link)));
        settle();
        EXPECT_EQ(router.stackNames(), c.expected) << c.stack.join(", ").toStdString() << " + " << c.link;
    }
}

// A page that replaces itself does so where it is. The e-mail confirmed page
// answers late, when a reset link has put its page over it: the sign-in page
// takes the confirmation page's place, under the reset page, which keeps its
// back to it. A page that has gone meanwhile replaces nothing. Before, the
// newer page on top was the one replaced, and the spinner of the
// confirmation page was left at the bottom with no way on.
TEST_F(RouterTest, APageReplacesItselfWhereItIs)
{
    session.current = Status::unauthenticated;
    session.storedFirstLaunch = false;
    router.start();
    settle();
    ASSERT_EQ(router.stackNames(), QStringList{"LoginRoute"});
    const auto attachTop = [&](QObject &machine) {
        router.attach(router.pages().last().toMap().value("id").toString(), &machine);
    };

    StateMachineBase confirmation;
    links.send(QUrl("orvapp:///email-confirmed"));
    settle();
    attachTop(confirmation);
    links.send(QUrl("orvapp:///reset-password?code=newer"));
    settle();
    ASSERT_EQ(router.stackNames(), (QStringList{"LoginRoute", "EmailConfirmedRoute", "ResetPasswordRoute"}));

    Q_EMIT confirmation.replace(Routes::LoginRoute, {});
    settle();
    ASSERT_EQ(router.stackNames(), (QStringList{"LoginRoute", "ResetPasswordRoute"}));
    EXPECT_EQ(router.stack().last().args->value("code"), QVariant("newer"));
    EXPECT_EQ(router.heldCount(), 1) << "the start-up synchronisation waits behind the new sign-in page";

    // The reset page's machine answers after the page has gone.
    StateMachineBase reset;
    attachTop(reset);
    router.back();
    settle();
    ASSERT_EQ(router.stackNames(), QStringList{"LoginRoute"});
    Q_EMIT reset.replace(Routes::RegisterRoute, {});
    settle();
    EXPECT_EQ(router.stackNames(), QStringList{"LoginRoute"});

    // On top, a page replaces itself as before.
    StateMachineBase forgot;
    router.navigate(Routes::ForgotPasswordRoute);
    settle();
    attachTop(forgot);
    Q_EMIT forgot.replace(Routes::EmailSentRoute, {{"subtitle", "sent"}});
    settle();
    EXPECT_EQ(router.stackNames(), (QStringList{"LoginRoute", "EmailSentRoute"}));
}

// The entry page a link replaces keeps guarding what is under it: back from
// it still cannot show a guarded page to a signed-out user.
TEST_F(RouterTest, ALinkToTheEntryPageKeepsGuardingTheStack)
{
    signIn();
    router.start();
    settle();
    router.replaceAll({Routes::plain(Routes::HomeRoute), Routes::plain(Routes::SettingsRoute)});
    settle();
    session.announce(Status::sessionExpired);
    settle();
    ASSERT_EQ(router.stackNames(), (QStringList{"HomeRoute", "SettingsRoute", "WelcomeRoute"}));
    links.send(QUrl("orvapp:///welcome-route"));
    settle();
    EXPECT_EQ(router.stackNames(), (QStringList{"HomeRoute", "SettingsRoute", "WelcomeRoute"}));
    router.back();
    settle();
    EXPECT_EQ(router.currentName(), "WelcomeRoute");
    session.announce(Status::authenticated);
    settle();
    EXPECT_EQ(router.stackNames(), (QStringList{"HomeRoute", "SettingsRoute"}));
}

TEST_F(RouterTest, GuardedLinksWaitForSignIn)
{
    session.current = Status::unauthenticated;
    session.storedFirstLaunch = false;
    router.start();
    settle();
    links.send(QUrl("orvapp:///settings-route"));
    settle();
    EXPECT_EQ(router.stackNames(), QStringList{"LoginRoute"}) << "the sign-in page already shown waits for both";
    EXPECT_EQ(router.heldCount(), 2);
    session.announce(Status::authenticated);
    settle();
    EXPECT_EQ(router.stackNames(), (QStringList{"SyncRoute", "SettingsRoute"}));
}

TEST(DeepLinks, RefusalsAndMaskedLogs)
{
    const QString longPath(3000, QLatin1Char('a'));
    EXPECT_FALSE(DeepLinks::toRouterPath(QUrl("https://orvapp.app/" + longPath)).path);
    EXPECT_EQ(DeepLinks::toRouterPath(QUrl("orvapp://email-confirmed")).path, std::optional<QString>("email-confirmed"));
    EXPECT_EQ(DeepLinks::toRouterPath(QUrl("orvapp://reset-password/x?code=1")).path,
              std::optional<QString>("reset-password/x?code=1"));
    EXPECT_FALSE(DeepLinks::toRouterPath(QUrl("mailto:someone@example.com")).path);

    EXPECT_EQ(DeepLinks::maskedForLog(QUrl("https://orvapp.app/reset-password?code=s3cret&x=1#frag")),
              "https://orvapp.app/reset-password?code=***&x=***#***");
    EXPECT_EQ(DeepLinks::maskedPath("/reset-password?code=s3cret"), "/reset-password?code=***");
    // A bare query item is masked whole, like a value.
    EXPECT_EQ(DeepLinks::maskedForLog(QUrl("orvapp:///reset-password?s3cret&code=x")),
              "orvapp:///reset-password?***&code=***");
    EXPECT_EQ(DeepLinks::maskedPath("/reset-password?s3cret"), "/reset-password?***");

    // The refusal of an unknown path with a secret logs no secret.
    LogCapture log;
    FakeDeepLinkSource links;
    FakeAuthSession session;
    AppRouter router(std::make_shared<AuthGuard>(&session), &links);
    links.activate();
    links.send(QUrl("https://orvapp.app/reset-password-typo?code=s3cret"));
    ASSERT_EQ(log.errors().size(), 1);
    EXPECT_FALSE(log.errors()[0].contains("s3cret")) << qPrintable(log.errors()[0]);
    EXPECT_TRUE(log.errors()[0].contains("code=***"));
}

// A link's decoded path cannot forge or hide log lines: line breaks, escapes
// and direction overrides reach the log as escapes, on one line.
TEST(DeepLinks, LoggedPathsEscapeControlAndFormatCharacters)
{
    struct Case {
        QString path;
        QString logged;
    };
    const std::vector<Case> cases = {
        {"/a\r\nFailed to handle deep link: ok", "/a\\r\\nFailed to handle deep link: ok"},
        {QStringLiteral("/x\x1b[31mred"), "/x\\u{001b}[31mred"},
        {QStringLiteral("/gnp.\u202Eexe"), "/gnp.\\u{202e}exe"},
        {QStringLiteral("/zero\u200Bwidth\u2028line"), "/zero\\u{200b}width\\u{2028}line"},
        {"/back\\slash\ttab", "/back\\\\slash\\ttab"},
        {QStringLiteral("/caf\u00e9?code=\n"), QStringLiteral("/caf\u00e9?code=***")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DeepLinks::maskedPath(c.path), c.logged) << qPrintable(c.logged);

    // Through the router: a link whose decoded path holds a line break and an
    // override is refused on one log line with both escaped.
    LogCapture log;
    FakeDeepLinkSource links;
    FakeAuthSession session;
    session.current = Status::authenticated;
    session.storedFirstLaunch = false;
    AppRouter router(std::make_shared<AuthGuard>(&session), &links);
    links.activate();
    links.send(QUrl("orvapp:///settings-route%0D%0Aorvapp.router: forged%E2%80%AE/x"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !log.errors().isEmpty(); }));
    ASSERT_EQ(log.errors().size(), 1);
    const QString line = log.errors()[0];
    EXPECT_FALSE(line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')) || line.contains(QChar(0x202E)))
        << qPrintable(line);
    EXPECT_TRUE(line.contains("\\r\\norvapp.router: forged\\u{202e}/x")) << qPrintable(line);
}

// Of the links that come before the router listens only the last is kept:
// the person's latest click.
TEST(DeepLinks, TheLastLinkBeforeActivationIsKept)
{
    FakeDeepLinkSource links;
    QList<QUrl> seen;
    QObject::connect(&links, &DeepLinkSource::linkReceived, [&](const QUrl &u) { seen << u; });
    for (int i = 0; i < 20; ++i)
        links.send(QUrl(QStringLiteral("orvapp:///reset-password?code=%1").arg(i)));
    links.send(QUrl("orvapp:///email-confirmed"));
    EXPECT_TRUE(seen.isEmpty());
    links.activate();
    links.send(QUrl("orvapp:///reset-password"));
    EXPECT_EQ(seen, (QList<QUrl>{QUrl("orvapp:///email-confirmed"), QUrl("orvapp:///reset-password")}));
}

} // namespace
