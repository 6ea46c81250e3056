// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/test_backend.h"
#include "support/test_env.h"

#include <QCoro/QCoroNetworkReply>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>

namespace {

struct Reply {
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// The method, URL and body are taken by value, so they live in the coroutine while it is
// suspended. `nam` is a reference and has to outlive the task.
QCoro::Task<Reply> send(QNetworkAccessManager &nam, QByteArray method, QString url, QByteArray body = {})
{
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("Authorization", "Bearer t");
    QNetworkReply *reply = nam.sendCustomRequest(request, method, body);
    co_await reply;
    // A reply that got no HTTP answer has no status attribute, so its status reads 0. All three
    // values are copied out before the reply is given up.
    Reply r{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(), reply->error()};
    // The coroutine may be resumed from the reply's own signal, so the deletion waits for the
    // event loop.
    reply->deleteLater();
    co_return r;
}

// The support server itself: routes with captures, the request log, faults.
TEST(TestBackend, RoutesLogsAndInjectsFaults)
{
    TestBackend backend;
    backend.start();
    backend.route("GET", "/users/{id}", [](const RecordedRequest &, const QStringList &captures) {
        return TestResponse::json(QJsonObject{{"id", captures.value(0)}});
    });
    QNetworkAccessManager nam;

    // The capture arrives decoded, "a%20b" as "a b", and the query takes no part in matching the
    // route.
    const Reply ok = TestEnv::run(send(nam, "GET", backend.baseUrl() + "/users/a%20b?page=2"));
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, R"({"id":"a b"})");
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(backend.requests()[0].query.queryItemValue("page"), "2");
    EXPECT_EQ(backend.requests()[0].header("authorization"), "Bearer t");

    EXPECT_EQ(TestEnv::run(send(nam, "POST", backend.baseUrl() + "/nowhere", "{}")).status, 404);

    // With `times` at 1 the fault is used up by the first request, and the second gets the route's
    // own answer.
    backend.setFault("GET", "/users/{id}", {.status = 503, .times = 1});
    EXPECT_EQ(TestEnv::run(send(nam, "GET", backend.baseUrl() + "/users/1")).status, 503);
    EXPECT_EQ(TestEnv::run(send(nam, "GET", backend.baseUrl() + "/users/1")).status, 200);

    backend.setFault("GET", "/users/{id}", {.malformedBody = true, .times = 1});
    EXPECT_FALSE(TestEnv::run(send(nam, "GET", backend.baseUrl() + "/users/1")).body.endsWith('}'));

    backend.setFault("GET", "/users/{id}", {.delayMs = 30, .times = 1});
    EXPECT_EQ(TestEnv::run(send(nam, "GET", backend.baseUrl() + "/users/1")).status, 200);

    // Two requests around the 503, one malformed and one delayed: faulted requests are logged too.
    // The count goes by the path requested, so "/users/a%20b" is not in it.
    EXPECT_EQ(backend.count("GET", "/users/1"), 4);

    // The client may retry a dropped keep-alive connection once: drop every time.
    backend.setFault("GET", "/users/{id}", {.dropConnection = true});
    EXPECT_NE(TestEnv::run(send(nam, "GET", backend.baseUrl() + "/users/1")).error, QNetworkReply::NoError);
}

} // namespace
