// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/localization/locale_info.h"

#include "core/utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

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
    // A language of 2-3 ASCII letters, then any number of "-" and 2-8 ASCII
    // letters or digits; nothing before or after (no final newline either).
    // Checked by hand: a regular expression would load and compile the
    // pattern engine while the program starts.
    const auto letter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    const auto alnum = [&](QChar c) { return letter(c) || (c >= u'0' && c <= u'9'); };
    const QStringList parts = code.split(u'-');
    const QString &language = parts.constFirst();
    if (language.size() < 2 || language.size() > 3 || !std::all_of(language.cbegin(), language.cend(), letter))
        return false;
    return std::all_of(parts.cbegin() + 1, parts.cend(), [&](const QString &part) {
        return part.size() >= 2 && part.size() <= 8 && std::all_of(part.cbegin(), part.cend(), alnum);
    });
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
