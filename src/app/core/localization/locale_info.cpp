#include "core/localization/locale_info.h"

#include "core/utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

LocaleInfo LocaleInfo::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("LocaleInfo"));
    LocaleInfo info;
    info.code = reader.optString(QStringLiteral("code")).value_or(QString());
    info.name = reader.optString(QStringLiteral("name")).value_or(QString());
    info.isDefault = reader.optBool(QStringLiteral("isDefault")).value_or(false);
    return info;
}

OrderedJsonObject LocaleInfo::toJson() const
{
    OrderedJsonObject o;
    o.insert(QStringLiteral("code"), code);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("isDefault"), isDefault);
    return o;
}

bool LocaleInfo::isValidCode(const QString &code)
{
    // Anchored on the whole text: "$" alone would accept a final newline.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})*")));
    return pattern.match(code).hasMatch();
}

LocaleInfoList LocaleInfos::fromStoredText(const QByteArray &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        throw JsonFormatError("SUPPORTED_LOCALES is not a JSON array");
    LocaleInfoList list;
    for (const QJsonValue &element : doc.array()) {
        if (!element.isObject())
            throw JsonFormatError("SUPPORTED_LOCALES: an element is not an object");
        LocaleInfo info = LocaleInfo::fromJson(element.toObject());
        if (LocaleInfo::isValidCode(info.code))
            list.append(std::move(info));
    }
    return list;
}
