// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/test_backend.h"

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <stdexcept>

// Runs an HTTP server on the loopback address that answers a client's requests from routes and
// faults a test has set up. BackendServer turns each request into a RecordedRequest and hands it
// to TestBackend::handle, which logs it, lets the first matching route build a TestResponse,
// applies at most one fault to it and sends it at once, after a delay or when a future finishes.
// TestBackend::write then puts the response on the socket, as a regular HTTP message or as raw
// bytes. Call start() before baseUrl(), since the port is known only then.
class BackendServer : public QAbstractHttpServer {
public:
    explicit BackendServer(TestBackend *owner)
        : m_owner(owner)
    {
    }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        QElapsedTimer timer;
        timer.start();
        RecordedRequest r;
        switch (request.method()) {
        case QHttpServerRequest::Method::Get: r.method = "GET"; break;
        case QHttpServerRequest::Method::Post: r.method = "POST"; break;
        case QHttpServerRequest::Method::Put: r.method = "PUT"; break;
        case QHttpServerRequest::Method::Patch: r.method = "PATCH"; break;
        case QHttpServerRequest::Method::Delete: r.method = "DELETE"; break;
        case QHttpServerRequest::Method::Head: r.method = "HEAD"; break;
        default: r.method = "OTHER"; break;
        }
        r.path = request.url().path();
        r.query = request.query();
        // Header names are stored in lower case, so look them up that way whatever the client
        // sent.
        for (const auto &[key, value] : request.headers())
            r.headers.insert(key.toLower(), value);
        r.body = request.body();
        m_owner->handle(std::move(r), socket);
        // Covers recording, the route handler and an immediate send; an answer that leaves later
        // from a timer or a hold adds nothing.
        m_owner->m_handlingNs += timer.nsecsElapsed();
        return true;
    }

    void missingHandler(const QHttpServerRequest &, QTcpSocket *socket) override
    {
        TestBackend::write(socket, TestResponse::json(QJsonValue(QStringLiteral("not found")), 404));
    }

private:
    TestBackend *m_owner;
};

// A body that does not parse as an object or array, an empty one included, gives JSON null rather
// than an error.
QJsonValue RecordedRequest::json() const
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    return QJsonValue(QJsonValue::Null);
}

TestResponse TestResponse::json(const QJsonValue &value, int status)
{
    TestResponse r;
    r.status = status;
    if (value.isObject())
        r.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        r.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else {
        // A scalar is wrapped in an array to be serialized and the brackets are cut off again: the
        // string not found becomes ["not found"], 13 bytes, of which the middle 11 are kept,
        // quotes included.
        const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        r.body = text.mid(1, text.size() - 2);
    }
    return r;
}

TestResponse TestResponse::raw(QByteArray body, int status, QByteArray contentType)
{
    TestResponse r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

TestResponse TestResponse::empty(int status)
{
    TestResponse r;
    // With no content type, write() leaves that header out.
    r.status = status;
    r.contentType.clear();
    return r;
}

// write() sends these bytes untouched, so status, headers and body play no part, nor does a fault
// that changes them; delays, holds and dropped connections still apply.
TestResponse TestResponse::onTheWire(QByteArray bytes, int closeAfterMs)
{
    TestResponse r;
    r.wire = std::move(bytes);
    r.closeAfterMs = closeAfterMs;
    return r;
}

TestBackend::TestBackend(QObject *parent)
    : QObject(parent)
    , m_server(std::make_unique<BackendServer>(this))
{
}

TestBackend::~TestBackend() = default;

void TestBackend::start()
{
    // Port 0 lets the system pick a free port, so backends running side by side do not collide;
    // listen() returns 0 on failure.
    m_port = m_server->listen(QHostAddress(QHostAddress::LocalHost), 0);
    if (m_port == 0)
        throw std::runtime_error("The test backend could not listen on 127.0.0.1");
}

QString TestBackend::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QRegularExpression TestBackend::compile(const QString &pattern)
{
    // Escaping comes first so that dots and the like in a path match literally. "/items/{id}" then
    // matches "/items/7" and captures "7", but neither "/items/" nor "/items/7/parts", as a
    // placeholder takes one non-empty segment and both ends are anchored.
    QString rx = QRegularExpression::escape(pattern);
    // "{name}" was escaped to "\{name\}".
    static const QRegularExpression placeholder(QStringLiteral(R"(\\\{[A-Za-z0-9_]+\\\})"));
    rx.replace(placeholder, QStringLiteral("([^/]+)"));
    return QRegularExpression(QLatin1Char('^') + rx + QLatin1Char('$'));
}

// handle() takes the first route that matches, so register "/items/new" before "/items/{id}". A
// replaced route keeps its place in that order.
void TestBackend::route(const QByteArray &method, const QString &pathPattern, Handler handler)
{
    // A later route for the same method and pattern replaces the earlier one.
    for (Route &r : m_routes) {
        if (r.method == method && r.pattern == pathPattern) {
            r.handler = std::move(handler);
            return;
        }
    }
    m_routes.append({method, pathPattern, compile(pathPattern), std::move(handler)});
}

void TestBackend::routeJson(const QByteArray &method, const QString &pathPattern, const QJsonValue &body, int status)
{
    route(method, pathPattern, [body, status](const RecordedRequest &, const QStringList &) {
        return TestResponse::json(body, status);
    });
}

// Faults for the same path queue up: the first one applies until its `times` runs out, then the
// next takes over.
void TestBackend::setFault(const QByteArray &method, const QString &pathPattern, Fault fault)
{
    m_faults.append({method, compile(pathPattern), fault});
}

void TestBackend::clearFaults()
{
    m_faults.clear();
}

QList<RecordedRequest> TestBackend::requests() const
{
    return m_log;
}

// Compares the literal path, not a pattern, and leaves the query out of it: "/items/7" also finds
// a request for "/items/7?full=1".
QList<RecordedRequest> TestBackend::requests(const QByteArray &method, const QString &path) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : m_log) {
        if (r.method == method && r.path == path)
            out.append(r);
    }
    return out;
}

int TestBackend::count(const QByteArray &method, const QString &path) const
{
    return static_cast<int>(requests(method, path).size());
}

void TestBackend::clearLog()
{
    m_log.clear();
}

void TestBackend::handle(RecordedRequest request, QTcpSocket *socket)
{
    // Logged before anything else, so requests that are later held, dropped or answered with 404
    // are counted too.
    m_log.append(request);

    TestResponse response = TestResponse::json(QJsonValue(QStringLiteral("not found")), 404);
    for (const Route &r : std::as_const(m_routes)) {
        if (r.method != request.method)
            continue;
        const QRegularExpressionMatch m = r.regex.match(request.path);
        if (!m.hasMatch())
            continue;
        QStringList captures = m.capturedTexts();
        // The first captured text is the whole path; without it, captures line up with the
        // placeholders from left to right.
        captures.removeFirst();
        for (QString &c : captures)
            c = QUrl::fromPercentEncoding(c.toUtf8());
        response = r.handler(request, captures);
        break;
    }

    bool drop = false;
    // The route handler has already run, so its side effects stand even when the fault replaces
    // the status or drops the connection.
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (it->method != request.method || !it->regex.match(request.path).hasMatch())
            continue;
        if (it->fault.status)
            response.status = *it->fault.status;
        if (it->fault.malformedBody) {
            response.body = "{\"data\": [unterminated";
            response.contentType = "application/json";
        }
        response.delayMs += it->fault.delayMs;
        if (it->fault.holdUntil)
            response.holdUntil = it->fault.holdUntil;
        drop = it->fault.dropConnection;
        // A count of 2 goes to 1, then 0, and the fault is removed on its second request; a count
        // of 0 stays until clearFaults(). Erasing invalidates `it`, so the loop must end here.
        if (it->fault.times > 0 && --it->fault.times == 0)
            m_faults.erase(it);
        break;
    }

    // The client may hang up while the answer waits, and the socket may be gone by then. The
    // lambda copies the response because handle() has returned when a late send runs.
    QPointer<QTcpSocket> guard(socket);
    auto send = [guard, response, drop] {
        if (!guard)
            return;
        if (drop) {
            // Closes without any HTTP response, at the moment the answer would have been sent.
            guard->abort();
            return;
        }
        write(guard, response);
    };
    // A hold wins over a delay: delayMs is not added once the future finishes.
    if (response.holdUntil)
        response.holdUntil->then(this, send);
    else if (response.delayMs > 0)
        QTimer::singleShot(response.delayMs, this, send);
    else
        send();
}

void TestBackend::write(QTcpSocket *socket, const TestResponse &response)
{
    if (response.wire) {
        socket->write(*response.wire);
        // With a positive closeAfterMs the connection stays open that long after the bytes, so a
        // client can be left waiting for the rest of a truncated message.
        if (response.closeAfterMs <= 0) {
            socket->disconnectFromHost();
            return;
        }
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(response.closeAfterMs, socket, [guard] {
            if (guard)
                guard->disconnectFromHost();
        });
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
    if (!response.contentType.isEmpty())
        out += "Content-Type: " + response.contentType + "\r\n";
    for (const auto &[key, value] : response.headers)
        out += key + ": " + value + "\r\n";
    // The connection is kept alive, so the client finds the end of the body by this length; it is
    // taken from the final body, so a malformed one still arrives complete and fails only as JSON.
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: keep-alive\r\n\r\n";
    out += response.body;
    socket->write(out);
}
