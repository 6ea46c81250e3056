// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/network/http_client.h"

#include <QObject>

#include <chrono>
#include <memory>

/// Holds the one configured HTTP client of the application: JSON, 10 s connect
/// and receive time-outs, the base URL of the environment file, the error
/// reporter, and the bearer header while signed in.
class ApiClient : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kConnectTimeout{10000};
    static constexpr std::chrono::milliseconds kReceiveTimeout{10000};

    /// A client on `baseUrl` with the default options and the error reporter.
    explicit ApiClient(const QString &baseUrl, QObject *parent = nullptr);

    /// The container's factory: base URL from the environment (BASE_URL).
    /// Throws std::invalid_argument when the URL is not allowed.
    static std::unique_ptr<ApiClient> create();

    /// Passwords and tokens travel only over https; plain http is accepted
    /// for the local machine (development and tests). An empty URL is
    /// allowed: every request then fails in the client.
    static void validateBaseUrl(const QString &baseUrl);

    [[nodiscard]] HttpClient &httpClient() { return *m_httpClient; }

    void setBearerToken(const QString &token);
    void removeBearerToken();
    [[nodiscard]] bool hasBearerToken() const;
    void addInterceptor(std::shared_ptr<HttpInterceptor> interceptor);

private:
    HttpClient *m_httpClient;
};

/// Reports server failures (status 500 and up) and transport failures
/// (time-outs and failures without a more specific kind) to the crash-report
/// service, then always passes the failure on.
class ErrorReporterInterceptor : public HttpInterceptor {
public:
    QCoro::Task<Outcome> onError(HttpClientError error) override;
    [[nodiscard]] static bool shouldReport(const HttpClientError &error);
};
