// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/ordered_json.h"
#include "models/api/dto/user_api_dto.h"
#include "models/api/json_fields.h"

#include <QJsonObject>
#include <QString>

#include <optional>

/// Sign-in with e-mail (identifier) and password.
struct AuthApiRequest {
    QString identifier;
    QString password;
    // Pairs each JSON key with the member that holds its value. toJson() passes the whole object
    // to the shared writer, so a new member is sent only once it is listed here.
    static constexpr auto kJson = std::tuple{
        ApiJson::field("identifier", &AuthApiRequest::identifier),
        ApiJson::field("password", &AuthApiRequest::password),
    };
    [[nodiscard]] OrderedJsonObject toJson() const { return ApiJson::toJson(*this); }
};

/// The sign-in answer.
struct AuthApiResponse {
    // fromJson() fills these members by position. This one and refreshToken have the same type, so
    // swapping them would still compile and would exchange the two tokens.
    QString jwt;
    QString refreshToken;
    UserApiDTO user;
    // Empty when the answer has no properties; the object is kept as raw JSON, with no check of
    // its keys.
    std::optional<QJsonObject> properties;
    /// Throws JsonFormatError when a required key is missing or mistyped.
    static AuthApiResponse fromJson(const QJsonValue &json);
};

// The request for a new account. The key for companyName is "company_name", unlike the camel-case
// keys of the other requests, so keys cannot be derived from member names.
struct RegisterApiRequest {
    QString username;
    QString email;
    QString password;
    QString companyName;
    QString country;
    static constexpr auto kJson = std::tuple{
        ApiJson::field("username", &RegisterApiRequest::username),
        ApiJson::field("email", &RegisterApiRequest::email),
        ApiJson::field("password", &RegisterApiRequest::password),
        ApiJson::field("company_name", &RegisterApiRequest::companyName),
        ApiJson::field("country", &RegisterApiRequest::country),
    };
    [[nodiscard]] OrderedJsonObject toJson() const { return ApiJson::toJson(*this); }
};

// Asks for a password reset for one e-mail address; ResetPasswordApiRequest then carries the code
// and the new password.
struct SendPasswordResetApiRequest {
    QString email;
    static constexpr auto kJson = std::tuple{
        ApiJson::field("email", &SendPasswordResetApiRequest::email),
    };
    [[nodiscard]] OrderedJsonObject toJson() const { return ApiJson::toJson(*this); }
};

// Sets a new password against a code. Both password texts are sent as they are; nothing in this
// struct compares them.
struct ResetPasswordApiRequest {
    QString code;
    QString password;
    QString passwordConfirmation;
    static constexpr auto kJson = std::tuple{
        ApiJson::field("code", &ResetPasswordApiRequest::code),
        ApiJson::field("password", &ResetPasswordApiRequest::password),
        ApiJson::field("passwordConfirmation", &ResetPasswordApiRequest::passwordConfirmation),
    };
    [[nodiscard]] OrderedJsonObject toJson() const { return ApiJson::toJson(*this); }
};

// Trades a refresh token for the pair in RefreshTokenApiResponse.
struct RefreshTokenApiRequest {
    QString refreshToken;
    static constexpr auto kJson = std::tuple{
        ApiJson::field("refreshToken", &RefreshTokenApiRequest::refreshToken),
    };
    [[nodiscard]] OrderedJsonObject toJson() const { return ApiJson::toJson(*this); }
};

// Carries a refresh token as well as a jwt, and fromJson() requires both.
struct RefreshTokenApiResponse {
    QString jwt;
    QString refreshToken;
    static RefreshTokenApiResponse fromJson(const QJsonValue &json);
};
