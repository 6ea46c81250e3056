#include "models/api/auth_api_models.h"

#include "core/utils/json_reader.h"

OrderedJsonObject AuthApiRequest::toJson() const
{
    OrderedJsonObject o;
    o.insert(QStringLiteral("identifier"), identifier);
    o.insert(QStringLiteral("password"), password);
    return o;
}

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

OrderedJsonObject RegisterApiRequest::toJson() const
{
    OrderedJsonObject o;
    o.insert(QStringLiteral("username"), username);
    o.insert(QStringLiteral("email"), email);
    o.insert(QStringLiteral("password"), password);
    o.insert(QStringLiteral("company_name"), companyName);
    o.insert(QStringLiteral("country"), country);
    return o;
}

OrderedJsonObject SendPasswordResetApiRequest::toJson() const
{
    OrderedJsonObject o;
    o.insert(QStringLiteral("email"), email);
    return o;
}

OrderedJsonObject ResetPasswordApiRequest::toJson() const
{
    OrderedJsonObject o;
    o.insert(QStringLiteral("code"), code);
    o.insert(QStringLiteral("password"), password);
    o.insert(QStringLiteral("passwordConfirmation"), passwordConfirmation);
    return o;
}

OrderedJsonObject RefreshTokenApiRequest::toJson() const
{
    OrderedJsonObject o;
    o.insert(QStringLiteral("refreshToken"), refreshToken);
    return o;
}

RefreshTokenApiResponse RefreshTokenApiResponse::fromJson(const QJsonValue &json)
{
    const JsonReader r = JsonReader::from(json, QStringLiteral("RefreshTokenApiResponse"));
    return {r.requireString(QStringLiteral("jwt")), r.requireString(QStringLiteral("refreshToken"))};
}
