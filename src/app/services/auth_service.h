// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "core/network/http_client.h"
#include "core/utils/async_primitives.h"
#include "models/api/auth_api_models.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>
#include <optional>
#include <stdexcept>

class ApiClient;
class AppService;
class SecureStorageService;
class UserService;

/// The backend refused the refresh token (or there is none): the session is over.
class RefreshTokenRejected : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A sign-out (or a new sign-in) came while the tokens were being refreshed:
/// the refreshed tokens belong to a session that has ended.
class SignedOutDuringRefresh : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Why a sign-in kept from an earlier run could not be taken up at start.
enum class SignInLoss {
    /// The keychain answered that it holds no sign-in: removed from the
    /// keychain, or its prompt to unlock it was cancelled.
    notInKeychain,
    /// The keychain could not be read (unreachable, refused, failed).
    keychainUnreadable,
};

/// Owns the sign-in state: signs in against the backend, keeps the tokens in
/// the secure store and the bearer header on the shared client, and answers
/// a 401 by refreshing the tokens and sending the request again.
///
/// Every status change is emitted on `authStatusStream`, also when the value
/// equals the previous one.
class AuthService : public QObject {
    Q_OBJECT
    Q_PROPERTY(AuthenticationStatus status READ status NOTIFY authStatusStream)

public:
    static inline const QString kRefreshPath = QStringLiteral("/token/refresh");

    /// Creates the service and installs the 401 handler on the shared client
    /// (the container's asynchronous factory). The initial sign-in check,
    /// which asks the keychain, starts once the window has shown its first
    /// frame (FirstFrameGate): the status stays unknown until it ends.
    static QCoro::Task<std::unique_ptr<AuthService>> initialize();
    ~AuthService() override;

    [[nodiscard]] AuthenticationStatus status() const { return m_status; }
    /// True once the initial sign-in check has ended (its status is out).
    [[nodiscard]] bool initialCheckDone() const { return m_initialCheckDone; }
    /// Why the initial check could not take up the earlier run's sign-in;
    /// none when it did, or when there was none.
    [[nodiscard]] std::optional<SignInLoss> signInLoss() const { return m_signInLoss; }

    QCoro::Task<void> login(AuthApiRequest request);
    /// Creates an account; does not sign in.
    QCoro::Task<void> registerUser(RegisterApiRequest request);
    QCoro::Task<void> sendPasswordReset(QString email);
    QCoro::Task<void> resetPassword(QString code, QString password, QString passwordConfirmation);
    QCoro::Task<void> savePendingCredentials(QString email, QString password);
    /// Signs in with the kept credentials (cleared afterwards, also on a
    /// failure); false when there are none.
    QCoro::Task<bool> loginWithPendingCredentials();
    QCoro::Task<void> clearPendingCredentials();
    QCoro::Task<void> logout();

    /// The client of the token refresh and of the repeated requests: no
    /// interceptors, no bearer header of its own.
    [[nodiscard]] HttpClient &refreshClient() { return *m_refreshClient; }
    [[nodiscard]] bool isRefreshing() const { return m_isRefreshing; }

Q_SIGNALS:
    void authStatusStream(AuthenticationStatus status);
    /// The sign-in of an earlier run could not be taken up; emitted just
    /// before the initial check's status (signed out).
    void signInLost(SignInLoss why);

private:
    friend class TokenRefreshInterceptor;
    AuthService();

    QCoro::Task<void> checkInitialAuthStatus();
    /// One refresh at a time; a caller arriving meanwhile waits for it.
    QCoro::Task<void> handleTokenRefresh();
    QCoro::Task<void> handleSessionExpired();
    QCoro::Task<HttpInterceptor::Outcome> handleUnauthorized(HttpClientError error);
    /// Starts the change to a new session (sign-in, sign-out, expiry): a
    /// refresh under way then stores nothing and repeats nothing. Returns
    /// holding the session lock, which the caller releases.
    QCoro::Task<void> beginSessionChange();
    /// Sets and emits the status; the start hint follows it (a sign-in kept
    /// in the keychain, or none), unless `keepHint`: the keychain could not
    /// be read, and what it holds is still unknown.
    void setStatus(AuthenticationStatus status, bool keepHint = false);

    ApiClient &m_api;
    SecureStorageService &m_storage;
    UserService &m_users;
    AppService &m_app;
    AuthenticationStatus m_status = AuthenticationStatus::unknown;
    bool m_initialCheckDone = false;
    std::optional<SignInLoss> m_signInLoss;
    std::optional<AsyncCompleter> m_refreshCompleter;
    bool m_isRefreshing = false;
    /// Changes with every sign-in and sign-out.
    quint64 m_session = 0;
    /// Held while the tokens and the bearer change: a sign-out waits for the
    /// writes of a refresh, never for its request.
    AsyncMutex m_sessionLock;
    HttpClient *m_refreshClient;
};
