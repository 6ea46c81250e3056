// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

/// One raw SQLite value as it crosses between the worker and the callers:
/// NULL, integer, real, text or blob.
using SqlValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

inline bool isSqlNull(const SqlValue &v) { return std::holds_alternative<std::monostate>(v); }

/// Raised when a result row cannot become a record (a NULL in a non-null
/// field, a missing column, an unknown enum name, a value of the wrong kind).
class DataMappingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One row of a result, read by result-column name.
class SqlRow {
public:
    SqlRow(const QHash<QString, int> *index, const std::vector<SqlValue> *values)
        : m_index(index)
        , m_values(values)
    {
    }
    /// The value under `key`, or nullptr when the row has no such column.
    [[nodiscard]] const SqlValue *find(const QString &key) const
    {
        const auto it = m_index->constFind(key);
        if (it == m_index->constEnd())
            return nullptr;
        return &(*m_values)[static_cast<std::size_t>(it.value())];
    }

private:
    const QHash<QString, int> *m_index;
    const std::vector<SqlValue> *m_values;
};

/// What the worker hands back for one statement: the raw rows with their
/// column names, and for writes the changed-row count and the new row id.
struct SqlResult {
    QStringList columns;
    std::shared_ptr<QHash<QString, int>> index = std::make_shared<QHash<QString, int>>();
    std::vector<std::vector<SqlValue>> rows;
    qint64 lastInsertRowId = 0;
    qint64 changes = 0;

    [[nodiscard]] std::size_t size() const { return rows.size(); }
    [[nodiscard]] bool empty() const { return rows.empty(); }
    [[nodiscard]] SqlRow row(std::size_t i) const { return SqlRow(index.get(), &rows.at(i)); }

    /// Builds a result by hand (tests, and the worker).
    void setColumns(QStringList names)
    {
        columns = std::move(names);
        index->clear();
        for (int i = 0; i < columns.size(); ++i)
            index->insert(columns.at(i), i);
    }
};

/// A field of a partial record: absent (the write leaves the column alone),
/// present with a value, or present with null (the write stores NULL).
template <typename T>
class Value {
public:
    Value() = default;
    Value(std::nullopt_t)
        : m_present(true)
    {
    }
    Value(const std::optional<T> &value)
        : m_present(true)
        , m_value(value)
    {
    }
    template <typename U>
        requires(std::is_constructible_v<T, U &&> && !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t>
                 && !std::is_same_v<std::remove_cvref_t<U>, Value<T>>
                 && !std::is_same_v<std::remove_cvref_t<U>, std::optional<T>>)
    Value(U &&value)
        : m_present(true)
        , m_value(T(std::forward<U>(value)))
    {
    }

    static Value absent() { return Value(); }
    static Value null() { return Value(std::nullopt); }
    /// Absent when `value` is none, present with it otherwise.
    static Value absentIfNull(const std::optional<T> &value) { return value ? Value(*value) : Value(); }

    [[nodiscard]] bool present() const { return m_present; }
    [[nodiscard]] bool isNull() const { return m_present && !m_value.has_value(); }
    /// The carried value (none when absent or null).
    [[nodiscard]] const std::optional<T> &value() const { return m_value; }

    bool operator==(const Value &other) const = default;

private:
    bool m_present = false;
    std::optional<T> m_value;
};

/// Storage encodings shared by every table: date-times as whole unix
/// seconds, booleans as 0/1, Role and FileScope by name.
namespace SqlCodec {

inline SqlValue encode(qint64 v) { return v; }
inline SqlValue encode(int v) { return static_cast<qint64>(v); }
inline SqlValue encode(bool v) { return static_cast<qint64>(v ? 1 : 0); }
inline SqlValue encode(const QString &v) { return v; }
inline SqlValue encode(const QDateTime &v) { return static_cast<qint64>(v.toSecsSinceEpoch()); }
inline SqlValue encode(Role v) { return Enums::name(v); }
inline SqlValue encode(FileScope v) { return Enums::name(v); }
template <typename T>
SqlValue encode(const std::optional<T> &v)
{
    return v ? encode(*v) : SqlValue{};
}

template <typename T>
T decode(const SqlValue &v, const QString &key);

template <>
inline qint64 decode<qint64>(const SqlValue &v, const QString &key)
{
    if (const auto *i = std::get_if<qint64>(&v))
        return *i;
    if (const auto *d = std::get_if<double>(&v))
        return static_cast<qint64>(*d);
    if (const auto *s = std::get_if<QString>(&v)) {
        bool ok = false;
        const qint64 n = s->toLongLong(&ok);
        if (ok)
            return n;
    }
    throw DataMappingError("The column " + key.toStdString() + " does not hold an integer");
}
template <>
inline bool decode<bool>(const SqlValue &v, const QString &key)
{
    return decode<qint64>(v, key) != 0;
}
template <>
inline QString decode<QString>(const SqlValue &v, const QString &key)
{
    if (const auto *s = std::get_if<QString>(&v))
        return *s;
    if (const auto *i = std::get_if<qint64>(&v))
        return QString::number(*i);
    if (const auto *d = std::get_if<double>(&v))
        return QString::number(*d);
    if (const auto *b = std::get_if<QByteArray>(&v))
        return QString::fromUtf8(*b);
    throw DataMappingError("The column " + key.toStdString() + " does not hold a text");
}
template <>
inline QDateTime decode<QDateTime>(const SqlValue &v, const QString &key)
{
    return QDateTime::fromSecsSinceEpoch(decode<qint64>(v, key));
}
/// An enum stored by its name; `typeName` names it in the error.
template <typename E>
E decodeEnumName(const SqlValue &v, const QString &key, const char *typeName)
{
    const QString text = decode<QString>(v, key);
    if (const auto value = Enums::fromName<E>(text))
        return *value;
    throw std::invalid_argument(std::string("Unknown ") + typeName + " name \"" + text.toStdString() + "\" in "
                                + key.toStdString());
}
template <>
inline Role decode<Role>(const SqlValue &v, const QString &key)
{
    return decodeEnumName<Role>(v, key, "Role");
}
template <>
inline FileScope decode<FileScope>(const SqlValue &v, const QString &key)
{
    return decodeEnumName<FileScope>(v, key, "FileScope");
}

/// Text form of a record's value: decimal integers, plain texts, true/false,
/// "Role.x", local "yyyy-MM-dd HH:mm:ss.zzz", and null.
inline QString text(qint64 v) { return QString::number(v); }
inline QString text(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString text(const QString &v) { return v; }
inline QString text(const QDateTime &v) { return v.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")); }
inline QString text(Role v) { return Enums::toString(v); }
inline QString text(FileScope v) { return Enums::toString(v); }
template <typename T>
QString text(const std::optional<T> &v)
{
    return v ? text(*v) : QStringLiteral("null");
}
/// A partial field: "absent", or "value" / "null" when present.
template <typename T>
QString text(const Value<T> &v)
{
    return v.present() ? text(v.value()) : QStringLiteral("absent");
}

inline std::size_t hashOf(qint64 v) { return std::hash<qint64>{}(v); }
inline std::size_t hashOf(bool v) { return v ? 1231 : 1237; }
inline std::size_t hashOf(const QString &v) { return qHash(v); }
inline std::size_t hashOf(const QDateTime &v) { return std::hash<qint64>{}(v.toMSecsSinceEpoch()); }
inline std::size_t hashOf(Role v) { return static_cast<std::size_t>(v) + 11; }
inline std::size_t hashOf(FileScope v) { return static_cast<std::size_t>(v) + 13; }
template <typename T>
std::size_t hashOf(const std::optional<T> &v)
{
    return v ? hashOf(*v) : 0x9e3779b9u;
}
inline void hashCombine(std::size_t &seed, std::size_t h) { seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

} // namespace SqlCodec

/// The bound values of a statement. (Used instead of braced lists, which
/// g++ 12 mishandles inside coroutines.)
template <typename... Args>
std::vector<SqlValue> sqlParams(Args &&...args)
{
    std::vector<SqlValue> values;
    values.reserve(sizeof...(Args));
    (values.emplace_back(std::forward<Args>(args)), ...);
    return values;
}
