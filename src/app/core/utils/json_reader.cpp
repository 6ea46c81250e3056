// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/utils/json_reader.h"

#include "core/utils/json_parser_utils.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

// Reads typed fields from a JSON object and reports a mismatch as a JsonFormatError that names the
// record and, for a field, its name. parse and from build a reader once they know they hold an
// object. The require methods fetch through required, which rejects a missing or null field, and
// then check the type. The opt methods ask hasValue first and return nothing for a missing or null
// field, then hand over to their require counterpart, so a present value of the wrong type still
// throws.
JsonReader JsonReader::parse(const QByteArray &text, const QString &record)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // Tested before the object check, so broken text is reported with the parser's reason and not
    // as a wrong type.
    if (error.error != QJsonParseError::NoError)
        throw JsonFormatError(QStringLiteral("%1: malformed JSON (%2)").arg(record, error.errorString()).toStdString());
    if (!doc.isObject())
        throw JsonFormatError(QStringLiteral("%1: expected a JSON object").arg(record).toStdString());
    return JsonReader(doc.object(), record);
}

JsonReader JsonReader::from(const QJsonValue &value, const QString &record)
{
    if (!value.isObject())
        throw JsonFormatError(QStringLiteral("%1: expected a JSON object").arg(record).toStdString());
    return JsonReader(value.toObject(), record);
}

// Must not return: callers go on as if the check had passed, and requireDateTime has no value to
// return after it.
void JsonReader::fail(const QString &field, const QString &problem) const
{
    throw JsonFormatError(QStringLiteral("%1: field \"%2\" %3").arg(m_record, field, problem).toStdString());
}

bool JsonReader::hasValue(const QString &field) const
{
    // A missing key reads as undefined, which is distinct from an explicit null; both count as no
    // value here.
    const QJsonValue v = m_object.value(field);
    return !v.isUndefined() && !v.isNull();
}

QJsonValue JsonReader::required(const QString &field) const
{
    // Missing and null fail alike but with different texts, so the message tells which one the
    // sender produced.
    const QJsonValue v = m_object.value(field);
    if (v.isUndefined())
        fail(field, QStringLiteral("is missing"));
    if (v.isNull())
        fail(field, QStringLiteral("is null"));
    return v;
}

bool JsonReader::isInteger(const QJsonValue &v)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // 5.0 counts as an integer, 5.5 does not. The bound is 2 to the power 53, up to which a double
    // holds each whole number exactly; it also keeps the cast in requireInt within range.
    return std::isfinite(d) && std::floor(d) == d && std::fabs(d) <= 9007199254740992.0;
}

QString JsonReader::requireString(const QString &field) const
{
    const QJsonValue v = required(field);
    if (!v.isString())
        fail(field, QStringLiteral("must be a string"));
    return v.toString();
}

qint64 JsonReader::requireInt(const QString &field) const
{
    const QJsonValue v = required(field);
    // No conversion from text: the string "5" is refused.
    if (!isInteger(v))
        fail(field, QStringLiteral("must be an integer"));
    return static_cast<qint64>(v.toDouble());
}

double JsonReader::requireDouble(const QString &field) const
{
    const QJsonValue v = required(field);
    if (!v.isDouble())
        fail(field, QStringLiteral("must be a number"));
    return v.toDouble();
}

bool JsonReader::requireBool(const QString &field) const
{
    const QJsonValue v = required(field);
    if (!v.isBool())
        fail(field, QStringLiteral("must be a boolean"));
    return v.toBool();
}

QJsonObject JsonReader::requireObject(const QString &field) const
{
    const QJsonValue v = required(field);
    if (!v.isObject())
        fail(field, QStringLiteral("must be an object"));
    return v.toObject();
}

QJsonArray JsonReader::requireArray(const QString &field) const
{
    const QJsonValue v = required(field);
    if (!v.isArray())
        fail(field, QStringLiteral("must be an array"));
    return v.toArray();
}

JsonReader JsonReader::requireReader(const QString &field) const
{
    // Extends the record name, so an error inside field "b" of record "a" is reported under "a.b".
    return JsonReader(requireObject(field), m_record + QLatin1Char('.') + field);
}

QDateTime JsonReader::requireDateTime(const QString &field, int *extraMicros) const
{
    // Kept outside the try, so a missing field or a non-string keeps its own message.
    const QString text = requireString(field);
    try {
        return JsonParserUtils::fromJsonDateTime(text, extraMicros);
    } catch (const std::invalid_argument &) {
        fail(field, QStringLiteral("must be an ISO-8601 date-time"));
    }
}

std::optional<QString> JsonReader::optString(const QString &field) const
{
    // An empty string is a value and is returned as such, not as nothing.
    if (!hasValue(field))
        return std::nullopt;
    return requireString(field);
}

std::optional<qint64> JsonReader::optInt(const QString &field) const
{
    if (!hasValue(field))
        return std::nullopt;
    return requireInt(field);
}

std::optional<double> JsonReader::optDouble(const QString &field) const
{
    if (!hasValue(field))
        return std::nullopt;
    return requireDouble(field);
}

std::optional<bool> JsonReader::optBool(const QString &field) const
{
    // A present false gives a filled optional, so test for a value before reading the flag.
    if (!hasValue(field))
        return std::nullopt;
    return requireBool(field);
}

std::optional<QJsonObject> JsonReader::optObject(const QString &field) const
{
    if (!hasValue(field))
        return std::nullopt;
    return requireObject(field);
}

std::optional<QJsonArray> JsonReader::optArray(const QString &field) const
{
    // An empty array is returned as a value, distinct from an absent one.
    if (!hasValue(field))
        return std::nullopt;
    return requireArray(field);
}

std::optional<QDateTime> JsonReader::optDateTime(const QString &field, int *extraMicros) const
{
    // `extraMicros` is not written on this path, so the caller must set it beforehand.
    if (!hasValue(field))
        return std::nullopt;
    return requireDateTime(field, extraMicros);
}
