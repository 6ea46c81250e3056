// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/network/api_client.h"
#include "platform/connectivity/network_info.h"
#include "kit/error_message.h"
#include "core/utils/error_utils.h"
#include "services/app_service.h"
#include "support/core_fixture.h"
#include "support/gate.h"
#include "support/test_env.h"

#include <QFile>
#include <QJsonArray>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct HttpClientTest : ::testing::Test {
    HttpClientTest() { harness.registerCore(); }
    ApiClient &api() { return service<ApiClient>(); }
    HttpClient &client() { return api().httpClient(); }

    /// Runs `task` and returns its HttpClientError (fails the test if it succeeds).
    HttpClientError failureOf(QCoro::Task<HttpResponse> task)
    {
        try {
            TestEnv::run(std::move(task));
        } catch (const HttpClientError &e) {
            return e;
        }
        ADD_FAILURE() << "the request succeeded";
        return HttpClientError(HttpClientError::Kind::Unknown, {}, std::nullopt, std::nullopt);
    }

    CoreHarness harness;
};

TEST_F(HttpClientTest, DecodesJsonAndSendsBodyAndBaseHeaders)
{
    harness.backend.route("POST", "/echo", [](const RecordedRequest &r, const QStringList &) {
        return TestResponse::json(QJsonObject{{"got", r.json()}, {"type", QString::fromUtf8(r.header("content-type"))}});
    });
    harness.backend.routeJson("GET", "/scalar", QJsonValue(42));
    harness.backend.route("GET", "/empty", [](const RecordedRequest &, const QStringList &) { return TestResponse::empty(204); });

    OrderedJsonObject body;
    body.insert("b", 1).insert("a", 2);
    const HttpResponse echo = TestEnv::run(client().post("/echo", body));
    EXPECT_EQ(echo.statusCode, 200);
    EXPECT_EQ(echo.data.toObject().value("type").toString(), "application/json");
    EXPECT_EQ(harness.backend.requests("POST", "/echo").at(0).body, R"({"b":1,"a":2})");
    EXPECT_EQ(TestEnv::run(client().get("/scalar")).data.toInt(), 42);
    EXPECT_TRUE(TestEnv::run(client().get("/empty")).data.isNull());
}

TEST_F(HttpClientTest, FailingStatusesAndWhatIsReported)
{
    struct Case {
        int status;
        bool reported;
    };
    for (const Case c : {Case{404, false}, Case{400, false}, Case{401, false}, Case{503, true}, Case{500, true}}) {
        SCOPED_TRACE(c.status);
        harness.crashes->reports.clear();
        const QString path = QStringLiteral("/status/%1").arg(c.status);
        harness.backend.routeJson("GET", path, QJsonObject{{"error", "nope"}}, c.status);
        const HttpClientError e = failureOf(client().get(path, QUrlQuery{{"q", "secret-query"}}));
        EXPECT_EQ(e.kind(), HttpClientError::Kind::BadResponse);
        ASSERT_TRUE(e.response());
        EXPECT_EQ(e.response()->statusCode, c.status);
        EXPECT_EQ(e.response()->body.toObject().value("error").toString(), "nope");
        EXPECT_EQ(e.request().path, path);
        EXPECT_FALSE(e.describe().contains("secret-query"));
        ASSERT_EQ(harness.crashes->reports.size(), c.reported ? 1 : 0);
        if (c.reported) {
            EXPECT_EQ(harness.crashes->reports[0].reason, "Network Request Failed: " + *e.message());
            EXPECT_FALSE(harness.crashes->reports[0].fatal);
        }
    }
}

TEST_F(HttpClientTest, ReportsNeverCarryHeadersOrBodies)
{
    api().setBearerToken("token-abc");
    harness.backend.routeJson("POST", "/auth/local", QJsonObject{{"error", "down"}}, 503);
    const HttpClientError e = failureOf(client().post("/auth/local", QJsonObject{{"password", "hunter2"}}));
    ASSERT_EQ(harness.crashes->reports.size(), 1);
    const CrashReporter::Report &report = harness.crashes->reports[0];
    for (const QString &text : {report.error, report.reason, QString::fromUtf8(e.what())}) {
        EXPECT_FALSE(text.contains("hunter2")) << text.toStdString();
        EXPECT_FALSE(text.contains("token-abc")) << text.toStdString();
    }
    EXPECT_TRUE(report.error.contains("POST /auth/local"));
}

TEST_F(HttpClientTest, TimeoutsAndTransportFailures)
{
    // A receive time-out: reported, then delivered.
    client().options().receiveTimeout = 50ms;
    harness.backend.route("GET", "/slow", [](const RecordedRequest &, const QStringList &) {
        TestResponse r = TestResponse::json(QJsonObject{});
        r.delayMs = 2000;
        return r;
    });
    const HttpClientError timeout = failureOf(client().get("/slow"));
    EXPECT_EQ(timeout.kind(), HttpClientError::Kind::ReceiveTimeout);
    EXPECT_FALSE(timeout.response());
    ASSERT_EQ(harness.crashes->reports.size(), 1);

    // A per-request receive time-out replaces the base one.
    HttpRequestOptions longer;
    longer.receiveTimeout = 5000ms;
    harness.backend.route("GET", "/late", [](const RecordedRequest &, const QStringList &) {
        TestResponse r = TestResponse::json(QJsonObject{{"ok", true}});
        r.delayMs = 150;
        return r;
    });
    EXPECT_TRUE(TestEnv::run(client().get("/late", {}, longer)).data.toObject().value("ok").toBool());

    // A dropped connection is a connection failure: not reported.
    harness.crashes->reports.clear();
    harness.backend.routeJson("GET", "/drop", QJsonObject{});
    harness.backend.setFault("GET", "/drop", {.dropConnection = true});
    EXPECT_EQ(failureOf(client().get("/drop")).kind(), HttpClientError::Kind::ConnectionError);

    // Nobody listening.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    HttpClient other(HttpBaseOptions{QStringLiteral("http://127.0.0.1:%1").arg(closedPort)});
    EXPECT_EQ(failureOf(other.get("/x")).kind(), HttpClientError::Kind::ConnectionError);
    EXPECT_TRUE(harness.crashes->reports.isEmpty());

    // No base URL: a failure of the catch-all kind, which is reported.
    ApiClient bare(QString{});
    EXPECT_EQ(failureOf(bare.httpClient().get("/auth/local")).kind(), HttpClientError::Kind::Unknown);
    EXPECT_EQ(harness.crashes->reports.size(), 1);
}

TEST_F(HttpClientTest, BearerHeaderFollowsSignInAndRequestsKeepTheirHeaders)
{
    harness.backend.route("GET", "/who", [](const RecordedRequest &r, const QStringList &) {
        TestResponse response = TestResponse::json(QJsonValue(QString::fromUtf8(r.header("authorization"))));
        response.delayMs = 50;
        return response;
    });
    api().setBearerToken("first");
    auto inFlight = client().get("/who"); // built with "first"
    api().setBearerToken("second");
    EXPECT_EQ(TestEnv::run(std::move(inFlight)).data.toString(), "Bearer first");
    EXPECT_EQ(TestEnv::run(client().get("/who")).data.toString(), "Bearer second");
    api().removeBearerToken();
    EXPECT_EQ(TestEnv::run(client().get("/who")).data.toString(), "");
}

/// Records how many failures it holds at once; each one is held until the
/// test opens `hold`.
class SlowQueued : public QueuedInterceptor {
public:
    int active = 0;
    int maxActive = 0;
    QStringList order;
    Gate hold;

protected:
    QCoro::Task<Outcome> handle(HttpClientError error) override
    {
        maxActive = std::max(maxActive, ++active);
        order.append(error.request().path);
        co_await hold.future();
        --active;
        if (error.request().path == "/b")
            co_return Outcome::resolve(HttpResponse{200, QJsonValue(QStringLiteral("rescued")), {}, {}});
        co_return Outcome::next(std::move(error));
    }
};

TEST_F(HttpClientTest, QueuedInterceptorHandlesOneFailureAtATimeInArrivalOrder)
{
    auto queued = std::make_shared<SlowQueued>();
    api().addInterceptor(queued);
    for (const char *p : {"/a", "/b", "/c"})
        harness.backend.routeJson("GET", p, QJsonObject{}, 409);
    bool aFailed = false;
    QString bAnswer;
    bool cFailed = false;
    auto a = [&]() -> QCoro::Task<void> {
        try { co_await client().get("/a"); } catch (const HttpClientError &) { aFailed = true; }
    };
    auto b = [&]() -> QCoro::Task<void> { bAnswer = (co_await client().get("/b")).data.toString(); };
    auto c = [&]() -> QCoro::Task<void> {
        try { co_await client().get("/c"); } catch (const HttpClientError &) { cFailed = true; }
    };
    // Each failure arrives while the one before is held.
    a();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return queued->order.size() == 1; }));
    b();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return queued->waiting() == 1; }));
    c();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return queued->waiting() == 2; }));
    queued->hold.open();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return aFailed && cFailed && !bAnswer.isEmpty(); }));
    EXPECT_EQ(queued->maxActive, 1);
    EXPECT_EQ(queued->order, (QStringList{"/a", "/b", "/c"}));
    EXPECT_EQ(bAnswer, "rescued");
}

TEST_F(HttpClientTest, DownloadAppearsOnlyWhenComplete)
{
    harness.backend.route("GET", "/file", [](const RecordedRequest &, const QStringList &) {
        return TestResponse::raw(":00000001FF\n", 200, "text/plain");
    });
    const QString target = harness.cacheDir.filePath("fw/a.hex");
    TestEnv::run(client().download("/file", target));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), ":00000001FF\n");

    harness.backend.routeJson("GET", "/missing", QJsonObject{}, 404);
    const QString missing = harness.cacheDir.filePath("fw/b.hex");
    EXPECT_EQ(failureOf(client().download("/missing", missing)).kind(), HttpClientError::Kind::BadResponse);
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(HttpClientTest, RedirectsToAnotherOriginAreNotFollowed)
{
    TestBackend elsewhere; // same host, another port: another origin
    elsewhere.start();
    const auto echoBearer = [](const RecordedRequest &r, const QStringList &) {
        return TestResponse::json(QJsonValue(QString::fromUtf8(r.header("authorization"))));
    };
    elsewhere.route("GET", "/landing", echoBearer);
    harness.backend.route("GET", "/here", echoBearer);
    const auto redirectTo = [](QString location) {
        return [location](const RecordedRequest &, const QStringList &) {
            TestResponse r = TestResponse::empty(302);
            r.headers.append({"Location", location.toUtf8()});
            return r;
        };
    };
    harness.backend.route("GET", "/hop", redirectTo("/here"));
    harness.backend.route("GET", "/away", redirectTo(elsewhere.baseUrl() + "/landing"));
    api().setBearerToken("token-abc");

    // On the same origin the redirect is followed with the bearer.
    EXPECT_EQ(TestEnv::run(client().get("/hop")).data.toString(), "Bearer token-abc");

    const HttpClientError away = failureOf(client().get("/away"));
    EXPECT_EQ(away.kind(), HttpClientError::Kind::BadResponse);
    EXPECT_EQ(away.statusCode(), 302);
    const QString target = harness.cacheDir.filePath("fw/away.hex");
    EXPECT_EQ(failureOf(client().download("/away", target)).statusCode(), 302);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

// With the debug switch on a failure shows its developer text: for a failed
// request that is the client error's message, which must never carry the
// bearer token, the request body, the answer or a query value.
TEST_F(HttpClientTest, DeveloperTextOfAFailedRequestHoldsNoSecret)
{
    service<AppService>().setDebugMode(true);
    api().setBearerToken("token-abc");
    client().options().receiveTimeout = 300ms;
    const QJsonObject answer{{"error", "hunter2 token-abc secret-code"}};
    const auto slow = [answer](const RecordedRequest &, const QStringList &) {
        TestResponse r = TestResponse::json(answer);
        r.delayMs = 2000;
        return r;
    };
    const auto cut = [](const RecordedRequest &, const QStringList &) {
        return TestResponse::onTheWire("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 400\r\n\r\n"
                                       "{\"echo\": \"hunter2 secret-code\"");
    };
    const auto garbled = [](const RecordedRequest &, const QStringList &) {
        return TestResponse::raw("{hunter2 secret-code", 200);
    };
    for (const QByteArray &method : {QByteArray("GET"), QByteArray("POST")}) {
        harness.backend.routeJson(method, "/refused", answer, 400);
        harness.backend.routeJson(method, "/down", answer, 503);
        harness.backend.route(method, "/cut", cut);
        harness.backend.routeJson(method, "/dropped", answer);
        harness.backend.setFault(method, "/dropped", {.dropConnection = true});
        harness.backend.route(method, "/slow", slow);
        harness.backend.route(method, "/garbled", garbled);
    }

    for (const char *path : {"/refused", "/down", "/cut", "/dropped", "/slow", "/garbled"}) {
        for (const bool post : {false, true}) {
            SCOPED_TRACE(std::string(post ? "POST " : "GET ") + path);
            FailurePtr failure;
            auto request = [path, post]() -> QCoro::Task<void> {
                HttpClient &http = service<ApiClient>().httpClient();
                auto call = post ? http.post(QString::fromLatin1(path), QJsonObject{{"password", "hunter2"}})
                                 : http.get(QString::fromLatin1(path), QUrlQuery{{"code", "secret-code"}});
                co_await std::move(call);
            };
            TestEnv::run(ErrorUtils::runWithErrorHandling(
                request, [&failure](const CustomException &f, const HttpClientError *) { failure = f.clone(); }));
            ASSERT_TRUE(failure);
            const QString shown = ErrorUtils::getErrorMessage(failure.get());
            EXPECT_TRUE(shown.startsWith("UnknownFailure(message: ")) << shown.toStdString();
            for (const char *secret : {"hunter2", "token-abc", "secret-code", "Bearer"})
                EXPECT_FALSE(shown.contains(QLatin1String(secret))) << shown.toStdString();
        }
    }
}

TEST(HttpClientErrorText, AddressesLoseQueryFragmentAndUserPart)
{
    const struct {
        const char *message;
        const char *kept;
    } cases[] = {
        {"Error transferring http://127.0.0.1:8080/reset-password?code=abc123 - server replied: Gone",
         "Error transferring http://127.0.0.1:8080/reset-password - server replied: Gone"},
        {"Unable to open https://ada:hunter2@api.example.com/a/b#abc123", "Unable to open https://api.example.com/a/b"},
        {"orvapp:///email-confirmed?token=abc123&x=1 failed", "orvapp:///email-confirmed failed"},
        {"Connection refused", "Connection refused"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HttpClientError::withoutSecrets(QString::fromLatin1(c.message)), QString::fromLatin1(c.kept));
        const HttpClientError error(HttpClientError::Kind::Unknown, {}, std::nullopt, QString::fromLatin1(c.message));
        EXPECT_EQ(error.message(), QString::fromLatin1(c.kept));
        EXPECT_FALSE(error.describe().contains("abc123"));
    }
}

TEST(ApiClientBaseUrl, OnlyHttpsOrLoopback)
{
    for (const char *ok : {"https://api.example.com", "https://api.example.com/v1", "http://127.0.0.1:8080",
                           "http://localhost:3000", "http://[::1]:80", ""})
        EXPECT_NO_THROW(ApiClient::validateBaseUrl(ok)) << ok;
    for (const char *bad : {"http://api.example.com", "ftp://api.example.com", "http://10.0.0.1", "not a url",
                            "http://127.0.0.1.example.com"})
        EXPECT_THROW(ApiClient::validateBaseUrl(bad), std::invalid_argument) << bad;
}

TEST(NetworkInfo, OnlineWhenNoKindIsNone)
{
    FakeConnectivityChecker checker;
    const struct {
        QList<ConnectivityKind> kinds;
        bool online;
    } cases[] = {
        {{ConnectivityKind::wifi, ConnectivityKind::none}, false},
        {{}, true},
        {{ConnectivityKind::none}, false},
        {{ConnectivityKind::ethernet, ConnectivityKind::vpn}, true},
    };
    for (const auto &c : cases) {
        checker.kinds = c.kinds;
        EXPECT_EQ(TestEnv::run(NetworkInfo(checker).checkConnection()), c.online);
    }
    checker.fail = true;
    EXPECT_THROW(TestEnv::run(NetworkInfo(checker).checkConnection()), std::runtime_error);
}

} // namespace
