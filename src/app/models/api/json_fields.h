// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/api/api_json.h"
#include "models/common/field_record.h"

#include <QJsonObject>

#include <concepts>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

// The JSON form of a REST record is declared once, as a table of its fields:
// each entry names the JSON key and the member of the record's field struct,
// and the member's type decides how it is read and written. The record's
// reader and writer both walk the table in order, so the keys of a written
// record keep the table's order and a record with several bad keys reports
// the first one.
namespace ApiJson {

/// One field of a record: its JSON key and its member in the field struct.
template <typename Owner, typename T>
struct Field {
    const char *key;
    T Owner::*member;
};

template <typename Owner, typename T>
constexpr Field<Owner, T> field(const char *key, T Owner::*member)
{
    return {key, member};
}

/// The four fields every backend record carries: server id, server document
/// id and the backend's two times. A record's field struct derives from it and
/// places their keys in its table: "id" and "documentId" first (kIds), the
/// times (kTimes) where the record has them.
struct ServerFields {
    qint64 id = 0;
    QString documentId;
    UtcDateTime createdAt;
    UtcDateTime updatedAt;

    static constexpr auto kIds =
        std::tuple{field("id", &ServerFields::id), field("documentId", &ServerFields::documentId)};
    static constexpr auto kTimes =
        std::tuple{field("createdAt", &ServerFields::createdAt), field("updatedAt", &ServerFields::updatedAt)};
};

/// A nested record: written with its toJson(), read (where it is read)
/// with T::fromJson.
template <typename T>
concept Record = requires(const T &record) {
    { record.toJson() } -> std::same_as<OrderedJsonObject>;
};

/// How a value of type T is read and written. Required keys fail on a
/// missing, null or mistyped value (JsonFormatError naming record and key).
template <typename T>
struct JsonValue;

template <>
struct JsonValue<qint64> {
    static qint64 read(const JsonReader &r, const QString &key) { return integer(r, key); }
    static void write(OrderedJsonObject &json, const QString &key, qint64 value) { json.insert(key, value); }
};

template <>
struct JsonValue<bool> {
    static bool read(const JsonReader &r, const QString &key) { return r.requireBool(key); }
    static void write(OrderedJsonObject &json, const QString &key, bool value) { json.insert(key, value); }
};

template <>
struct JsonValue<QString> {
    static QString read(const JsonReader &r, const QString &key) { return r.requireString(key); }
    static void write(OrderedJsonObject &json, const QString &key, const QString &value) { json.insert(key, value); }
};

/// A text that may be null or missing; written as null when absent.
template <>
struct JsonValue<std::optional<QString>> {
    static std::optional<QString> read(const JsonReader &r, const QString &key) { return r.optString(key); }
    static void write(OrderedJsonObject &json, const QString &key, const std::optional<QString> &value)
    {
        json.insertOptional(key, value);
    }
};

template <>
struct JsonValue<UtcDateTime> {
    static UtcDateTime read(const JsonReader &r, const QString &key) { return date(r, key); }
    static void write(OrderedJsonObject &json, const QString &key, const UtcDateTime &value)
    {
        json.insert(key, value.toJson());
    }
};

template <>
struct JsonValue<std::optional<qint64>> {
    static std::optional<qint64> read(const JsonReader &r, const QString &key) { return optInteger(r, key); }
    static void write(OrderedJsonObject &json, const QString &key, const std::optional<qint64> &value)
    {
        json.insertOptional(key, value);
    }
};

template <>
struct JsonValue<int> {
    static int read(const JsonReader &r, const QString &key) { return int32(r, key); }
    static void write(OrderedJsonObject &json, const QString &key, int value) { json.insert(key, value); }
};

template <>
struct JsonValue<DataType> {
    static DataType read(const JsonReader &r, const QString &key) { return dataType(r, key); }
    static void write(OrderedJsonObject &json, const QString &key, DataType value)
    {
        json.insert(key, Enums::dataTypeValue(value));
    }
};

/// A list of numbers taken as ints.
template <>
struct JsonValue<QList<int>> {
    static QList<int> read(const JsonReader &r, const QString &key) { return intArray(r, key); }
    static void write(OrderedJsonObject &json, const QString &key, const QList<int> &value)
    {
        OrderedJsonArray array;
        for (int item : value)
            array.append(QJsonValue(item));
        json.insert(key, array);
    }
};

template <>
struct JsonValue<FileSystemEntryType> {
    static FileSystemEntryType read(const JsonReader &r, const QString &key) { return fileSystemEntryType(r, key); }
    static void write(OrderedJsonObject &json, const QString &key, FileSystemEntryType value)
    {
        json.insert(key, fileSystemEntryTypeValue(value));
    }
};

template <>
struct JsonValue<Role> {
    static Role read(const JsonReader &r, const QString &key) { return role(r, key); }
    static void write(OrderedJsonObject &json, const QString &key, Role value) { json.insert(key, roleValue(value)); }
};

/// "virtual" or "physical", as the remote table stores it.
template <>
struct JsonValue<RemoteType> {
    static RemoteType read(const JsonReader &r, const QString &key) { return remoteType(r, key); }
    static void write(OrderedJsonObject &json, const QString &key, RemoteType value);
};

/// A nested record; the path to a failing key is kept in the message.
template <Record T>
struct JsonValue<T> {
    static T read(const JsonReader &r, const QString &key) { return object<T>(r, key); }
    static void write(OrderedJsonObject &json, const QString &key, const T &value) { json.insert(key, value.toJson()); }
};

/// A nested record that may be null or missing; written as null when absent.
template <Record T>
struct JsonValue<std::optional<T>> {
    static std::optional<T> read(const JsonReader &r, const QString &key) { return optObject<T>(r, key); }
    static void write(OrderedJsonObject &json, const QString &key, const std::optional<T> &value)
    {
        if (value)
            json.insert(key, value->toJson());
        else
            json.insert(key, QJsonValue(QJsonValue::Null));
    }
};

template <Record T>
struct JsonValue<std::vector<T>> {
    static std::vector<T> read(const JsonReader &r, const QString &key) { return objectArray<T>(r, key); }
    static void write(OrderedJsonObject &json, const QString &key, const std::vector<T> &value)
    {
        json.insert(key, toJsonArray(value));
    }
};

/// A list that may be null or missing (none), written as null when absent.
template <Record T>
struct JsonValue<std::optional<std::vector<T>>> {
    static std::optional<std::vector<T>> read(const JsonReader &r, const QString &key)
    {
        return optObjectArray<T>(r, key);
    }
    static void write(OrderedJsonObject &json, const QString &key, const std::optional<std::vector<T>> &value)
    {
        insertOptionalArray(json, key, value);
    }
};

template <typename Member>
using JsonValueOf = JsonValue<std::remove_cvref_t<Member>>;

/// The field struct read from `json` by the table, key after key; errors
/// name `record`.
template <typename Fields, typename Table>
Fields readFields(const QJsonObject &json, const QString &record, const Table &table)
{
    const JsonReader r(json, record);
    Fields out{};
    std::apply(
        [&](const auto &...f) {
            ((out.*f.member = JsonValueOf<decltype(out.*f.member)>::read(r, QString::fromLatin1(f.key))), ...);
        },
        table);
    return out;
}

/// The field struct written by the table, keys in table order.
template <typename Fields, typename Table>
OrderedJsonObject writeFields(const Fields &in, const Table &table)
{
    OrderedJsonObject json;
    std::apply(
        [&](const auto &...f) {
            (JsonValueOf<decltype(in.*f.member)>::write(json, QString::fromLatin1(f.key), in.*f.member), ...);
        },
        table);
    return json;
}

/// The JSON of a plain struct that carries its own table as `T::kJson`
/// (request bodies and small answer parts).
template <typename T>
OrderedJsonObject toJson(const T &record)
{
    return writeFields(record, T::kJson);
}
template <typename T>
T fromJson(const QJsonObject &json)
{
    return readFields<T>(json, QString::fromLatin1(T::kName), T::kJson);
}

/// The base of a REST record declared by a field struct and a table:
/// `Derived::kName` (the record's name in error texts) and `Derived::kJson`
/// (the table over `FieldsT`) give its reader and writer; its accessors are
/// its fields' (RecordAccessors).
template <typename Derived, typename FieldsT>
class ApiRecord : public RecordAccessors<FieldsT> {
public:
    using Fields = FieldsT;
    using RecordAccessors<FieldsT>::RecordAccessors;

    static Derived fromJson(const QJsonObject &json)
    {
        return Derived(readFields<Fields>(json, QString::fromLatin1(Derived::kName), Derived::kJson));
    }
    [[nodiscard]] OrderedJsonObject toJson() const { return writeFields(this->m_f, Derived::kJson); }
};

} // namespace ApiJson
