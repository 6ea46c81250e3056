// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/test_backend.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>

#include <functional>

/// The account, token and translation endpoints on a TestBackend: sign-in,
/// registration, e-mail confirmation, password reset, token refresh with
/// rotation (a refresh token works once), the user's own record, translations
/// and the language list. Tests change the state to script what they need.
class AuthBackend {
public:
    explicit AuthBackend(TestBackend &backend);

    struct Account {
        QString password;
        QJsonObject user; // the UserApiDTO record
        QJsonObject properties;
    };

    /// A valid user record for `email`.
    static QJsonObject userRecord(const QString &email, qint64 id = 7);
    void addAccount(const QString &email, const QString &password);

    /// Issues a fresh pair (as a sign-in of `owner` would) and returns it.
    QPair<QString, QString> issueTokens(const QString &owner = {});
    /// The e-mail of the account an access token was issued to ("" when none).
    [[nodiscard]] QString ownerOf(const QString &accessToken) const { return m_owners.value(accessToken); }
    /// Every access token issued so far stops working (refresh tokens stay).
    void expireAccessTokens();
    /// Every refresh token stops working.
    void revokeRefreshTokens();
    [[nodiscard]] bool isValidAccessToken(const QString &token) const;

    /// Answers `body` on `method path` only with a valid bearer token, else 401.
    void protectedRoute(const QByteArray &method, const QString &path, const QJsonValue &body, int status = 200);

    QHash<QString, Account> accounts;
    /// E-mails of the accounts deleted through DELETE /users/me, in order.
    QStringList deletedAccounts;
    QHash<QString, QJsonObject> translations; // by language code
    QJsonValue locales;
    /// The refresh tokens in the order they were presented.
    QStringList presentedRefreshTokens;
    int refreshCount = 0;
    /// The refresh endpoint answers 503 without looking at the token (the
    /// request never reached the part that rotates tokens).
    bool refreshOutOfService = false;

    /// Called with the e-mail of each new account (the backend's confirmation e-mail).
    std::function<void(const QString &email)> onRegistered;
    /// Called with the e-mail and the one-time code of each reset e-mail.
    std::function<void(const QString &email, const QString &code)> onResetRequested;
    /// Codes handed out by forgot-password and not used yet: code -> e-mail.
    /// A reset with one of them sets that account's password.
    QHash<QString, QString> resetCodes;
    /// Only such codes reset a password; off: any non-empty code is accepted
    /// (and no password changes).
    bool strictResetCodes = false;

private:
    TestResponse handleRefresh(const RecordedRequest &request);

    TestBackend &m_backend;
    int m_serial = 0;
    QSet<QString> m_accessTokens;
    QSet<QString> m_refreshTokens;
    QHash<QString, QString> m_owners; // access and refresh tokens -> e-mail
};
