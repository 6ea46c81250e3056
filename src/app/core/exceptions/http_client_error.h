// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <string>

/// How the body of a response is handed to the caller.
enum class HttpResponseType {
    Json, // decoded JSON (an empty body is null)
    Plain, // the text as a JSON string
    Bytes, // raw bytes only (HttpResponse::raw)
};

/// The failure of one HTTP request of the shared client: what was asked, what
/// came back (when anything did), and why it failed.
class HttpClientError : public std::exception {
public:
    enum class Kind {
        ConnectionTimeout,
        SendTimeout,
        ReceiveTimeout,
        BadResponse,
        Cancel,
        ConnectionError,
        Unknown,
    };

    /// Everything needed to send the request again. The body and the headers
    /// may hold secrets: they are never part of describe() or what().
    struct Request {
        QByteArray method;
        QString path; // without query
        QString query; // encoded, without "?"; empty when none
        QMap<QByteArray, QByteArray> headers;
        QByteArray body;
        HttpResponseType responseType = HttpResponseType::Json;
        std::optional<std::chrono::milliseconds> connectTimeout;
        std::optional<std::chrono::milliseconds> sendTimeout;
        std::optional<std::chrono::milliseconds> receiveTimeout;
        /// A download: the file the body goes to (empty for any other
        /// request), and the progress of its writing.
        QString downloadPath;
        std::function<void(qint64 received, qint64 total)> onProgress;
    };

    struct Response {
        int statusCode = 0;
        QJsonValue body; // decoded JSON, or the raw text as a string
    };

    /// `message` is kept without the query, fragment and user part of any
    /// address in it (see withoutSecrets).
    HttpClientError(Kind kind, Request request, std::optional<Response> response, std::optional<QString> message,
                    QString stackTrace = {})
        : m_kind(kind)
        , m_request(std::move(request))
        , m_response(std::move(response))
        , m_message(message ? std::optional<QString>(withoutSecrets(*message)) : std::nullopt)
        , m_stackTrace(std::move(stackTrace))
        , m_what(describe().toStdString())
    {
    }

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const Request &request() const { return m_request; }
    [[nodiscard]] const std::optional<Response> &response() const { return m_response; }
    [[nodiscard]] const std::optional<QString> &message() const { return m_message; }
    [[nodiscard]] const QString &stackTrace() const { return m_stackTrace; }
    [[nodiscard]] int statusCode() const { return m_response ? m_response->statusCode : 0; }

    /// Method, path, status, kind and message: nothing that may hold a secret.
    [[nodiscard]] QString describe() const;
    [[nodiscard]] static QString kindName(Kind kind);
    /// `text` with every address in it ("scheme://...") cut to scheme, host
    /// and path: query values (reset codes), fragments and user names or
    /// passwords never reach a log, a crash report or the developer text
    /// that the debug switch shows.
    [[nodiscard]] static QString withoutSecrets(QString text);

    const char *what() const noexcept override { return m_what.c_str(); }

private:
    Kind m_kind;
    Request m_request;
    std::optional<Response> m_response;
    std::optional<QString> m_message;
    QString m_stackTrace;
    std::string m_what;
};
