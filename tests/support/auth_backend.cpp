// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/auth_backend.h"

#include <QJsonArray>

// Plays the account side of a server for tests: registers routes for sign-in, sign-up, password
// reset, token refresh, profile and translations on a TestBackend, answering from in-memory
// tables. Handlers read those tables when a request arrives, so a test may change accounts,
// locales or flags after construction. They also hold a pointer to this object, which therefore
// has to stay at its address for as long as the backend serves requests. Sign-in and refresh both
// issue tokens through issueTokens(), while the expire and revoke methods empty one token set
// each, to drive a client into its refresh or signed-out path.
AuthBackend::AuthBackend(TestBackend &backend)
    : m_backend(backend)
{
    backend.route("POST", "/auth/local", [this](const RecordedRequest &r, const QStringList &) {
        const QJsonObject body = r.json().toObject();
        const QString identifier = body.value("identifier").toString();
        const auto it = accounts.constFind(identifier);
        // An unknown address and a wrong password get the same 400, so a client cannot tell them
        // apart.
        if (it == accounts.cend() || it->password != body.value("password").toString())
            return TestResponse::json(QJsonObject{{"error", QJsonObject{{"message", "Invalid identifier or password"}}}}, 400);
        const auto [jwt, refresh] = issueTokens(identifier);
        QJsonObject answer{{"jwt", jwt}, {"refreshToken", refresh}, {"user", it->user}};
        if (!it->properties.isEmpty())
            answer.insert("properties", it->properties);
        return TestResponse::json(answer);
    });
    backend.route("POST", "/auth/local/register", [this](const RecordedRequest &r, const QStringList &) {
        const QJsonObject body = r.json().toObject();
        const QString email = body.value("email").toString();
        if (accounts.contains(email))
            return TestResponse::json(QJsonObject{{"error", QJsonObject{{"name", "user_already_exists"},
                                                                        {"message", "Email or Username are already taken"}}}},
                                      400);
        // The account is stored before the hook runs, and the answer looks it up afterwards, so
        // changes the hook makes to the user record show in the response. No tokens are issued
        // here: the client still has to sign in through /auth/local.
        addAccount(email, body.value("password").toString());
        if (onRegistered)
            onRegistered(email);
        return TestResponse::json(QJsonObject{{"user", accounts.value(email).user}});
    });
    backend.routeJson("GET", "/auth/email-confirmation", QJsonObject{{"ok", true}});
    backend.route("POST", "/auth/forgot-password", [this](const RecordedRequest &r, const QStringList &) {
        // The answer never tells whether the address has an account.
        const QString email = r.json().toObject().value("email").toString();
        if (accounts.contains(email)) {
            // The serial is shared with issueTokens() and makes each code distinct, even for
            // repeated requests from one address. With m_serial at 4, the code starts with
            // "reset-5-" and the next token pair is numbered 6.
            const QString code = QStringLiteral("reset-%1-%2").arg(++m_serial).arg(qHash(email) % 100000);
            resetCodes.insert(code, email);
            if (onResetRequested)
                onResetRequested(email, code);
        }
        return TestResponse::json(QJsonObject{{"ok", true}});
    });
    backend.route("POST", "/auth/reset-password", [this](const RecordedRequest &r, const QStringList &) {
        const QJsonObject body = r.json().toObject();
        const QString code = body.value("code").toString();
        const bool known = resetCodes.contains(code);
        // With strictResetCodes off, an unknown but non-empty code is answered with ok, yet no
        // password changes.
        if (code.isEmpty() || (strictResetCodes && !known) || body.value("password") != body.value("passwordConfirmation"))
            return TestResponse::json(QJsonObject{{"error", QJsonObject{{"message", "Incorrect code provided"}}}}, 400);
        if (known) {
            // take() removes the code, so it can change a password only once.
            const QString email = resetCodes.take(code);
            // The account may have been deleted since the code was issued; without this check,
            // operator[] would create an empty one.
            if (accounts.contains(email))
                accounts[email].password = body.value("password").toString();
        }
        return TestResponse::json(QJsonObject{{"ok", true}});
    });
    backend.route("POST", "/token/refresh", [this](const RecordedRequest &r, const QStringList &) { return handleRefresh(r); });
    backend.route("GET", "/users/me", [this](const RecordedRequest &r, const QStringList &) {
        if (!isValidAccessToken(QString::fromUtf8(r.header("authorization")).mid(7)))
            return TestResponse::json(QJsonObject{{"error", "Unauthorized"}}, 401);
        return TestResponse::json(accounts.isEmpty() ? QJsonObject() : accounts.begin()->user);
    });
    backend.route("DELETE", "/users/me", [this](const RecordedRequest &r, const QStringList &) {
        const QString token = QString::fromUtf8(r.header("authorization")).mid(7);
        if (!isValidAccessToken(token))
            return TestResponse::json(QJsonObject{{"error", "Unauthorized"}}, 401);
        // The account is gone: it no longer signs in.
        const QString owner = ownerOf(token);
        // Only a real removal is recorded, so repeating the request does not list the address
        // twice.
        if (accounts.remove(owner) > 0)
            deletedAccounts.append(owner);
        return TestResponse::json(QJsonObject{{"ok", true}});
    });
    backend.route("GET", "/translations/{code}", [this](const RecordedRequest &, const QStringList &captures) {
        const auto it = translations.constFind(captures.value(0));
        if (it == translations.cend())
            return TestResponse::json(QJsonObject{{"error", "Not Found"}}, 404);
        return TestResponse::json(*it);
    });
    backend.route("GET", "/i18n/locales", [this](const RecordedRequest &, const QStringList &) {
        return TestResponse::json(locales);
    });
    locales = QJsonArray{QJsonObject{{"code", "it"}, {"name", "Italiano"}, {"isDefault", true}},
                         QJsonObject{{"code", "en"}, {"name", "English"}, {"isDefault", false}}};
}

QJsonObject AuthBackend::userRecord(const QString &email, qint64 id)
{
    return QJsonObject{{"id", id},
                       {"documentId", QStringLiteral("doc-%1").arg(id)},
                       {"username", email},
                       {"active", true},
                       {"firstname", "Ada"},
                       {"lastname", "Rossi"},
                       {"email", email},
                       {"createdAt", "2024-01-31T08:05:09.000Z"},
                       {"updatedAt", "2024-02-01T10:00:00.123Z"},
                       {"role", "technician"},
                       {"hasCloud", true}};
}

void AuthBackend::addAccount(const QString &email, const QString &password)
{
    // The id is computed before the insertion: starting from no accounts, the first gets 7
    // ("doc-7") and the second 8. Adding an address again replaces its password and record and
    // clears its properties.
    accounts.insert(email, Account{password, userRecord(email, 7 + accounts.size()), {}});
}

QPair<QString, QString> AuthBackend::issueTokens(const QString &owner)
{
    ++m_serial;
    const QString jwt = QStringLiteral("jwt-%1").arg(m_serial);
    const QString refresh = QStringLiteral("refresh-%1").arg(m_serial);
    m_accessTokens.insert(jwt);
    m_refreshTokens.insert(refresh);
    // Tokens issued without an owner are still accepted; they just have no entry in m_owners.
    if (!owner.isEmpty()) {
        m_owners.insert(jwt, owner);
        m_owners.insert(refresh, owner);
    }
    return {jwt, refresh};
}

void AuthBackend::expireAccessTokens()
{
    // Refresh tokens are left alone, so a client that now gets a 401 can still obtain a new pair.
    m_accessTokens.clear();
}

void AuthBackend::revokeRefreshTokens()
{
    // Access tokens already issued keep working; the refusal shows only at the next refresh.
    m_refreshTokens.clear();
}

bool AuthBackend::isValidAccessToken(const QString &token) const
{
    return m_accessTokens.contains(token);
}

void AuthBackend::protectedRoute(const QByteArray &method, const QString &path, const QJsonValue &body, int status)
{
    // Body and status are copied at registration, so later changes to the caller's values do not
    // reach the answer.
    m_backend.route(method, path, [this, body, status](const RecordedRequest &r, const QStringList &) {
        const QByteArray auth = r.header("authorization");
        if (!auth.startsWith("Bearer ") || !isValidAccessToken(QString::fromUtf8(auth.mid(7))))
            return TestResponse::json(QJsonObject{{"error", "Unauthorized"}}, 401);
        return TestResponse::json(body, status);
    });
}

TestResponse AuthBackend::handleRefresh(const RecordedRequest &request)
{
    // Checked first, so an outage neither records nor uses up the presented token, and the client
    // can retry with it later.
    if (refreshOutOfService)
        return TestResponse::json(QJsonObject{{"error", "Service Unavailable"}}, 503);
    const QString presented = request.json().toObject().value("refreshToken").toString();
    // Recorded before the check, so refused tokens appear in the list too, whereas refreshCount
    // grows only on success.
    presentedRefreshTokens.append(presented);
    // A refresh token works once: used or unknown tokens are refused.
    if (!m_refreshTokens.remove(presented))
        return TestResponse::json(QJsonObject{{"error", "Invalid refresh token"}}, 401);
    ++refreshCount;
    // m_owners keeps its entry for the spent token, which is how the new pair inherits the same
    // owner.
    const auto [jwt, refresh] = issueTokens(m_owners.value(presented));
    return TestResponse::json(QJsonObject{{"jwt", jwt}, {"refreshToken", refresh}});
}
