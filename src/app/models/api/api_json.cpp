// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/api/api_json.h"

#include <cmath>
#include <limits>

namespace ApiJson {

namespace {

// Shared by integer() and intArray(), which pass in the label to name in an error: a key, or an
// element such as "codes[2]". It relies on fail() throwing, since the lines after each check
// assume the check passed.
qint64 toInteger(const JsonReader &r, const QString &field, const QJsonValue &v)
{
    if (!v.isDouble())
        r.fail(field, QStringLiteral("must be a number"));
    const double d = v.toDouble();
    // 2^63 and beyond do not fit; the bound itself is exactly representable.
    constexpr double bound = 9223372036854775808.0;
    // The limits are uneven because -2^63 is a valid qint64 while 2^63 is one past the largest.
    // This test must come before the casts below, since converting a double that does not fit is
    // undefined behaviour.
    if (!std::isfinite(d) || d >= bound || d < -bound)
        r.fail(field, QStringLiteral("is out of range"));
    // Truncation goes toward zero, so 2.7 gives 2 and -2.7 gives -2. A whole number is read again
    // through toInteger() because a double cannot hold every large integer: 9007199254740993 would
    // come back as 9007199254740992.
    const double whole = std::trunc(d);
    // Integral literals keep their exact 64-bit value; others lose the fraction.
    return whole == d ? v.toInteger(static_cast<qint64>(d)) : static_cast<qint64>(whole);
}

} // namespace

qint64 integer(const JsonReader &r, const QString &field)
{
    const QJsonValue v = r.object().value(field);
    // value() returns Undefined for an absent key, which is distinct from a JSON null. Testing
    // both here gives each its own message instead of "must be a number".
    if (v.isUndefined())
        r.fail(field, QStringLiteral("is missing"));
    if (v.isNull())
        r.fail(field, QStringLiteral("is null"));
    return toInteger(r, field, v);
}

std::optional<qint64> optInteger(const JsonReader &r, const QString &field)
{
    // Only an absent value gives nullopt. Once hasValue() accepts the field, integer() applies its
    // full checks, so a mistyped value still fails.
    if (!r.hasValue(field))
        return std::nullopt;
    return integer(r, field);
}

int int32(const JsonReader &r, const QString &field)
{
    const qint64 v = integer(r, field);
    // The comparison is made in 64 bits, before narrowing, so 2147483648 is refused instead of
    // wrapping to a negative int.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        r.fail(field, QStringLiteral("is out of range"));
    return static_cast<int>(v);
}

UtcDateTime date(const JsonReader &r, const QString &field)
{
    // QDateTime resolves only to milliseconds, so the finer part comes back through this out
    // parameter and is joined to the time in UtcDateTime.
    int micros = 0;
    const QDateTime dt = r.requireDateTime(field, &micros);
    return UtcDateTime(dt, micros);
}

QStringList stringArray(const JsonReader &r, const QString &field)
{
    const QJsonArray array = r.requireArray(field);
    QStringList out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        // toString() would turn a non-string into an empty string without any error, so the type
        // is tested first. The index in the label points to the bad element.
        if (!array.at(i).isString())
            r.fail(QStringLiteral("%1[%2]").arg(field).arg(i), QStringLiteral("must be a string"));
        out.append(array.at(i).toString());
    }
    return out;
}

QList<int> intArray(const JsonReader &r, const QString &field)
{
    const QJsonArray array = r.requireArray(field);
    QList<int> out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString where = QStringLiteral("%1[%2]").arg(field).arg(i);
        // Elements have no key of their own, so int32() cannot look them up. The conversion and
        // the int range check are therefore done here on the value itself.
        const qint64 v = toInteger(r, where, array.at(i));
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            r.fail(where, QStringLiteral("is out of range"));
        out.append(static_cast<int>(v));
    }
    return out;
}

// The position in `accepted` is the result, so callers depend on the order of their list. A
// missing or null key and an unknown text both throw std::invalid_argument, with different
// messages.
int enumIndex(const JsonReader &r, const QString &field, const QStringList &accepted)
{
    const QString list = accepted.join(QStringLiteral(", "));
    const QJsonValue v = r.object().value(field);
    if (v.isUndefined() || v.isNull()) {
        throw std::invalid_argument(QStringLiteral("%1: field \"%2\" is missing; accepted values: %3")
                                        .arg(r.record(), field, list)
                                        .toStdString());
    }
    // A value that is not a string gets -1 as well, so it shares the failure branch with unknown
    // texts. The match is case-sensitive: "File" does not match "file".
    const qsizetype index = v.isString() ? accepted.indexOf(v.toString()) : -1;
    if (index < 0) {
        const QString shown = v.isString() ? v.toString() : QStringLiteral("(not a text)");
        throw std::invalid_argument(QStringLiteral("%1: field \"%2\" has the invalid value \"%3\"; accepted values: %4")
                                        .arg(r.record(), field, shown, list)
                                        .toStdString());
    }
    return static_cast<int>(index);
}

Role role(const JsonReader &r, const QString &field)
{
    // enumIndex() throws on anything else, so a result other than 0 can only be 1, "technician". A
    // third accepted text would need its own branch, or it would be read as technician.
    return enumIndex(r, field, {QStringLiteral("administrator"), QStringLiteral("technician")}) == 0
        ? Role::administrator
        : Role::technician;
}

DataType dataType(const JsonReader &r, const QString &field)
{
    return enumIndex(r, field, {QStringLiteral("word"), QStringLiteral("byte")}) == 0 ? DataType::word
                                                                                         : DataType::byte;
}

RemoteType remoteType(const JsonReader &r, const QString &field)
{
    return enumIndex(r, field, {QStringLiteral("virtual"), QStringLiteral("physical")}) == 0
        ? RemoteType::virtualRemote
        : RemoteType::physical;
}

FileSystemEntryType fileSystemEntryType(const JsonReader &r, const QString &field)
{
    return enumIndex(r, field, {QStringLiteral("file"), QStringLiteral("directory")}) == 0
        ? FileSystemEntryType::file
        : FileSystemEntryType::directory;
}

// The reverse of role(), so the texts here must stay equal to the ones accepted there.
QString roleValue(Role role)
{
    return role == Role::administrator ? QStringLiteral("administrator") : QStringLiteral("technician");
}

// Must use the same texts as fileSystemEntryType(), or a written value could not be read back.
QString fileSystemEntryTypeValue(FileSystemEntryType type)
{
    return type == FileSystemEntryType::file ? QStringLiteral("file") : QStringLiteral("directory");
}

} // namespace ApiJson
