// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/auth_service.h"

#include "core/config/app_crashlytics.h"
#include "core/config/first_frame_gate.h"
#include "core/database/app_database.h"
#include "core/di/service_container.h"
#include "core/network/api_client.h"
#include "core/utils/async.h"
#include "platform/secure_storage/secure_storage_service.h"
#include "services/start_hint.h"
#include "core/utils/logging.h"
#include "repositories/auth_repository/auth_repository.h"
#include "services/app_service.h"
#include "services/user_service.h"

#include <QPointer>

namespace {
QString describe(std::exception_ptr e)
{
    return AppCrashlytics::describe(std::move(e));
}

/// Awaits an account call; its failure is logged under `failureText`, then
/// passed on.
QCoro::Task<void> logFailure(QCoro::Task<void> call, const char *failureText)
{
    std::exception_ptr failure;
    try {
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        qCInfo(lcAuth).noquote() << failureText << describe(failure);
        std::rethrow_exception(failure);
    }
}

bool sameAccount(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

/// Hands the rows a rescue of a damaged file held apart to the account
/// signing in, when they may be its own (see AppDatabase::settleHeldRecords).
QCoro::Task<void> settleHeldRecords(qint64 localId, bool signedInLast)
{
    if (!ServiceContainer::instance().isRegistered<AppDatabase>())
        co_return;
    co_await service<AppDatabase>().settleHeldRecords(localId, signedInLast);
}

bool rejectsRefreshToken(const HttpClientError &e)
{
    const int status = e.statusCode();
    return e.kind() == HttpClientError::Kind::BadResponse && (status == 400 || status == 401 || status == 403);
}
} // namespace

/// Answers a 401 of the shared client by refreshing the tokens and repeating
/// the request; one failure at a time.
class TokenRefreshInterceptor : public QueuedInterceptor {
public:
    explicit TokenRefreshInterceptor(AuthService *service)
        : m_service(service)
    {
    }

protected:
    QCoro::Task<Outcome> handle(HttpClientError error) override
    {
        const QString &path = error.request().path;
        if (!error.response() || error.statusCode() != 401 || path == AuthService::kRefreshPath
            || AuthRepository::unauthenticatedPaths().contains(path) || !m_service) {
            co_return Outcome::next(std::move(error));
        }
        co_return co_await m_service->handleUnauthorized(std::move(error));
    }

private:
    QPointer<AuthService> m_service;
};

AuthService::AuthService()
    : m_api(service<ApiClient>())
    , m_storage(service<SecureStorageService>())
    , m_users(service<UserService>())
    , m_app(service<AppService>())
{
    const HttpBaseOptions &shared = m_api.httpClient().options();
    HttpBaseOptions options;
    options.baseUrl = shared.baseUrl;
    options.contentType = shared.contentType;
    options.connectTimeout = shared.connectTimeout;
    options.receiveTimeout = shared.receiveTimeout;
    m_refreshClient = new HttpClient(std::move(options), this);
}

AuthService::~AuthService() = default;

QCoro::Task<std::unique_ptr<AuthService>> AuthService::initialize()
{
    std::unique_ptr<AuthService> auth(new AuthService());
    // After the error reporter, which the client got at creation.
    auth->m_api.addInterceptor(std::make_shared<TokenRefreshInterceptor>(auth.get()));
    fireAndForget(auth->checkInitialAuthStatus());
    co_return auth;
}

QCoro::Task<void> AuthService::beginSessionChange()
{
    ++m_session;
    auto lock = m_sessionLock.lock();
    co_await lock;
}

void AuthService::setStatus(AuthenticationStatus status, bool keepHint)
{
    // The next start shows its splash until the keychain answers only where
    // the keychain keeps a sign-in for it.
    if (status == AuthenticationStatus::authenticated)
        StartHint::setSignInKept(!m_storage.store().keepsForThisRunOnly());
    else if (!keepHint)
        StartHint::setSignInKept(false);
    m_status = status;
    qCDebug(lcAuth).noquote() << "Status:" << Enums::toString(status);
    Q_EMIT authStatusStream(status);
}

QCoro::Task<void> AuthService::checkInitialAuthStatus()
{
    // The keychain may answer over the session bus, after a prompt to unlock
    // it: the window shows first, with the splash or a page of its own.
    const QPointer<AuthService> self(this);
    co_await FirstFrameGate::passed();
    if (!self)
        co_return;
    const bool kept = StartHint::signInKept();
    // A sign-in or sign-out that begins meanwhile (the keychain may take its
    // time) has the last word.
    const quint64 session = m_session;
    const auto superseded = [this, session] { return m_session != session; };
    // Ends the check with the status that change set (also while it runs).
    const auto endAsItStands = [this] {
        m_initialCheckDone = true;
        Q_EMIT authStatusStream(m_status);
    };
    std::optional<SignInLoss> loss;
    std::exception_ptr failure;
    try {
        std::optional<QString> token;
        try {
            token = co_await m_storage.readValue(SecureKeys::token);
        } catch (const SecureStoreError &) {
            loss = SignInLoss::keychainUnreadable;
            throw;
        }
        if (!self)
            co_return; // taken down while the keychain answered
        if (!token && kept) {
            // Entries kept for this run only stand in for a keychain that
            // could not be reached: what it holds is unknown.
            loss = m_storage.store().keepsForThisRunOnly() ? SignInLoss::keychainUnreadable : SignInLoss::notInKeychain;
        }
        if (token && !superseded()) {
            m_api.setBearerToken(*token);
            const User user = co_await m_users.findMe();
            auto identify = AppCrashlytics::instance().setUserIdentifier(QString::number(user.id()));
            co_await std::move(identify);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (superseded()) {
        endAsItStands();
        co_return;
    }
    m_initialCheckDone = true;
    if (!failure && m_api.hasBearerToken()) {
        setStatus(AuthenticationStatus::authenticated);
        co_return;
    }
    if (failure) {
        qCInfo(lcAuth).noquote() << "Error checking initial auth status:" << describe(failure);
        // Signed out: the stored token is no longer sent.
        m_api.removeBearerToken();
    }
    if (loss && kept) {
        // A sign-in the user had is gone: the start goes to the welcome
        // screen, with a notice that says why (where the keychain can still
        // be written).
        try {
            auto first = m_app.setFirstLaunch(true);
            co_await std::move(first);
        } catch (const std::exception &e) {
            qCInfo(lcAuth).noquote() << "The first start's flag could not be set:" << e.what();
        }
        if (!self)
            co_return;
        if (superseded()) {
            endAsItStands();
            co_return;
        }
        m_signInLoss = loss;
        Q_EMIT signInLost(*loss);
    }
    setStatus(AuthenticationStatus::unauthenticated, loss == SignInLoss::keychainUnreadable);
}

QCoro::Task<HttpInterceptor::Outcome> AuthService::handleUnauthorized(HttpClientError first)
{
    // Sent with a bearer that has been taken off since: the session it
    // belonged to has ended, and nothing may sign it in again.
    if (first.request().headers.contains("Authorization") && !m_api.hasBearerToken())
        co_return HttpInterceptor::Outcome::next(std::move(first));

    QPointer<AuthService> self(this);
    const quint64 session = m_session;
    const auto sessionEnded = [&self, session] { return !self || self->m_session != session; };
    bool rejected = false;
    std::optional<HttpClientError> refreshFailure;
    std::exception_ptr otherFailure;
    try {
        auto refresh = handleTokenRefresh();
        co_await std::move(refresh);
    } catch (const RefreshTokenRejected &) {
        rejected = true;
    } catch (const HttpClientError &e) {
        refreshFailure = e;
    } catch (...) {
        otherFailure = std::current_exception();
    }
    // Signed out (or in again) meanwhile: that stands, the caller gets the 401.
    if (sessionEnded())
        co_return HttpInterceptor::Outcome::next(std::move(first));
    if (rejected) {
        co_await self->handleSessionExpired();
        co_return HttpInterceptor::Outcome::next(std::move(first));
    }
    // The network or the server failed: the session stays, the caller learns
    // what went wrong.
    if (refreshFailure)
        co_return HttpInterceptor::Outcome::next(std::move(*refreshFailure));
    if (otherFailure)
        co_return HttpInterceptor::Outcome::next(std::move(first));

    const std::optional<QString> token = co_await self->m_storage.readValue(SecureKeys::token);
    if (sessionEnded() || !token)
        co_return HttpInterceptor::Outcome::next(std::move(first));

    HttpRequest repeated = first.request();
    repeated.headers.insert("Authorization", "Bearer " + token->toUtf8());
    std::optional<HttpClientError> repeatFailure;
    try {
        auto repeat = self->m_refreshClient->send(std::move(repeated));
        co_return HttpInterceptor::Outcome::resolve(co_await std::move(repeat));
    } catch (const HttpClientError &e) {
        repeatFailure = e;
    }
    if (repeatFailure->response() && repeatFailure->statusCode() == 401 && !sessionEnded()) {
        // Refused right after a successful refresh: the sign-in is no longer valid.
        qCInfo(lcAuth).noquote() << "Token refresh failed:" << repeatFailure->describe();
        co_await self->handleSessionExpired();
        co_return HttpInterceptor::Outcome::next(std::move(first));
    }
    co_return HttpInterceptor::Outcome::next(std::move(*repeatFailure));
}

QCoro::Task<void> AuthService::handleTokenRefresh()
{
    if (m_isRefreshing && m_refreshCompleter) {
        const AsyncCompleter running = *m_refreshCompleter;
        co_await running.future();
        co_return;
    }
    m_isRefreshing = true;
    const AsyncCompleter completer;
    m_refreshCompleter = completer;
    const quint64 session = m_session;
    const auto ensureSession = [this, session] {
        if (m_session != session)
            throw SignedOutDuringRefresh("The session ended while its tokens were being refreshed");
    };

    std::exception_ptr failure;
    try {
        const std::optional<QString> refreshToken = co_await m_storage.readValue(SecureKeys::refreshToken);
        ensureSession();
        if (!refreshToken)
            throw RefreshTokenRejected("No refresh token available");
        std::optional<HttpResponse> response;
        std::optional<HttpClientError> sendFailure;
        try {
            const HttpBody body(RefreshTokenApiRequest{*refreshToken}.toJson());
            HttpRequest request = m_refreshClient->buildRequest("POST", kRefreshPath, {}, body.bytes(), {});
            auto send = m_refreshClient->send(std::move(request));
            response = co_await std::move(send);
        } catch (const HttpClientError &e) {
            sendFailure = e;
        }
        if (sendFailure) {
            if (rejectsRefreshToken(*sendFailure)) {
                const RefreshTokenRejected rejected(sendFailure->describe().toStdString());
                throw rejected;
            }
            throw *sendFailure;
        }
        const RefreshTokenApiResponse tokens = RefreshTokenApiResponse::fromJson(response->data);
        // A sign-out waits for these writes, then removes what they wrote.
        auto lock = m_sessionLock.lock();
        co_await lock;
        AsyncMutexGuard guard(m_sessionLock);
        ensureSession();
        co_await m_storage.writeValue(SecureKeys::token, tokens.jwt);
        co_await m_storage.writeValue(SecureKeys::refreshToken, tokens.refreshToken);
        m_api.setBearerToken(tokens.jwt);
    } catch (...) {
        failure = std::current_exception();
    }

    m_isRefreshing = false;
    m_refreshCompleter.reset();
    if (failure) {
        qCInfo(lcAuth).noquote() << "Token refresh failed:" << describe(failure);
        AsyncCompleter(completer).completeError(failure);
        std::rethrow_exception(failure);
    }
    AsyncCompleter(completer).complete();
}

QCoro::Task<void> AuthService::handleSessionExpired()
{
    auto change = beginSessionChange();
    co_await std::move(change);
    {
        AsyncMutexGuard guard(m_sessionLock);
        try {
            co_await m_storage.deleteAll();
        } catch (const std::exception &e) {
            qCWarning(lcAuth).noquote() << "The secure store could not be emptied:" << e.what();
        }
        m_api.removeBearerToken();
    }
    auto identify = AppCrashlytics::instance().setUserIdentifier(QString());
    co_await std::move(identify);
    setStatus(AuthenticationStatus::sessionExpired);
}

QCoro::Task<void> AuthService::login(AuthApiRequest request)
{
    auto change = beginSessionChange();
    co_await std::move(change);
    {
        AsyncMutexGuard guard(m_sessionLock);
        // A stale token is never sent with the sign-in.
        m_api.removeBearerToken();
        co_await m_storage.deleteValue(SecureKeys::token);
        co_await m_storage.deleteValue(SecureKeys::refreshToken);
    }
    qCInfo(lcAuth) << "Attempting login for user";

    bool tokensWritten = false;
    std::exception_ptr failure;
    try {
        const AuthApiResponse response = co_await AuthRepository::login(std::move(request));
        co_await m_storage.writeValue(SecureKeys::token, response.jwt);
        co_await m_storage.writeValue(SecureKeys::refreshToken, response.refreshToken);
        tokensWritten = true;
        m_api.setBearerToken(response.jwt);
        // The account signed in last on this computer, before this one
        // takes its place: the rows a rescue held apart may be its own.
        std::optional<QString> signedInLast;
        try {
            signedInLast = co_await m_app.getCurrentUserEmail();
        } catch (const std::exception &e) {
            // Then no account is known as the one signed in last.
            qCWarning(lcAuth).noquote() << "The account signed in last could not be read:" << e.what();
        }
        const qint64 localId = co_await m_users.pullOne(response.user);
        co_await settleHeldRecords(localId, signedInLast && sameAccount(*signedInLast, response.user.email()));
        auto identify = AppCrashlytics::instance().setUserIdentifier(QString::number(localId));
        co_await std::move(identify);
        co_await m_app.setCurrentUserEmail(response.user.email());
        auto storeProperties = m_app.setAppProperties(response.properties.value_or(QJsonObject()));
        co_await std::move(storeProperties);
        setStatus(AuthenticationStatus::authenticated);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;

    qCInfo(lcAuth).noquote() << "Login failed:" << describe(failure);
    // Signed out: neither the header nor the half-made session's tokens stay.
    m_api.removeBearerToken();
    if (tokensWritten) {
        try {
            co_await m_storage.deleteValue(SecureKeys::token);
            co_await m_storage.deleteValue(SecureKeys::refreshToken);
        } catch (const std::exception &e) {
            qCWarning(lcAuth).noquote() << "The tokens of a failed sign-in could not be removed:" << e.what();
        }
    }
    setStatus(AuthenticationStatus::unauthenticated);
    std::rethrow_exception(failure);
}

QCoro::Task<void> AuthService::registerUser(RegisterApiRequest request)
{
    qCInfo(lcAuth) << "Attempting registration for user";
    return logFailure(AuthRepository::registerUser(std::move(request)), "Registration failed:");
}

QCoro::Task<void> AuthService::sendPasswordReset(QString email)
{
    qCInfo(lcAuth) << "Sending password reset email";
    return logFailure(AuthRepository::sendPasswordReset({email}), "Failed to send password reset email:");
}

QCoro::Task<void> AuthService::resetPassword(QString code, QString password, QString passwordConfirmation)
{
    return logFailure(AuthRepository::resetPassword({code, password, passwordConfirmation}), "Password reset failed:");
}

QCoro::Task<void> AuthService::savePendingCredentials(QString email, QString password)
{
    co_await m_storage.writeValue(SecureKeys::pendingEmail, email);
    co_await m_storage.writeValue(SecureKeys::pendingPassword, password);
}

QCoro::Task<bool> AuthService::loginWithPendingCredentials()
{
    const std::optional<QString> email = co_await m_storage.readValue(SecureKeys::pendingEmail);
    const std::optional<QString> password = co_await m_storage.readValue(SecureKeys::pendingPassword);
    if (!email || !password)
        co_return false;
    std::exception_ptr failure;
    try {
        auto signIn = login({*email, *password});
        co_await std::move(signIn);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await clearPendingCredentials();
    if (failure)
        std::rethrow_exception(failure);
    co_return true;
}

QCoro::Task<void> AuthService::clearPendingCredentials()
{
    co_await m_storage.deleteValue(SecureKeys::pendingEmail);
    co_await m_storage.deleteValue(SecureKeys::pendingPassword);
}

QCoro::Task<void> AuthService::logout()
{
    auto change = beginSessionChange();
    co_await std::move(change);
    {
        AsyncMutexGuard guard(m_sessionLock);
        co_await m_storage.deleteAll();
        m_api.removeBearerToken();
    }
    auto identify = AppCrashlytics::instance().setUserIdentifier(QString());
    co_await std::move(identify);
    setStatus(AuthenticationStatus::unauthenticated);
}
