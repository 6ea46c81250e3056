// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;
class BackendServer;

/// One request as the test backend received it.
struct RecordedRequest {
    QByteArray method;
    QString path;
    QUrlQuery query;
    QMap<QByteArray, QByteArray> headers; // keys in lower case
    QByteArray body;

    [[nodiscard]] QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    /// The body parsed as JSON (null when it is not JSON).
    [[nodiscard]] QJsonValue json() const;
};

/// What a route answers.
struct TestResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    /// When set, the answer is sent only once this future has finished (a
    /// Gate's future): a request held for as long as the test needs.
    std::optional<QFuture<void>> holdUntil;
    /// When set, these bytes are sent as the whole answer (status line,
    /// headers and body exactly as given) and the connection is then closed:
    /// answers the server itself would never frame, such as a chunked body
    /// cut off before its last chunk.
    std::optional<QByteArray> wire;
    /// How long the connection stays open after `wire` was sent.
    int closeAfterMs = 0;

    static TestResponse json(const QJsonValue &value, int status = 200);
    static TestResponse raw(QByteArray body, int status = 200, QByteArray contentType = "application/json");
    static TestResponse empty(int status = 204);
    /// `bytes` sent as they are, then the connection closed (after `closeAfterMs`).
    static TestResponse onTheWire(QByteArray bytes, int closeAfterMs = 0);
};

/// An HTTP backend for tests on 127.0.0.1 with a free port: routes by method
/// and path pattern, a log of every request, and fault injection.
///
/// Path patterns are exact paths in which "{name}" matches one segment; the
/// matched segments reach the handler in order.
class TestBackend : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<TestResponse(const RecordedRequest &request, const QStringList &captures)>;

    /// Overrides what a route answers for the next `times` matching requests
    /// (-1: until cleared).
    struct Fault {
        std::optional<int> status;
        int delayMs = 0;
        bool malformedBody = false;
        bool dropConnection = false;
        int times = -1;
        /// Answers only once this future has finished (a Gate's future).
        std::optional<QFuture<void>> holdUntil;
    };

    explicit TestBackend(QObject *parent = nullptr);
    ~TestBackend() override;

    /// Listens on 127.0.0.1 with a port the system chooses.
    void start();
    [[nodiscard]] quint16 port() const { return m_port; }
    /// "http://127.0.0.1:<port>"
    [[nodiscard]] QString baseUrl() const;

    void route(const QByteArray &method, const QString &pathPattern, Handler handler);
    /// A fixed JSON answer.
    void routeJson(const QByteArray &method, const QString &pathPattern, const QJsonValue &body, int status = 200);

    void setFault(const QByteArray &method, const QString &pathPattern, Fault fault);
    void clearFaults();

    [[nodiscard]] QList<RecordedRequest> requests() const;
    [[nodiscard]] QList<RecordedRequest> requests(const QByteArray &method, const QString &path) const;
    [[nodiscard]] int count(const QByteArray &method, const QString &path) const;
    void clearLog();

    /// Wall-clock time spent answering requests so far (routing, handlers,
    /// writing the answer): benchmarks leave it out of their figures.
    [[nodiscard]] qint64 handlingNanoseconds() const { return m_handlingNs; }

private:
    friend class BackendServer;
    struct Route {
        QByteArray method;
        QString pattern;
        QRegularExpression regex;
        Handler handler;
    };
    struct FaultEntry {
        QByteArray method;
        QRegularExpression regex;
        Fault fault;
    };

    static QRegularExpression compile(const QString &pattern);
    void handle(RecordedRequest request, QTcpSocket *socket);
    static void write(QTcpSocket *socket, const TestResponse &response);

    std::unique_ptr<BackendServer> m_server;
    quint16 m_port = 0;
    QList<Route> m_routes;
    QList<FaultEntry> m_faults;
    QList<RecordedRequest> m_log;
    qint64 m_handlingNs = 0;
};
