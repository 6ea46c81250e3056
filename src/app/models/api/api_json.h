// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "core/utils/json_reader.h"
#include "core/utils/ordered_json.h"
#include "models/common/utc_date_time.h"

#include <QJsonArray>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

/// Reading and writing helpers shared by the REST records. Reading is strict:
/// a missing, null or mistyped required key throws JsonFormatError naming the
/// record and the key, an enum text outside its values throws
/// std::invalid_argument listing the accepted texts. A failing nested record
/// fails its parent, with the path to the failing key in the message.
namespace ApiJson {

/// A JSON number taken as an integer, any fraction dropped.
qint64 integer(const JsonReader &r, const QString &field);
std::optional<qint64> optInteger(const JsonReader &r, const QString &field);
/// As integer(), and it must fit in an int.
int int32(const JsonReader &r, const QString &field);

UtcDateTime date(const JsonReader &r, const QString &field);

QStringList stringArray(const JsonReader &r, const QString &field);
QList<int> intArray(const JsonReader &r, const QString &field);

/// An enum given by one of `accepted` texts: the index of the text matched.
int enumIndex(const JsonReader &r, const QString &field, const QStringList &accepted);
Role role(const JsonReader &r, const QString &field);
DataType dataType(const JsonReader &r, const QString &field);
RemoteType remoteType(const JsonReader &r, const QString &field);
FileSystemEntryType fileSystemEntryType(const JsonReader &r, const QString &field);

QString roleValue(Role role);
QString fileSystemEntryTypeValue(FileSystemEntryType type);

/// Runs `read`, and prefixes any read error with `context` (keeping its kind).
template <typename F>
auto withContext(const QString &context, F &&read) -> decltype(read())
{
    try {
        return read();
    } catch (const JsonFormatError &e) {
        throw JsonFormatError(context.toStdString() + " > " + e.what());
    } catch (const std::invalid_argument &e) {
        throw std::invalid_argument(context.toStdString() + " > " + e.what());
    }
}

template <typename T>
T object(const JsonReader &r, const QString &field)
{
    const QJsonObject json = r.requireObject(field);
    return withContext(r.record() + QLatin1Char('.') + field, [&] { return T::fromJson(json); });
}

template <typename T>
std::optional<T> optObject(const JsonReader &r, const QString &field)
{
    if (!r.hasValue(field))
        return std::nullopt;
    return object<T>(r, field);
}

/// Every element of `array` must be an object, read with `read`; order kept.
template <typename T>
std::vector<T> readObjects(const QJsonArray &array, const QString &context,
                           const std::function<T(const QJsonObject &)> &read)
{
    std::vector<T> items;
    items.reserve(static_cast<std::size_t>(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString where = QStringLiteral("%1[%2]").arg(context).arg(i);
        if (!array.at(i).isObject())
            throw JsonFormatError(where.toStdString() + ": expected a JSON object");
        const QJsonObject json = array.at(i).toObject();
        items.push_back(withContext(where, [&] { return read(json); }));
    }
    return items;
}

template <typename T>
std::vector<T> objectArray(const JsonReader &r, const QString &field)
{
    return readObjects<T>(r.requireArray(field), r.record() + QLatin1Char('.') + field,
                          [](const QJsonObject &json) { return T::fromJson(json); });
}

template <typename T>
std::optional<std::vector<T>> optObjectArray(const JsonReader &r, const QString &field)
{
    if (!r.hasValue(field))
        return std::nullopt;
    return objectArray<T>(r, field);
}

/// Writes each record with its own toJson().
template <typename T>
OrderedJsonArray toJsonArray(const std::vector<T> &items)
{
    OrderedJsonArray array;
    for (const T &item : items)
        array.append(item.toJson());
    return array;
}

template <typename T>
void insertOptionalArray(OrderedJsonObject &json, const QString &key, const std::optional<std::vector<T>> &items)
{
    if (items)
        json.insert(key, toJsonArray(*items));
    else
        json.insert(key, QJsonValue(QJsonValue::Null));
}

template <typename T>
std::vector<const T *> pointers(const auto &items)
{
    std::vector<const T *> out;
    out.reserve(items.size());
    for (const auto &item : items)
        out.push_back(&item);
    return out;
}

} // namespace ApiJson
