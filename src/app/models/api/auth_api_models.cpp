// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/api/auth_api_models.h"

#include "core/utils/json_reader.h"

// The values are given in the order the struct declares its members. The user is read by its own
// record, and only "properties" may be absent.
AuthApiResponse AuthApiResponse::fromJson(const QJsonValue &json)
{
    const JsonReader r = JsonReader::from(json, QStringLiteral("AuthApiResponse"));
    return AuthApiResponse{
        r.requireString(QStringLiteral("jwt")),
        r.requireString(QStringLiteral("refreshToken")),
        UserApiDTO::fromJson(r.requireObject(QStringLiteral("user"))),
        r.optObject(QStringLiteral("properties")),
    };
}

// Both tokens are required, so an answer with just a new jwt fails instead of leaving an empty
// refresh token.
RefreshTokenApiResponse RefreshTokenApiResponse::fromJson(const QJsonValue &json)
{
    const JsonReader r = JsonReader::from(json, QStringLiteral("RefreshTokenApiResponse"));
    return {r.requireString(QStringLiteral("jwt")), r.requireString(QStringLiteral("refreshToken"))};
}
