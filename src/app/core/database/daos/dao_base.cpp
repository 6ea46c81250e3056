// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/daos/dao_base.h"

// Builds the SQL text and bound values that the data access objects run, and the work that stores
// many rows at once. Column names go into the text and values into the parameters, in the same
// order, and a cache can spare building the text again for rows with the same columns. InsertBatch
// groups rows by the columns they set, while upsertWork decides for each record whether to insert,
// update or leave a row. Both give back a function that owns its data and does its writing later,
// on the connection it is handed.
QString DaoBase::newestFirst(const TableDescriptor &table)
{
    const QString t = table.quotedTableName();
    return QStringLiteral(" ORDER BY CASE WHEN %1.\"updated_at_server\" IS NULL THEN %1.\"updated_at_local\" ELSE "
                          "%1.\"updated_at_server\" END DESC")
        .arg(t);
}

QString DaoBase::pageClause(int page)
{
    if (page == -1)
        return {};
    // Pages count from 0: with ten rows a page, page 2 gives LIMIT 10 OFFSET 20. The cast comes
    // before the multiplication, so a large page number does not overflow int.
    return QStringLiteral(" LIMIT %1 OFFSET %2").arg(kPageSize).arg(static_cast<qint64>(page) * kPageSize);
}

// Puts a backslash before %, _ and the backslash itself: 50%_a becomes 50\%\_a and is matched
// literally. This works only in a LIKE that names the escape character, which anyContains adds
// with kLikeEscape.
QString DaoBase::escapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += ch;
    }
    return out;
}

QString DaoBase::containsText(const QString &term)
{
    return QLatin1Char('%') + escapeLike(term) + QLatin1Char('%');
}

QString DaoBase::anyContains(const QStringList &qualifiedColumns)
{
    QStringList matches;
    for (const QString &column : qualifiedColumns)
        matches << column + QStringLiteral(" LIKE ?") + kLikeEscape;
    // AND binds tighter than OR, so without the parentheses a match on a later column would get
    // past the conditions joined before it.
    return QLatin1Char('(') + matches.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString DaoBase::placeholders(std::size_t count)
{
    QStringList marks;
    for (std::size_t i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

std::optional<QVariant> DaoBase::filterValue(const QVariantMap &filters, const QString &key)
{
    const auto it = filters.constFind(key);
    // An invalid or null value counts as no filter, just like a missing key.
    if (it == filters.constEnd() || !it->isValid() || it->isNull())
        return std::nullopt;
    return *it;
}

qint64 DaoBase::requireId(const Value<qint64> &id, const char *what)
{
    // Absent and null are both refused, so the value can be dereferenced below.
    if (!id.present() || id.isNull())
        throw DaoError(std::string(what) + ": the record carries no id");
    return *id.value();
}

// Moves the values into the statement and gives the names in the same order, so each ? meets its
// own value. The entries themselves stay in values, so their count can still be used afterwards. A
// cached text is reused only when the names agree in number and order; table, verb and kind of
// statement are not compared, so a cache must serve just one combination of them.
QStringList DaoBase::takeColumns(ColumnValues &values, SqlStatement &statement, const StatementCache *cache)
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(values.size()));
    for (auto &[name, value] : values) {
        names << name;
        statement.params.push_back(std::move(value));
    }
    if (cache && !cache->sql.isEmpty() && cache->names == names)
        statement.sql = cache->sql;
    return names;
}

SqlStatement DaoBase::insertStatement(const TableDescriptor &table, ColumnValues values, const QString &verb,
                                      StatementCache *cache)
{
    SqlStatement statement;
    statement.params.reserve(values.size());
    QStringList names = takeColumns(values, statement, cache);
    if (!statement.sql.isEmpty())
        return statement;
    const QString head = verb + QStringLiteral(" INTO ") + table.quotedTableName();
    // An empty column list is not valid in SQLite, so a row that sets nothing takes the column
    // defaults this way.
    if (names.isEmpty()) {
        statement.sql = head + QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList quoted;
        quoted.reserve(names.size());
        for (const QString &name : std::as_const(names))
            quoted << QLatin1Char('"') + name + QLatin1Char('"');
        statement.sql = head + QStringLiteral(" (") + quoted.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
            + placeholders(values.size()) + QLatin1Char(')');
    }
    if (cache) {
        cache->names = std::move(names);
        cache->sql = statement.sql;
    }
    return statement;
}

// The text ends in a ? for the id, which params does not hold yet: the caller must append it last,
// as upsertWork does. Without values the text stays empty, the sign that there is nothing to
// write.
SqlStatement DaoBase::updateStatement(const TableDescriptor &table, ColumnValues values, StatementCache *cache)
{
    SqlStatement statement;
    if (values.empty())
        return statement;
    statement.params.reserve(values.size() + 1);
    QStringList names = takeColumns(values, statement, cache);
    if (!statement.sql.isEmpty())
        return statement;
    QStringList sets;
    sets.reserve(names.size());
    for (const QString &name : std::as_const(names))
        sets << QLatin1Char('"') + name + QStringLiteral("\" = ?");
    statement.sql = QStringLiteral("UPDATE ") + table.quotedTableName() + QStringLiteral(" SET ")
        + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE \"id\" = ?");
    if (cache) {
        cache->names = std::move(names);
        cache->sql = statement.sql;
    }
    return statement;
}

DaoBase::InsertBatch::InsertBatch(const TableDescriptor &table, QString verb, std::size_t expectedRows)
    : m_table(table)
    , m_verb(std::move(verb))
    , m_expectedRows(expectedRows)
{
}

// Opens a run, a group of rows that set the same columns and so share one INSERT text. Bit i of
// columns stands for column i of the table, so 5 picks the first and the third; 64 bits allow for
// 64 columns at most.
void DaoBase::InsertBatch::startRun(quint64 columns)
{
    // The previous run is complete only now, so its rows are counted here. With 10 rows expected
    // and 4 in earlier runs, the new run reserves room for 6.
    if (!m_runs.empty())
        m_added += m_runs.back().rows;
    m_columns = columns;
    Run run;
    QStringList quoted;
    const std::vector<const ColumnDef *> &all = m_table.columns();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (columns & (quint64(1) << i))
            quoted << all[i]->quoted();
    }
    run.width = static_cast<std::size_t>(quoted.size());
    const QString head = m_verb + QStringLiteral(" INTO ") + m_table.quotedTableName();
    run.sql = quoted.isEmpty() ? head + QStringLiteral(" DEFAULT VALUES")
                               : head + QStringLiteral(" (") + quoted.join(QStringLiteral(", "))
            + QStringLiteral(") VALUES (") + placeholders(run.width) + QLatin1Char(')');
    // Room for the rest of the batch, assuming it carries the same columns.
    run.values.reserve(run.width * (m_expectedRows > m_added ? m_expectedRows - m_added : 1));
    m_runs.push_back(std::move(run));
}

// Moves the runs out, so the batch is spent after this call. The runs are written in the order
// they were started, all adding to one list of ids.
std::function<std::vector<qint64>(DbConnection &)> DaoBase::InsertBatch::work() &&
{
    return [runs = std::move(m_runs), rows = m_expectedRows](DbConnection &connection) {
        std::vector<qint64> ids;
        ids.reserve(rows);
        for (const Run &run : runs)
            connection.insertRows(run.sql, run.values.data(), run.width, run.rows, ids);
        return ids;
    };
}

// The table and key go into the query as given, so they must arrive quoted. Each plan yields one
// result, in the order of the plans, so callers can match the two by position.
std::function<std::vector<StoredFromServer>(DbConnection &)>
DaoBase::upsertWork(std::vector<UpsertPlan> plans, QString table, QString key, bool keepLocalChanges)
{
    return [plans = std::move(plans), table = std::move(table), key = std::move(key),
            keepLocalChanges](DbConnection &connection) {
        struct Row {
            qint64 id;
            bool waitsForUpload;
        };
        // The key has no index: one pass over the table instead of one per
        // record. The first row of a key is the one a lookup would find.
        QHash<QString, Row> rows;
        const SqlResult existing = connection.query(QStringLiteral("SELECT \"id\", \"to_export\", ") + key
                                                    + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ")
                                                    + key + QStringLiteral(" IS NOT NULL ORDER BY \"id\""));
        rows.reserve(static_cast<qsizetype>(existing.size()));
        for (const auto &row : existing.rows) {
            const QString value = SqlCodec::decode<QString>(row[2], key);
            // Rows arrive by rising id and later ones are ignored: if ids 3 and 8 share a key,
            // only 3 is ever updated.
            if (!rows.contains(value))
                rows.insert(value, Row{SqlCodec::decode<qint64>(row[0], QStringLiteral("id")),
                                       SqlCodec::decode<bool>(row[1], QStringLiteral("to_export"))});
        }
        std::vector<StoredFromServer> stored;
        stored.reserve(plans.size());
        for (const UpsertPlan &plan : plans) {
            // A plan without a key matches no row and is always inserted.
            const auto found = plan.key ? rows.constFind(*plan.key) : rows.constEnd();
            if (found == rows.constEnd()) {
                const qint64 id = connection.write(plan.insert.sql, plan.insert.params).lastInsertRowId;
                // Remembered so that a second plan with the same key updates this row instead of
                // inserting another. The false lets that update through even with
                // keepLocalChanges.
                if (plan.key)
                    rows.insert(*plan.key, Row{id, false});
                stored.push_back({id, StoredFromServer::Write::Inserted});
                continue;
            }
            // Writing here would overwrite a change that has not been uploaded yet, so the row
            // stays as it is and the result says so.
            if (keepLocalChanges && found->waitsForUpload) {
                stored.push_back({found->id, StoredFromServer::Write::KeptLocalChange});
                continue;
            }
            // With no columns to set there is nothing to run, yet the row is still reported as
            // Updated with its id.
            if (!plan.update.sql.isEmpty()) {
                std::vector<SqlValue> params = plan.update.params;
                // Added to a copy, since the plans are const here, and last, to meet the ? of the
                // WHERE that updateStatement writes.
                params.emplace_back(found->id);
                connection.write(plan.update.sql, params);
            }
            stored.push_back({found->id, StoredFromServer::Write::Updated});
        }
        return stored;
    };
}
