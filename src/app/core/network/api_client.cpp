// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/network/api_client.h"

#include "core/config/app_crashlytics.h"
#include "core/config/env.h"
#include "core/di/service_container.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"

#include <QHostAddress>
#include <QUrl>

#include <stdexcept>

// Builds the HTTP client that requests go through and manages its sign-in header. create() reads
// the base address, checks it with validateBaseUrl() and only then constructs the object; calling
// the constructor directly skips that check. The token methods edit the base headers of the owned
// HttpClient, which are copied into a request when it is built, so a new token reaches later
// requests and not those already built. The error reporter is added during construction and
// therefore sees a failure before interceptors added later.
ApiClient::ApiClient(const QString &baseUrl, QObject *parent)
    : QObject(parent)
{
    HttpBaseOptions options;
    options.baseUrl = baseUrl;
    options.contentType = QStringLiteral("application/json");
    options.connectTimeout = kConnectTimeout;
    options.receiveTimeout = kReceiveTimeout;
    m_httpClient = new HttpClient(std::move(options), this);
    m_httpClient->addInterceptor(std::make_shared<ErrorReporterInterceptor>());
}

std::unique_ptr<ApiClient> ApiClient::create()
{
    // The environment start-up registered; none (a test of other rows) is
    // an empty one.
    ServiceContainer &container = ServiceContainer::instance();
    const QString baseUrl
        = container.isRegistered<Env>() ? container.get<Env>().value(QStringLiteral("BASE_URL")) : QString();
    validateBaseUrl(baseUrl);
    if (baseUrl.isEmpty())
        qCWarning(lcHttp) << "BASE_URL is not set: every request will fail";
    return std::make_unique<ApiClient>(baseUrl);
}

void ApiClient::validateBaseUrl(const QString &baseUrl)
{
    if (baseUrl.isEmpty())
        return;
    const QUrl url(baseUrl, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const QString host = url.host();
    // An address without "//" is caught by the host test: "localhost:8080" parses as scheme
    // "localhost" with an empty host.
    if (!url.isValid() || host.isEmpty())
        throw std::invalid_argument("BASE_URL is not a valid address: " + baseUrl.toStdString());
    if (scheme == QLatin1String("https"))
        return;
    const QHostAddress address(host);
    const bool loopback = host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || (!address.isNull() && address.isLoopback());
    if (scheme == QLatin1String("http") && loopback)
        return;
    throw std::invalid_argument("BASE_URL must be an https address (plain http only for this machine): "
                                + baseUrl.toStdString());
}

void ApiClient::setBearerToken(const QString &token)
{
    // insert() replaces the value of an existing key, so a renewed token needs no
    // removeBearerToken() first.
    m_httpClient->options().headers.insert("Authorization", "Bearer " + token.toUtf8());
}

void ApiClient::removeBearerToken()
{
    m_httpClient->options().headers.remove("Authorization");
}

bool ApiClient::hasBearerToken() const
{
    return m_httpClient->options().headers.contains("Authorization");
}

void ApiClient::addInterceptor(std::shared_ptr<HttpInterceptor> interceptor)
{
    m_httpClient->addInterceptor(std::move(interceptor));
}

bool ErrorReporterInterceptor::shouldReport(const HttpClientError &error)
{
    // Tested before the kind, because a 503 arrives as BadResponse, which the switch below does
    // not report.
    if (error.response() && error.response()->statusCode >= 500)
        return true;
    switch (error.kind()) {
    case HttpClientError::Kind::ConnectionTimeout:
    case HttpClientError::Kind::ReceiveTimeout:
    case HttpClientError::Kind::SendTimeout:
    case HttpClientError::Kind::Unknown:
        return true;
    // Takes in BadResponse below 500, such as a 404, as well as Cancel and ConnectionError.
    default:
        return false;
    }
}

QCoro::Task<HttpInterceptor::Outcome> ErrorReporterInterceptor::onError(HttpClientError error)
{
    if (shouldReport(error)) {
        // Only the redacted description leaves the process: no headers, no bodies.
        fireAndForget(AppCrashlytics::instance().recordError(
                          error.describe(), error.stackTrace(),
                          {.fatal = false,
                           .printDetails = false,
                           .reason = QStringLiteral("Network Request Failed: ") + error.message().value_or(QStringLiteral("null"))}),
                      [](std::exception_ptr) { qCWarning(lcHttp) << "The crash report of a request failure was not accepted"; });
    }
    // The error is moved only here, since the report above still reads its texts.
    co_return Outcome::next(std::move(error));
}
