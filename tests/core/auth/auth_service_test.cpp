// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/network/api_client.h"
#include "platform/secure_storage/secure_storage_service.h"
#include "services/app_service.h"
#include "services/auth_service.h"
#include "services/settings_service.h"
#include "core/utils/json_reader.h"
#include "support/core_fixture.h"
#include "support/fake_user_service.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Some tests compare request bodies byte for byte with this address and password written out in
// the JSON, so changing either constant means changing those literals too.
const QString kEmail = QStringLiteral("ada@example.com");
const QString kPassword = QStringLiteral("correct horse");

/// The core with sign-in on the test backend; users are kept by FakeUserService.
struct AuthTest : ::testing::Test {
    // The container owns the fake user service and builds it on first use, so fakeUsers stays null
    // until something asks for UserService; after that it only observes. The items route answers 3
    // because toInt() on a missing value gives 0, which can then not pass for a real answer.
    AuthTest()
    {
        harness.registerCore();
        harness.container->registerLazySingleton<UserService>([this] {
            auto users = std::make_unique<FakeUserService>();
            fakeUsers = users.get();
            return users;
        });
        harness.auth.addAccount(kEmail, kPassword);
        harness.auth.protectedRoute("GET", "/items", QJsonObject{{"items", 3}});
    }

    // Kept out of the constructor so that a test can first prepare accounts. The spy is attached
    // after the registration, so it does not hold a status emitted while the service was being
    // registered. It is null before this call, and statuses() dereferences it.
    void start()
    {
        harness.registerAuth();
        spy = std::make_unique<QSignalSpy>(&auth(), &AuthService::authStatusStream);
    }
    AuthService &auth() { return service<AuthService>(); }
    ApiClient &api() { return service<ApiClient>(); }
    InMemorySecureStore &store() { return harness.store(); }
    void signIn() { TestEnv::run(auth().login({kEmail, kPassword})); }
    QList<AuthenticationStatus> statuses() const
    {
        // The spy keeps one argument list per emission, oldest first; the status is the first
        // argument of each.
        QList<AuthenticationStatus> out;
        for (const QList<QVariant> &args : *spy)
            out.append(args.at(0).value<AuthenticationStatus>());
        return out;
    }
    // Reads the client's default headers, not a request that went out. A missing header gives a
    // null string, which Qt compares equal to "", so the tests check for "" once the bearer is
    // gone.
    QString bearer() const { return QString::fromUtf8(service<ApiClient>().httpClient().options().headers.value("Authorization")); }

    // Members are destroyed in reverse order: the spy goes before the harness, whose service it
    // watches.
    CoreHarness harness;
    FakeUserService *fakeUsers = nullptr;
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(AuthTest, LoginStoresTheSessionAndSignsIn)
{
    // Set before the sign-in because the login takes the properties from the account; they end up
    // in the store as compact JSON text.
    harness.auth.accounts[kEmail].properties = QJsonObject{{"cloud", true}};
    start();
    EXPECT_EQ(auth().status(), AuthenticationStatus::unauthenticated); // no stored token
    signIn();

    EXPECT_EQ(auth().status(), AuthenticationStatus::authenticated);
    EXPECT_EQ(statuses().last(), AuthenticationStatus::authenticated);
    const auto &e = store().entries();
    EXPECT_EQ(e.value("TOKEN"), "jwt-1");
    EXPECT_EQ(e.value("REFRESH_TOKEN"), "refresh-1");
    EXPECT_EQ(e.value("CURRENT_USER"), kEmail);
    EXPECT_EQ(e.value("PROPERTIES"), R"({"cloud":true})");
    EXPECT_EQ(bearer(), "Bearer jwt-1");
    // Crash reports carry the user's id as text, not the e-mail.
    EXPECT_EQ(harness.crashes->userIds.last(), "1");
    // The body is compared as text, so key order and spacing count as well as the values.
    EXPECT_EQ(harness.backend.requests("POST", "/auth/local").at(0).body,
              R"({"identifier":"ada@example.com","password":"correct horse"})");
    EXPECT_EQ(TestEnv::run(api().httpClient().get("/items")).data.toObject().value("items").toInt(), 3);
}

TEST_F(AuthTest, WrongPasswordIsAnOrdinaryFailure)
{
    // 401 is the delicate one: on another request it means an expired token and starts a refresh,
    // but from the sign-in it only means wrong credentials. Both codes must therefore end the same
    // way, with no refresh and no expired session.
    for (int status : {400, 401}) {
        SCOPED_TRACE(status);
        harness.backend.clearFaults();
        harness.backend.setFault("POST", "/auth/local", {.status = status});
        // Both rounds share one fixture, so the authentication is registered in the first round
        // only. The spy keeps the statuses of both rounds, and the check for sessionExpired covers
        // them together.
        if (!spy)
            start();
        // A witness entry unrelated to the sign-in: if the failure emptied the store as an expired
        // session does, it would be gone.
        TestEnv::run(service<AppService>().setFirstLaunch(false));
        // Planted so that the checks below can tell a login that drops the old bearer before
        // sending from one that merely fails.
        api().setBearerToken("stale");
        try {
            TestEnv::run(auth().login({kEmail, "wrong"}));
            ADD_FAILURE() << "login succeeded";
        } catch (const HttpClientError &e) {
            EXPECT_EQ(e.statusCode(), status);
        }
        EXPECT_EQ(auth().status(), AuthenticationStatus::unauthenticated);
        EXPECT_EQ(statuses().last(), AuthenticationStatus::unauthenticated);
        EXPECT_FALSE(statuses().contains(AuthenticationStatus::sessionExpired));
        EXPECT_EQ(harness.auth.refreshCount, 0);
        EXPECT_EQ(store().entries().value("FIRST_LAUNCH"), "false"); // the store was not emptied
        EXPECT_EQ(bearer(), "");
        // The stale bearer never went out with the sign-in.
        EXPECT_TRUE(harness.backend.requests("POST", "/auth/local").last().header("authorization").isEmpty());
    }
}

/// Signs in, lets the access token expire, then sends `n` requests at once;
/// every caller must get its repeated answer.
void concurrentExpiry(AuthTest &t, int n)
{
    t.start();
    t.signIn();
    t.harness.auth.expireAccessTokens();
    t.harness.backend.clearLog();

    int done = 0;
    int answered = 0;
    QStringList failures;
    // The captures live in this lambda object, not in the coroutine, so it has to outlive every
    // call; the wait for done == n sees to that. Exceptions are caught inside because the returned
    // tasks are dropped and nobody would receive them.
    auto one = [&]() -> QCoro::Task<void> {
        try {
            const HttpResponse r = co_await service<ApiClient>().httpClient().get("/items");
            if (r.data.toObject().value("items").toInt() == 3)
                ++answered;
        } catch (const std::exception &e) {
            failures.append(QString::fromUtf8(e.what()));
        }
        ++done;
    };
    // A QCoro task runs at once up to its first suspension, so all n requests are started before
    // the event loop delivers an answer. That is what makes the 401s overlap.
    for (int i = 0; i < n; ++i)
        one();
    // The assertion returns from this helper only, not from the test that called it, so the
    // calling tests do nothing after it.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return done == n; }, 20s));
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_EQ(answered, n);
    // One refresh per failed request, one after the other, each with the
    // refresh token the previous one stored.
    EXPECT_EQ(t.harness.auth.refreshCount, n);
    // With n = 2, the sign-in stored refresh-1. The first refresh presents it and stores
    // refresh-2, the second presents refresh-2 and stores refresh-3. Two refreshes running side by
    // side would present refresh-1 twice and break this list.
    QStringList expected;
    for (int i = 1; i <= n; ++i)
        expected.append(QStringLiteral("refresh-%1").arg(i));
    EXPECT_EQ(t.harness.auth.presentedRefreshTokens, expected);
    EXPECT_EQ(t.auth().status(), AuthenticationStatus::authenticated);
    // The sign-in issued pair 1 and each refresh one more, so the last pair is n + 1: jwt-3 and
    // refresh-3 for two requests.
    EXPECT_EQ(t.store().entries().value("REFRESH_TOKEN"), QStringLiteral("refresh-%1").arg(n + 1));
    EXPECT_EQ(t.bearer(), QStringLiteral("Bearer jwt-%1").arg(n + 1));
}

TEST_F(AuthTest, TwoConcurrent401sRefreshOneAfterTheOther)
{
    concurrentExpiry(*this, 2);
}

TEST_F(AuthTest, TwentyConcurrent401sRefreshOneAfterTheOther)
{
    // A long queue checks that the order holds beyond a single waiter: refresh-1 to refresh-20 are
    // presented in turn, and the session ends up with jwt-21.
    concurrentExpiry(*this, 20);
}

TEST_F(AuthTest, RejectedRefreshTokenEndsTheSessionAndEmptiesTheStore)
{
    start();
    signIn();
    // The settings and the first-launch flag do not belong to the session; they are stored to show
    // that its end empties the whole store and not just the tokens.
    TestEnv::run(service<SettingsService>().updateRemotesDefaultConfiguration({{2, 5}}));
    TestEnv::run(service<AppService>().setFirstLaunch(false));
    // Both steps are needed: the expired access token brings the 401, and the revoked refresh
    // token makes the refresh that follows it fail.
    harness.auth.expireAccessTokens();
    harness.auth.revokeRefreshTokens();

    try {
        TestEnv::run(api().httpClient().get("/items"));
        ADD_FAILURE() << "the request succeeded";
    } catch (const HttpClientError &e) {
        EXPECT_EQ(e.statusCode(), 401);
        EXPECT_EQ(e.request().path, "/items"); // the first attempt's failure
    }
    EXPECT_EQ(auth().status(), AuthenticationStatus::sessionExpired);
    EXPECT_EQ(statuses().last(), AuthenticationStatus::sessionExpired);
    EXPECT_TRUE(store().entries().isEmpty());
    EXPECT_EQ(bearer(), "");
    EXPECT_EQ(harness.crashes->userIds.last(), "");
    // With its entry gone, the flag falls back to true, as on a fresh installation.
    EXPECT_TRUE(TestEnv::run(service<AppService>().isFirstLaunch()));
}

TEST_F(AuthTest, MissingRefreshTokenEndsTheSession)
{
    start();
    signIn();
    harness.auth.expireAccessTokens();
    TestEnv::run(service<SecureStorageService>().deleteValue("REFRESH_TOKEN"));
    EXPECT_THROW(TestEnv::run(api().httpClient().get("/items")), HttpClientError);
    EXPECT_EQ(auth().status(), AuthenticationStatus::sessionExpired);
    // The missing token is noticed before anything is sent, so the backend sees no refresh
    // request.
    EXPECT_EQ(harness.backend.count("POST", "/token/refresh"), 0);
}

TEST_F(AuthTest, NetworkOrServerFailureDuringRefreshKeepsTheSession)
{
    struct Case {
        const char *name;
        TestBackend::Fault fault;
        HttpClientError::Kind kind;
    };
    // The second case has an empty fault because its failing answer comes from
    // refreshOutOfService, set for both rounds below. In the first round the connection is
    // dropped, so the caller sees a connection error instead of an answer.
    const Case cases[] = {
        {"dropped", {.dropConnection = true}, HttpClientError::Kind::ConnectionError},
        {"503", {}, HttpClientError::Kind::BadResponse},
    };
    start();
    signIn();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Expired anew in each round, since the request that closes a round refreshes
        // successfully. The stored refresh token is read again for the same reason: that refresh
        // has replaced it.
        harness.auth.expireAccessTokens();
        const QString tokenBefore = store().entries().value("REFRESH_TOKEN");
        harness.auth.refreshOutOfService = true;
        harness.backend.setFault("POST", "/token/refresh", c.fault);
        try {
            TestEnv::run(api().httpClient().get("/items"));
            ADD_FAILURE() << "the request succeeded";
        } catch (const HttpClientError &e) {
            // The caller gets the refresh request's own error here, path included. When the
            // refresh token is rejected it gets the 401 of its first attempt instead, and the
            // session ends.
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.request().path, "/token/refresh");
        }
        EXPECT_EQ(auth().status(), AuthenticationStatus::authenticated);
        EXPECT_EQ(store().entries().value("REFRESH_TOKEN"), tokenBefore);
        EXPECT_EQ(store().entries().value("CURRENT_USER"), kEmail);
        harness.auth.refreshOutOfService = false;
        harness.backend.clearFaults();
        // The next attempt refreshes and goes through.
        EXPECT_EQ(TestEnv::run(api().httpClient().get("/items")).data.toObject().value("items").toInt(), 3);
    }
}

TEST_F(AuthTest, TheRepeatedRequestsOwnFailureReachesTheCaller)
{
    start();
    signIn();
    // 401 with an expired token; after the refresh the resource is gone.
    harness.backend.route("GET", "/gone", [this](const RecordedRequest &r, const QStringList &) {
        // "Bearer " is seven characters long, so "Bearer jwt-1" leaves "jwt-1"; without the header
        // the result is empty.
        if (!harness.auth.isValidAccessToken(QString::fromUtf8(r.header("authorization")).mid(7)))
            return TestResponse::json(QJsonObject{}, 401);
        return TestResponse::json(QJsonObject{{"error", "gone"}}, 404);
    });
    harness.auth.expireAccessTokens();
    try {
        TestEnv::run(api().httpClient().get("/gone"));
        ADD_FAILURE() << "the request succeeded";
    } catch (const HttpClientError &e) {
        // The answer of the second attempt counts, not the 401 that led to the refresh. A 404 says
        // nothing about the sign-in, so the session stays.
        EXPECT_EQ(e.statusCode(), 404);
    }
    EXPECT_EQ(auth().status(), AuthenticationStatus::authenticated);

    // Refused again right after a good refresh: the session ends.
    harness.backend.routeJson("GET", "/never", QJsonObject{}, 401);
    try {
        TestEnv::run(api().httpClient().get("/never"));
        ADD_FAILURE() << "the request succeeded";
    } catch (const HttpClientError &e) {
        EXPECT_EQ(e.statusCode(), 401);
    }
    // This route answers 401 whatever the token. Ending the session at the second refusal is what
    // keeps a request from refreshing and repeating without end.
    EXPECT_EQ(auth().status(), AuthenticationStatus::sessionExpired);
    EXPECT_TRUE(store().entries().isEmpty());
}

TEST_F(AuthTest, SignOutDuringARefreshIsNotUndone)
{
    start();
    signIn();
    harness.auth.expireAccessTokens();
    // The delay keeps the refresh under way long enough for the sign-out to happen in the middle
    // of it.
    harness.backend.setFault("POST", "/token/refresh", {.delayMs = 300});
    harness.backend.clearLog();

    // Two requests meet the 401: the first waits for the slow refresh, the
    // second waits behind it.
    int done = 0;
    // Only HTTP failures are caught. Any other exception would leave done short of two, and the
    // wait below would fail.
    QList<int> failedWith;
    auto one = [&]() -> QCoro::Task<void> {
        try {
            co_await api().httpClient().get("/items");
        } catch (const HttpClientError &e) {
            failedWith.append(e.statusCode());
        }
        ++done;
    };
    one();
    one();
    // Signing out before the backend has the refresh request would test an ordinary logout, not
    // one that overtakes a refresh.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return harness.backend.count("POST", "/token/refresh") == 1; }));
    // From here on exactly one status may arrive, the sign-out's. A late refresh must add neither
    // authenticated nor sessionExpired.
    spy->clear();
    TestEnv::run(auth().logout());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return done == 2; }));

    EXPECT_EQ(failedWith, (QList<int>{401, 401}));
    EXPECT_EQ(statuses(), QList<AuthenticationStatus>{AuthenticationStatus::unauthenticated});
    EXPECT_EQ(auth().status(), AuthenticationStatus::unauthenticated);
    EXPECT_TRUE(store().entries().isEmpty()) << store().entries().keys().join(',').toStdString();
    EXPECT_EQ(bearer(), "");
    EXPECT_EQ(harness.backend.count("GET", "/items"), 2); // nothing repeated
    // The backend did carry out the one refresh and issued new tokens, yet the empty store above
    // shows that they were not kept. The second request, waiting behind it, starts no refresh of
    // its own.
    EXPECT_EQ(harness.auth.refreshCount, 1);
    EXPECT_EQ(harness.crashes->userIds.last(), "");
}

TEST_F(AuthTest, ADownloadMeetingA401IsRepeatedAsTheSameDownload)
{
    start();
    signIn();
    harness.auth.expireAccessTokens();
    const QString target = harness.cacheDir.filePath("firmware/boards/a.hex");
    qint64 lastReceived = 0;
    // Keeps the last count reported. Comparing it with the file's size shows that the progress
    // ends at the repeated download's own length, without the bytes of the refused answer added.
    const auto progress = [&](qint64 received, qint64) { lastReceived = received; };
    TestEnv::run(api().httpClient().download("/items", target, {}, {}, progress));

    EXPECT_EQ(harness.auth.refreshCount, 1);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no file was written";
    const QByteArray written = file.readAll();
    EXPECT_EQ(QJsonDocument::fromJson(written).object().value("items").toInt(), 3);
    EXPECT_EQ(lastReceived, written.size());
    // The target is the only file in its folder, so the refused first attempt leaves no partial
    // file beside it.
    EXPECT_EQ(QDir(harness.cacheDir.filePath("firmware/boards")).entryList(QDir::Files), QStringList{"a.hex"});
}

TEST_F(AuthTest, A401OfTheRefreshPathIsPassedOnWithoutRefreshing)
{
    start();
    signIn();
    harness.backend.clearLog();
    // A refresh answered with 401 must not start another refresh, or the failure would feed
    // itself. The count of one is this request alone.
    EXPECT_THROW(TestEnv::run(api().httpClient().post("/token/refresh", QJsonObject{{"refreshToken", "unknown"}})),
                 HttpClientError);
    EXPECT_EQ(harness.backend.count("POST", "/token/refresh"), 1);
    EXPECT_EQ(auth().status(), AuthenticationStatus::authenticated);
}

TEST_F(AuthTest, StartupCheckWithStoredToken)
{
    struct Case {
        const char *name;
        bool localUser;
        AuthenticationStatus expected;
        QString bearer;
    };
    // A stored token is not enough to be signed in: the stored e-mail must also belong to a user
    // known locally.
    for (const Case &c : {Case{"with local user", true, AuthenticationStatus::authenticated, "Bearer jwt-stored"},
                          Case{"without local user", false, AuthenticationStatus::unauthenticated, ""}}) {
        SCOPED_TRACE(c.name);
        // Each round needs a core of its own, because the stored session is examined when the
        // authentication is registered. The store is therefore filled before registerAuth().
        CoreHarness h;
        h.registerCore();
        auto users = std::make_unique<FakeUserService>();
        if (c.localUser)
            users->ids.insert(kEmail, 4);
        // A lambda holding a unique_ptr cannot be copied; the shared holder makes the factory
        // copyable. It gives the fake away on its first call, and a second call would return null.
        auto holder = std::make_shared<std::unique_ptr<FakeUserService>>(std::move(users));
        h.container->registerLazySingleton<UserService>([holder] { return std::move(*holder); });
        TestEnv::run(h.store().write("TOKEN", "jwt-stored"));
        TestEnv::run(h.store().write("CURRENT_USER", kEmail));
        h.registerAuth();
        EXPECT_EQ(service<AuthService>().status(), c.expected);
        EXPECT_EQ(QString::fromUtf8(service<ApiClient>().httpClient().options().headers.value("Authorization")), c.bearer);
        if (c.localUser) {
            EXPECT_EQ(h.crashes->userIds.last(), "4");
        }
        EXPECT_EQ(h.store().entries().value("TOKEN"), "jwt-stored"); // kept until the next sign-in
    }
}

TEST_F(AuthTest, LogoutEmptiesTheWholeStoreAndIsEmittedEveryTime)
{
    start();
    signIn();
    TestEnv::run(service<SettingsService>().updateRemotesDefaultConfiguration({{1, 9}}));
    TestEnv::run(service<AppService>().setFirstLaunch(false));
    TestEnv::run(auth().savePendingCredentials("x@example.com", "pw"));
    // Cleared so that only the two logouts count. The second emits again although the status has
    // not changed.
    spy->clear();
    TestEnv::run(auth().logout());
    TestEnv::run(auth().logout());
    EXPECT_EQ(statuses(), (QList<AuthenticationStatus>{AuthenticationStatus::unauthenticated,
                                                        AuthenticationStatus::unauthenticated}));
    EXPECT_TRUE(store().entries().isEmpty());
    EXPECT_EQ(bearer(), "");
    EXPECT_EQ(harness.crashes->userIds.last(), "");
    // No user is reported as an absent value, not as an empty address, and the changed remote
    // setting falls back to the built-in defaults.
    EXPECT_EQ(TestEnv::run(service<AppService>().getCurrentUserEmail()), std::nullopt);
    EXPECT_EQ(TestEnv::run(service<SettingsService>().getRemotesDefaultConfiguration()), SettingsService::builtInDefaults());
}

namespace {
// Qt takes a plain function as message handler, which cannot capture anything, so the handler
// reaches the test's list through this pointer. While it is null, messages are dropped.
QStringList *g_logLines = nullptr;
void captureLogLine(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (g_logLines)
        g_logLines->append(QString::fromLatin1(context.category ? context.category : "") + QLatin1Char(' ') + message);
}
} // namespace

// The account's e-mail is personal data: no log line names it, debug ones
// included (sign-in, a failed sign-in, a password reset).
TEST_F(AuthTest, TheEmailNeverReachesTheLog)
{
    start();
    QStringList lines;
    g_logLines = &lines;
    // Debug output has to be switched on explicitly, or a debug line naming the address would go
    // unnoticed.
    QLoggingCategory::setFilterRules(QStringLiteral("orvapp.*.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(captureLogLine);
    signIn();
    EXPECT_ANY_THROW(TestEnv::run(auth().login({kEmail, QStringLiteral("wrong")})));
    TestEnv::run(auth().sendPasswordReset(kEmail));
    // The handler is taken out before the pointer is cleared, and both before the local list goes
    // out of scope.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    g_logLines = nullptr;

    // Without this check the loop below would also pass on an empty list.
    EXPECT_TRUE(lines.join('\n').contains("Attempting login for user")); // the lines were captured
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(kEmail, Qt::CaseInsensitive)) << qPrintable(line);
}

TEST_F(AuthTest, PendingCredentials)
{
    start();
    // Only the e-mail: nothing is sent and nothing changes.
    TestEnv::run(service<SecureStorageService>().writeValue("PENDING_EMAIL", kEmail));
    // Half a pair is not an error: the call returns false and leaves the stored e-mail in place.
    EXPECT_FALSE(TestEnv::run(auth().loginWithPendingCredentials()));
    EXPECT_EQ(store().entries().value("PENDING_EMAIL"), kEmail);
    EXPECT_EQ(harness.backend.count("POST", "/auth/local"), 0);

    // Both: signed in, then forgotten.
    TestEnv::run(auth().savePendingCredentials(kEmail, kPassword));
    EXPECT_TRUE(TestEnv::run(auth().loginWithPendingCredentials()));
    EXPECT_EQ(auth().status(), AuthenticationStatus::authenticated);
    EXPECT_FALSE(store().entries().contains("PENDING_EMAIL"));
    EXPECT_FALSE(store().entries().contains("PENDING_PASSWORD"));

    // A failing sign-in forgets them too.
    TestEnv::run(auth().savePendingCredentials(kEmail, "wrong"));
    // The pair is removed although the sign-in throws, so a wrong password is not tried again
    // later.
    EXPECT_THROW(TestEnv::run(auth().loginWithPendingCredentials()), HttpClientError);
    EXPECT_FALSE(store().entries().contains("PENDING_PASSWORD"));
}

TEST_F(AuthTest, AccountCallsSendTheirRecordsAndPassFailuresOn)
{
    start();
    // The fields are given by position: user name, e-mail, password, company and country. The
    // e-mail serves as user name too.
    TestEnv::run(auth().registerUser({"new@example.com", "new@example.com", "pw", "ACME", "IT"}));
    EXPECT_EQ(harness.backend.requests("POST", "/auth/local/register").at(0).body,
              R"({"username":"new@example.com","email":"new@example.com","password":"pw","company_name":"ACME","country":"IT"})");
    // Registering does not sign in.
    EXPECT_EQ(auth().status(), AuthenticationStatus::unauthenticated);
    // The fixture's constructor has already added this account, so the backend refuses a second
    // one.
    EXPECT_THROW(TestEnv::run(auth().registerUser({kEmail, kEmail, "pw", "ACME", "IT"})), HttpClientError);

    TestEnv::run(auth().sendPasswordReset(kEmail));
    EXPECT_EQ(harness.backend.requests("POST", "/auth/forgot-password").at(0).body, R"({"email":"ada@example.com"})");
    TestEnv::run(auth().resetPassword("code-1", "n3w", "n3w"));
    EXPECT_EQ(harness.backend.requests("POST", "/auth/reset-password").at(0).body,
              R"({"code":"code-1","password":"n3w","passwordConfirmation":"n3w"})");
    try {
        TestEnv::run(auth().resetPassword("code-1", "n3w", "other"));
        ADD_FAILURE() << "the reset succeeded";
    } catch (const HttpClientError &e) {
        EXPECT_EQ(e.statusCode(), 400);
    }
    // None of the failures above was taken for an expired token.
    EXPECT_EQ(harness.auth.refreshCount, 0);
}

TEST_F(AuthTest, MalformedSignInAnswerFailsWithoutKeepingTokens)
{
    start();
    // The answer carries both tokens but nothing about the user. The login must fail as a whole,
    // so neither token may be in the store or the bearer afterwards.
    harness.backend.routeJson("POST", "/auth/local", QJsonObject{{"jwt", "j"}, {"refreshToken", "r"}});
    EXPECT_THROW(TestEnv::run(auth().login({kEmail, kPassword})), JsonFormatError);
    EXPECT_EQ(auth().status(), AuthenticationStatus::unauthenticated);
    EXPECT_FALSE(store().entries().contains("TOKEN"));
    EXPECT_EQ(bearer(), "");
}

} // namespace
