// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/sql_value.h"
#include "core/database/table_columns.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

/// One column of a table: the handle by which queries name a column (never
/// by runtime text), and what the DDL and the integrity check need to know.
struct ColumnDef {
    QString table;
    QString name;
    QString field;
    QString sqlType;
    bool nullable = false;
    QString defaultSql;
    QString constraint;
    bool autoIncrement = false;
    bool requiredOnInsert = false;
    bool checked = true;

    /// "column"
    [[nodiscard]] QString quoted() const { return QLatin1Char('"') + name + QLatin1Char('"'); }
    /// "table"."column"
    [[nodiscard]] QString qualified() const
    {
        return QLatin1Char('"') + table + QStringLiteral("\".\"") + name + QLatin1Char('"');
    }
    /// The result-column key of a joined read: table.column
    [[nodiscard]] QString alias() const { return table + QLatin1Char('.') + name; }
    /// The column's definition inside CREATE TABLE.
    [[nodiscard]] QString definition() const;
};

/// A column that failed the integrity check, with its failure text.
struct IntegrityFailure {
    QString field;
    QString text;
    bool operator==(const IntegrityFailure &) const = default;
};

/// Raised before any SQL when a partial record fails the integrity check.
class InvalidDataException : public std::runtime_error {
public:
    explicit InvalidDataException(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    [[nodiscard]] const QString &message() const { return m_message; }
    /// "InvalidDataException: <message>"
    [[nodiscard]] QString toString() const { return QStringLiteral("InvalidDataException: ") + m_message; }

private:
    QString m_message;
};

/// What every table descriptor offers: its name, its columns in order, its
/// key and its CREATE TABLE statement.
class TableDescriptor {
public:
    TableDescriptor(QString tableName, QStringList compositeKey)
        : m_tableName(std::move(tableName))
        , m_compositeKey(std::move(compositeKey))
    {
    }
    virtual ~TableDescriptor() = default;
    TableDescriptor(const TableDescriptor &) = delete;
    TableDescriptor &operator=(const TableDescriptor &) = delete;

    [[nodiscard]] const QString &tableName() const { return m_tableName; }
    /// "table"
    [[nodiscard]] QString quotedTableName() const { return QLatin1Char('"') + m_tableName + QLatin1Char('"'); }
    [[nodiscard]] const std::vector<const ColumnDef *> &columns() const { return m_columns; }
    /// The names of the key columns.
    [[nodiscard]] QStringList primaryKey() const;
    /// CREATE TABLE IF NOT EXISTS ... of the current schema.
    [[nodiscard]] QString createStatement() const;
    /// "t"."c1" AS "t.c1", ... for joined reads; or "c1", "c2" for single-table reads.
    [[nodiscard]] QString selectList(bool qualified) const;
    [[nodiscard]] bool owns(const ColumnDef &column) const;

protected:
    void addColumn(const ColumnDef *column) { m_columns.push_back(column); }

private:
    QString m_tableName;
    QStringList m_compositeKey;
    std::vector<const ColumnDef *> m_columns;
};

template <typename T, bool Nullable>
using FieldType = std::conditional_t<Nullable, std::optional<T>, T>;

/// The column values of a write, in column order.
using ColumnValues = std::vector<std::pair<QString, SqlValue>>;

// ---- generated records and partial records --------------------------------

#define ORV_RECORD_FIELD(field, col, T, nul, def, cons, ai, req, chk) FieldType<T, nul> field{};
#define ORV_COMPANION_FIELD(field, col, T, nul, def, cons, ai, req, chk) Value<T> field{};
#define ORV_COLUMN_MEMBER(field, col, T, nul, def, cons, ai, req, chk) ColumnDef field;
#define ORV_COMPANION_EXTRA_FIELD(fieldName, Companion)                                                      \
    Value<qint64> fieldName{};                                                                               \
    /** Both ids present, the row number absent. */                                                         \
    static Companion insert(qint64 first, qint64 second)                                                     \
    {                                                                                                        \
        return Companion{first, second};                                                                     \
    }

#define ORV_DECLARE_RECORDS(Desc, Record, Companion, tbl, acc, COLUMNS, EXTRA, PK)                           \
    /** One row of tbl. */                                                                                   \
    struct Record {                                                                                          \
        COLUMNS(ORV_RECORD_FIELD)                                                                            \
        bool operator==(const Record &) const = default;                                                     \
        /** Record(field: value, ...) */                                                                     \
        [[nodiscard]] QString toString() const;                                                              \
        [[nodiscard]] std::size_t hash() const;                                                              \
    };                                                                                                       \
    inline size_t qHash(const Record &r, size_t seed = 0) { return r.hash() ^ seed; }                        \
    /** What an insert or update of tbl takes: each field absent or present. */                             \
    struct Companion {                                                                                       \
        COLUMNS(ORV_COMPANION_FIELD)                                                                         \
        EXTRA(ORV_COMPANION_EXTRA_FIELD, Companion)                                                          \
        bool operator==(const Companion &) const = default;                                                  \
        /** The present fields as column name and stored value, in column order. */                         \
        [[nodiscard]] ColumnValues toColumns() const;                                                        \
        /** The present fields as a set of column positions (bit i: the i-th column). */                    \
        [[nodiscard]] quint64 presentColumns() const;                                                        \
        /** The present fields' stored values appended to `out`, in column order (no names). */             \
        void appendValues(std::vector<SqlValue> &out) const;                                                 \
        /** A copy with `change` applied; an absent value given makes the field absent. */                  \
        [[nodiscard]] Companion copyWith(const std::function<void(Companion &)> &change) const               \
        {                                                                                                    \
            Companion copy(*this);                                                                           \
            change(copy);                                                                                    \
            return copy;                                                                                     \
        }                                                                                                    \
        [[nodiscard]] QString toString() const;                                                              \
        /** What an insert of `record`, received from the backend, writes: every field the record carries  \
            but the id, both local times `now`, not deleted unless the record says so, no upload mark. */     \
        [[nodiscard]] static Companion fromServer(const Companion &record, const QDateTime &now);              \
    };

#define ORV_DECLARE_DESCRIPTOR(Desc, Record, Companion, tbl, acc, COLUMNS, EXTRA, PK)                        \
    /** Descriptor of tbl: column handles, row mapping and integrity check. */                              \
    class Desc : public TableDescriptor {                                                                    \
    public:                                                                                                  \
        using RecordType = Record;                                                                           \
        using CompanionType = Companion;                                                                     \
        static constexpr const char *kTableName = tbl;                                                       \
        Desc();                                                                                              \
        COLUMNS(ORV_COLUMN_MEMBER)                                                                           \
        /** The record of a row; keys are prefix.column when a prefix is given. Throws on bad data. */     \
        static Record map(const SqlRow &row, const QString &prefix = {});                                    \
        /** None when every column of this table is NULL or missing (a left join without match). */        \
        static std::optional<Record> mapIfPresent(const SqlRow &row, const QString &prefix);                 \
        /** The failing columns with their texts; empty when the partial record is acceptable. */           \
        QList<IntegrityFailure> validateIntegrity(const Companion &companion, bool isInserting = false) const; \
        /** Throws InvalidDataException when validateIntegrity finds anything. */                           \
        void checkIntegrity(const Companion &companion, bool isInserting) const;                             \
    };

#define ORV_DECLARE_TABLE(...) ORV_DECLARE_RECORDS(__VA_ARGS__) ORV_DECLARE_DESCRIPTOR(__VA_ARGS__)

ORV_TABLES(ORV_DECLARE_TABLE)

#define ORV_DECLARE_STD_HASH(Desc, Record, Companion, tbl, acc, COLUMNS, EXTRA, PK)                          \
    template <>                                                                                              \
    struct std::hash<Record> {                                                                               \
        std::size_t operator()(const Record &r) const noexcept { return r.hash(); }                          \
    };
ORV_TABLES(ORV_DECLARE_STD_HASH)
