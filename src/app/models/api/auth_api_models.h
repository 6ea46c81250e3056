#pragma once

#include "core/utils/ordered_json.h"
#include "models/api/dto/user_api_dto.h"

#include <QJsonObject>
#include <QString>

#include <optional>

/// Sign-in with e-mail (identifier) and password.
struct AuthApiRequest {
    QString identifier;
    QString password;
    [[nodiscard]] OrderedJsonObject toJson() const;
};

/// The sign-in answer.
struct AuthApiResponse {
    QString jwt;
    QString refreshToken;
    UserApiDTO user;
    std::optional<QJsonObject> properties;
    /// Throws JsonFormatError when a required key is missing or mistyped.
    static AuthApiResponse fromJson(const QJsonValue &json);
};

struct RegisterApiRequest {
    QString username;
    QString email;
    QString password;
    QString companyName;
    QString country;
    [[nodiscard]] OrderedJsonObject toJson() const;
};

struct SendPasswordResetApiRequest {
    QString email;
    [[nodiscard]] OrderedJsonObject toJson() const;
};

struct ResetPasswordApiRequest {
    QString code;
    QString password;
    QString passwordConfirmation;
    [[nodiscard]] OrderedJsonObject toJson() const;
};

struct RefreshTokenApiRequest {
    QString refreshToken;
    [[nodiscard]] OrderedJsonObject toJson() const;
};

struct RefreshTokenApiResponse {
    QString jwt;
    QString refreshToken;
    static RefreshTokenApiResponse fromJson(const QJsonValue &json);
};
