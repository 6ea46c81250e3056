// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exceptions/http_client_error.h"
#include "core/utils/async_primitives.h"
#include "core/utils/ordered_json.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;

using HttpRequest = HttpClientError::Request;

/// A successful answer (status 200 to 299).
struct HttpResponse {
    int statusCode = 0;
    QJsonValue data; // decoded as the request's response type asked
    QByteArray raw;
    QMap<QByteArray, QByteArray> headers; // names in lower case
};

/// Per-request options; what is not given comes from the client's base options.
struct HttpRequestOptions {
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    std::optional<HttpResponseType> responseType;
    QMap<QByteArray, QByteArray> headers;
};

/// Options of a client, fixed at creation except the headers, which sign-in
/// changes.
struct HttpBaseOptions {
    QString baseUrl;
    QString contentType = QStringLiteral("application/json");
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    QMap<QByteArray, QByteArray> headers;
};

/// A request body encoded as JSON (or none).
class HttpBody {
public:
    HttpBody() = default;
    HttpBody(const QJsonObject &object);
    HttpBody(const QJsonArray &array);
    HttpBody(const OrderedJsonObject &object);
    HttpBody(const OrderedJsonArray &array);
    static HttpBody raw(QByteArray bytes);

    [[nodiscard]] const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

/// Sees every failed request of a client, in the order the interceptors were
/// added. Each either passes the failure on (possibly changed) or answers the
/// request with a response, which then reaches the caller as a success.
class HttpInterceptor {
public:
    struct Outcome {
        std::optional<HttpResponse> resolved;
        std::optional<HttpClientError> error;

        static Outcome next(HttpClientError error) { return {std::nullopt, std::move(error)}; }
        static Outcome resolve(HttpResponse response) { return {std::move(response), std::nullopt}; }
    };

    virtual ~HttpInterceptor() = default;
    virtual QCoro::Task<Outcome> onError(HttpClientError error) = 0;
};

/// An interceptor that handles one failure at a time: the next failure is
/// handed over only when the previous one was resolved or passed on.
class QueuedInterceptor : public HttpInterceptor {
public:
    QCoro::Task<Outcome> onError(HttpClientError error) final;
    [[nodiscard]] std::size_t waiting() const;

protected:
    virtual QCoro::Task<Outcome> handle(HttpClientError error) = 0;

private:
    AsyncMutex m_mutex;
};

/// The HTTP client: JSON bodies, a base URL, base headers, phase time-outs
/// (connect, send, receive) and an interceptor chain for failures. A status
/// outside 200 to 299 fails the request with HttpClientError of kind
/// BadResponse. A request keeps the headers it was built with.
///
/// Redirects are followed only within the origin (scheme, host and port) of
/// the request, where its headers, the bearer included, may go. A redirect
/// to another origin is not followed: it fails as a BadResponse with the
/// redirect's status.
class HttpClient : public QObject {
    Q_OBJECT

public:
    explicit HttpClient(HttpBaseOptions options = {}, QObject *parent = nullptr);
    ~HttpClient() override;

    [[nodiscard]] const HttpBaseOptions &options() const { return m_options; }
    HttpBaseOptions &options() { return m_options; }

    QCoro::Task<HttpResponse> get(const QString &path, const QUrlQuery &query = {}, HttpRequestOptions options = {});
    QCoro::Task<HttpResponse> post(const QString &path, const HttpBody &body = {}, HttpRequestOptions options = {});
    QCoro::Task<HttpResponse> put(const QString &path, const HttpBody &body = {}, HttpRequestOptions options = {});
    QCoro::Task<HttpResponse> del(const QString &path, const HttpBody &body = {}, HttpRequestOptions options = {});
    /// (received bytes, expected total or -1 when unknown or compressed)
    using ProgressCallback = std::function<void(qint64 received, qint64 total)>;

    /// Streams a successful body into `filePath`, which appears only when the
    /// whole body has arrived (an interrupted download leaves nothing there).
    /// `onProgress` is called after each chunk written. The request keeps the
    /// target and the progress, so a repeated download writes the same file.
    QCoro::Task<HttpResponse> download(QString path, QString filePath, QUrlQuery query = {},
                                       HttpRequestOptions options = {}, ProgressCallback onProgress = {});

    /// Builds a request from the base options as they are now.
    [[nodiscard]] HttpRequest buildRequest(const QByteArray &method, const QString &path, const QUrlQuery &query,
                                           const QByteArray &body, const HttpRequestOptions &options) const;
    /// Sends `request` and runs the interceptors on a failure.
    QCoro::Task<HttpResponse> fetch(HttpRequest request);
    /// Sends `request` once, without interceptors; throws HttpClientError.
    /// A request with a download path is a download.
    QCoro::Task<HttpResponse> send(HttpRequest request);

    void addInterceptor(std::shared_ptr<HttpInterceptor> interceptor);
    [[nodiscard]] const std::vector<std::shared_ptr<HttpInterceptor>> &interceptors() const { return m_interceptors; }

    /// The full address of `path` (base URL unless `path` is absolute).
    [[nodiscard]] QUrl resolve(const QString &path, const QString &query) const;

private:
    HttpBaseOptions m_options;
    QNetworkAccessManager *m_network;
    std::vector<std::shared_ptr<HttpInterceptor>> m_interceptors;
};
