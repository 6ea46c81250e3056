// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/tables.h"

namespace {

// Reported for a field that is present but null in a column that may not be null, on updates as
// well as inserts.
const QString kNotNullable = QStringLiteral(
    "This column is not nullable and doesn't have a default value. Null fields thus can't be inserted.");
// Reported for an absent field that an insert has to supply. On an update the same absence is
// accepted, because toColumns() just leaves the column out.
const QString kRequired = QStringLiteral("This value was required, but isn't present");

template <typename T>
QString sqlTypeOf()
{
    // Role and FileScope are stored as text. Whatever is not listed falls through to INTEGER: in
    // the present lists qint64, bool and QDateTime, whose default is a count of seconds. A new C++
    // type stored as text has to be added here, or its column is declared INTEGER.
    if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, Role> || std::is_same_v<T, FileScope>)
        return QStringLiteral("TEXT");
    else
        return QStringLiteral("INTEGER");
}

// Reads one field of a record. A NULL and a column missing from the row are treated alike: a
// nullable field becomes std::nullopt, a non-null one throws DataMappingError with the key in its
// message.
template <typename T, bool Nullable>
FieldType<T, Nullable> mapField(const SqlRow &row, const QString &prefix, const QString &column)
{
    // With prefix "remote" and column "name" the key is "remote.name"; without a prefix it is
    // "name". A joined query has to alias its columns in this form, or names shared by several
    // tables, such as id, could not be told apart.
    const QString key = prefix.isEmpty() ? column : prefix + QLatin1Char('.') + column;
    const SqlValue *value = row.find(key);
    if (!value || isSqlNull(*value)) {
        // Chosen at compile time, so the nullopt return is not compiled for a field that is not
        // nullable.
        if constexpr (Nullable)
            return std::nullopt;
        else
            throw DataMappingError("The non-null field " + key.toStdString() + " is NULL or missing in the row");
    }
    return SqlCodec::decode<T>(*value, key);
}

// Has to build the same key as mapField(), or mapIfPresent() would judge other columns than the
// ones map() reads. A column missing from the row counts as null.
bool columnIsNull(const SqlRow &row, const QString &prefix, const QString &column)
{
    const SqlValue *value = row.find(prefix.isEmpty() ? column : prefix + QLatin1Char('.') + column);
    return !value || isSqlNull(*value);
}

// The name "FileData" with the parts "id: 1" and "path: a" gives FileData(id: 1, path: a). Records
// and partial records share this form.
QString partialText(const QString &name, const QStringList &parts)
{
    return name + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Keeps "not set" apart from "set to null": an absent field prints as Value.absent(), while a
// present one is wrapped in Value(...) whatever it holds.
template <typename T>
QString partialField(const Value<T> &v)
{
    if (!v.present())
        return QStringLiteral("Value.absent()");
    return QStringLiteral("Value(") + SqlCodec::text(v.value()) + QLatin1Char(')');
}

/// The marks of a row inserted from the backend, on tables that keep them.
template <typename C>
void stampServerInsert(C &c, const QDateTime &now)
{
    // The test looks for all four fields at compile time. The link tables and sync_status lack
    // them and pass through unchanged; without the test this template would not compile for those
    // companions.
    if constexpr (requires { c.createdAtLocal, c.updatedAtLocal, c.isDeleted, c.toExport; }) {
        c.createdAtLocal = now;
        c.updatedAtLocal = now;
        // A deletion mark that came with the record is kept. An absent or null one becomes false,
        // because is_deleted is NOT NULL and a present null would be refused.
        if (!c.isDeleted.present() || c.isDeleted.isNull())
            c.isDeleted = false;
        // Unlike isDeleted, this overwrites whatever was copied, so a row taken from the backend
        // is stored with the flag off.
        c.toExport = false;
    }
}

} // namespace

// For is_deleted the text after the name is INTEGER NOT NULL DEFAULT 0 CHECK ("is_deleted" IN (0,
// 1)). For id it is INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT; SQLite accepts AUTOINCREMENT on an
// INTEGER primary key alone, so the type name matters there.
QString ColumnDef::definition() const
{
    QString out = quoted() + QLatin1Char(' ') + sqlType + (nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL"));
    // The default is inserted as raw SQL: a string brings its own quotes and an expression its own
    // parentheses, which SQLite requires and ORV_NOW_DEFAULT includes.
    if (!defaultSql.isEmpty())
        out += QStringLiteral(" DEFAULT ") + defaultSql;
    if (!constraint.isEmpty())
        out += QLatin1Char(' ') + constraint;
    return out;
}

// A composite key wins over the autoincrement column: memory_remote_relation gives memory and
// remote, user gives id. A table with neither yields an empty list.
QStringList TableDescriptor::primaryKey() const
{
    if (!m_compositeKey.isEmpty())
        return m_compositeKey;
    for (const ColumnDef *c : m_columns)
        if (c->autoIncrement)
            return {c->name};
    return {};
}

QString TableDescriptor::createStatement() const
{
    QStringList defs;
    for (const ColumnDef *c : m_columns)
        defs << c->definition();
    QString out = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quotedTableName() + QStringLiteral(" (")
        + defs.join(QStringLiteral(", "));
    // Two key columns need a table constraint, since SQLite refuses PRIMARY KEY on more than one
    // column definition. Tables keyed by id already carry the key in their column, so nothing may
    // be added for them here.
    if (!m_compositeKey.isEmpty()) {
        QStringList keys;
        for (const QString &k : m_compositeKey)
            keys << QLatin1Char('"') + k + QLatin1Char('"');
        out += QStringLiteral(", PRIMARY KEY (") + keys.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return out + QStringLiteral(");");
}

// The qualified form adds an alias to each column, so that same-named columns of joined tables can
// reach the row under different keys. The plain form suits a query on one table. Both keep the
// order of the column list.
QString TableDescriptor::selectList(bool qualified) const
{
    QStringList parts;
    for (const ColumnDef *c : m_columns) {
        if (qualified)
            parts << c->qualified() + QStringLiteral(" AS \"") + c->alias() + QLatin1Char('"');
        else
            parts << c->quoted();
    }
    return parts.join(QStringLiteral(", "));
}

// Compares addresses, not names: a copy of a column, or the column of the same name in another
// table, is not owned. Callers have to pass the descriptor's own member.
bool TableDescriptor::owns(const ColumnDef &column) const
{
    for (const ColumnDef *c : m_columns)
        if (c == &column)
            return true;
    return false;
}

// ---- generated definitions -------------------------------------------------

#define ORV_INIT_COLUMN(fieldName, col, T, nul, def, cons, ai, req, chk)                                     \
    fieldName = ColumnDef{QString::fromLatin1(kTableName), QStringLiteral(col), QStringLiteral(#fieldName), \
                          sqlTypeOf<T>(), nul, QStringLiteral(def), QStringLiteral(cons), ai, req, chk};    \
    addColumn(&fieldName);

// T and nul select the mapField() instance, so changing the nullable flag in a column list also
// changes whether a NULL in the row throws.
#define ORV_MAP_FIELD(fieldName, col, T, nul, def, cons, ai, req, chk)                                       \
    record.fieldName = mapField<T, nul>(row, prefix, QStringLiteral(col));

// One value that is not null turns allNull false for good, and the && then skips the remaining
// lookups.
#define ORV_ALL_NULL(fieldName, col, T, nul, def, cons, ai, req, chk)                                        \
    allNull = allNull && columnIsNull(row, prefix, QStringLiteral(col));

#define ORV_RECORD_TEXT(fieldName, col, T, nul, def, cons, ai, req, chk)                                     \
    parts << QStringLiteral(#fieldName ": ") + SqlCodec::text(fieldName);

// Mixes the fields into the seed in list order. The seed starts from the table name, so records of
// two tables with equal values begin from different input.
#define ORV_RECORD_HASH(fieldName, col, T, nul, def, cons, ai, req, chk)                                     \
    SqlCodec::hashCombine(seed, SqlCodec::hashOf(fieldName));

#define ORV_PARTIAL_TEXT(fieldName, col, T, nul, def, cons, ai, req, chk)                                    \
    parts << QStringLiteral(#fieldName ": ") + partialField(fieldName);
#define ORV_PARTIAL_EXTRA_TEXT(fieldName, Companion)                                                         \
    parts << QStringLiteral(#fieldName ": ") + partialField(fieldName);

// An absent field is left out, so an update does not touch its column and an insert lets the
// default apply. A field that is present with null is still emitted, which is how a nullable
// column can be set back to NULL.
#define ORV_TO_COLUMN(fieldName, col, T, nul, def, cons, ai, req, chk)                                       \
    if (fieldName.present())                                                                                 \
        out.emplace_back(QStringLiteral(col), SqlCodec::encode(fieldName.value()));

// The position advances for absent fields too, so a bit stands for the column's place in the list.
// A UserCompanion with just username (place 9) and email (place 13) gives 512 + 8192 = 8704. The
// mask has room for 64 columns; a longer list would shift past its width.
#define ORV_PRESENT_BIT(fieldName, col, T, nul, def, cons, ai, req, chk)                                     \
    if (fieldName.present())                                                                                 \
        columns |= quint64(1) << position;                                                                   \
    ++position;

// Uses the same test and order as ORV_PRESENT_BIT, so the n-th value added belongs to the n-th set
// bit, counted from the lowest. With username and email present, username is pushed first. Values
// are appended, and what `out` already holds stays in front of them.
#define ORV_APPEND_VALUE(fieldName, col, T, nul, def, cons, ai, req, chk)                                    \
    if (fieldName.present())                                                                                 \
        out.push_back(SqlCodec::encode(fieldName.value()));

// Leaves the autoincrement id absent, so the database assigns a local one. The link tables have no
// such column and are copied whole. A field absent in the source stays absent in the copy.
#define ORV_COPY_FROM_SERVER(fieldName, col, T, nul, def, cons, ai, req, chk)                                \
    if constexpr (!(ai))                                                                                     \
        c.fieldName = record.fieldName;
// A present field is tested for null whatever isInserting says; an absent one fails just when it
// is required and the row is being inserted. For remote, a null counter passes and a null name
// fails, while an absent name fails on insert and passes on update. Columns with the check flag
// off produce no failure at all.
#define ORV_CHECK_FIELD(fieldName, col, T, nul, def, cons, ai, req, chk)                                     \
    if constexpr (chk) {                                                                                     \
        if (companion.fieldName.present()) {                                                                 \
            if (companion.fieldName.isNull() && !(nul))                                                      \
                failures.append({QStringLiteral(#fieldName), kNotNullable});                                 \
        } else if ((req) && isInserting) {                                                                   \
            failures.append({QStringLiteral(#fieldName), kRequired});                                        \
        }                                                                                                    \
    }

// mapIfPresent() serves outer joins: when all of the table's columns are null or missing it
// returns nullopt, but a single value is enough to call map(), which then throws if a non-null
// column is empty. validateIntegrity() gathers all failures instead of stopping at the first, and
// checkIntegrity() turns them into one exception with a line for each. The constructor registers
// the addresses of its own column members, which is what owns() compares against.
#define ORV_DEFINE_TABLE(Desc, Record, Companion, tbl, acc, COLUMNS, EXTRA, PK)                              \
    Desc::Desc()                                                                                             \
        : TableDescriptor(QStringLiteral(tbl), PK())                                                           \
    {                                                                                                        \
        COLUMNS(ORV_INIT_COLUMN)                                                                             \
    }                                                                                                        \
    Record Desc::map(const SqlRow &row, const QString &prefix)                                               \
    {                                                                                                        \
        Record record;                                                                                       \
        COLUMNS(ORV_MAP_FIELD)                                                                               \
        return record;                                                                                       \
    }                                                                                                        \
    std::optional<Record> Desc::mapIfPresent(const SqlRow &row, const QString &prefix)                       \
    {                                                                                                        \
        bool allNull = true;                                                                                 \
        COLUMNS(ORV_ALL_NULL)                                                                                \
        if (allNull)                                                                                         \
            return std::nullopt;                                                                             \
        return map(row, prefix);                                                                             \
    }                                                                                                        \
    QList<IntegrityFailure> Desc::validateIntegrity(const Companion &companion, bool isInserting) const     \
    {                                                                                                        \
        QList<IntegrityFailure> failures;                                                                    \
        COLUMNS(ORV_CHECK_FIELD)                                                                             \
        return failures;                                                                                     \
    }                                                                                                        \
    void Desc::checkIntegrity(const Companion &companion, bool isInserting) const                            \
    {                                                                                                        \
        const QList<IntegrityFailure> failures = validateIntegrity(companion, isInserting);                  \
        if (failures.isEmpty())                                                                              \
            return;                                                                                          \
        QString message = QStringLiteral("Sorry, ") + companion.toString()                                   \
            + QStringLiteral(" cannot be used for that because: \n");                                        \
        for (const IntegrityFailure &f : failures)                                                           \
            message += QStringLiteral("• ") + f.field + QStringLiteral(": ") + f.text + QLatin1Char('\n');   \
        throw InvalidDataException(message);                                                                 \
    }                                                                                                        \
    QString Record::toString() const                                                                         \
    {                                                                                                        \
        QStringList parts;                                                                                   \
        COLUMNS(ORV_RECORD_TEXT)                                                                             \
        return partialText(QStringLiteral(#Record), parts);                                                  \
    }                                                                                                        \
    std::size_t Record::hash() const                                                                         \
    {                                                                                                        \
        std::size_t seed = qHash(QStringLiteral(tbl));                                                       \
        COLUMNS(ORV_RECORD_HASH)                                                                             \
        return seed;                                                                                         \
    }                                                                                                        \
    ColumnValues Companion::toColumns() const                                                                \
    {                                                                                                        \
        ColumnValues out;                                                                                    \
        COLUMNS(ORV_TO_COLUMN)                                                                               \
        return out;                                                                                          \
    }                                                                                                        \
    quint64 Companion::presentColumns() const                                                                \
    {                                                                                                        \
        quint64 columns = 0;                                                                                 \
        int position = 0;                                                                                    \
        COLUMNS(ORV_PRESENT_BIT)                                                                             \
        return columns;                                                                                      \
    }                                                                                                        \
    void Companion::appendValues(std::vector<SqlValue> &out) const                                           \
    {                                                                                                        \
        COLUMNS(ORV_APPEND_VALUE)                                                                            \
    }                                                                                                        \
    Companion Companion::fromServer(const Companion &record, const QDateTime &now)                           \
    {                                                                                                        \
        Companion c;                                                                                         \
        COLUMNS(ORV_COPY_FROM_SERVER)                                                                        \
        stampServerInsert(c, now);                                                                           \
        return c;                                                                                            \
    }                                                                                                        \
    QString Companion::toString() const                                                                      \
    {                                                                                                        \
        QStringList parts;                                                                                   \
        COLUMNS(ORV_PARTIAL_TEXT)                                                                            \
        EXTRA(ORV_PARTIAL_EXTRA_TEXT, Companion)                                                             \
        return partialText(QStringLiteral(#Companion), parts);                                               \
    }

// Expands the definitions once per table, so a column added to a list in table_columns.h reaches
// the DDL, mapping, text, hash and integrity check without an edit here. A column of a new C++
// type also needs SqlCodec to handle it and sqlTypeOf() to give the right storage type.
ORV_TABLES(ORV_DEFINE_TABLE)
