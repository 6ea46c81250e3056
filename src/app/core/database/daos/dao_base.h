// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"

#include <QCoro/QCoroTask>
#include <QVariantMap>

#include <optional>
#include <stdexcept>
#include <vector>

/// Raised by a data access object when a read or a write cannot give the
/// result its caller asked for (several rows for one, no row after an update,
/// a record without the id that designates its row).
class DaoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What storing one record received from the backend did to its table.
struct StoredFromServer {
    enum class Write { Inserted, Updated, KeptLocalChange };
    qint64 id = 0;
    Write write = Write::Inserted;
    bool operator==(const StoredFromServer &) const = default;
};

/// Statement helpers shared by the nine data access objects. Every value is
/// bound; table and column names come from the descriptors only.
class DaoBase {
public:
    explicit DaoBase(AppDatabase &db)
        : m_db(db)
    {
    }
    virtual ~DaoBase() = default;
    DaoBase(const DaoBase &) = delete;
    DaoBase &operator=(const DaoBase &) = delete;

    /// Rows of a page: ten, -1 for all.
    static constexpr int kPageSize = 10;

protected:
    QCoro::Task<SqlResult> run(QString sql, std::vector<SqlValue> params, Tx *tx)
    {
        return m_db.execute(std::move(sql), std::move(params), tx);
    }

    /// INSERT (or `verb`, e.g. "INSERT OR IGNORE") of the present fields,
    /// after the integrity check; gives the new row id.
    template <typename Table>
    QCoro::Task<qint64> insertRow(const Table &table, typename Table::CompanionType companion, Tx *tx,
                                  QString verb = QStringLiteral("INSERT"))
    {
        table.checkIntegrity(companion, true);
        SqlStatement statement = insertStatement(table, companion.toColumns(), verb);
        const SqlResult result = co_await run(std::move(statement.sql), std::move(statement.params), tx);
        co_return result.lastInsertRowId;
    }

    /// The inserts of many rows as one batch job of the worker (one hand-over
    /// and one resume for all of them): all rows or, on a failure, none.
    /// Every row passes the integrity check before any SQL. Gives the new ids
    /// in order. Not a coroutine: the rows are queued when it is called.
    template <typename Table>
    QCoro::Task<std::vector<qint64>> insertRows(const Table &table,
                                                const std::vector<typename Table::CompanionType> &companions, Tx *tx,
                                                const QString &verb = QStringLiteral("INSERT"))
    {
        InsertBatch batch(table, verb, companions.size());
        for (const auto &companion : companions) {
            table.checkIntegrity(companion, true);
            batch.add(companion);
        }
        return m_db.runOnWorker<std::vector<qint64>>(std::move(batch).work(), tx);
    }

    /// The rows of a batch insert, composed on the calling thread: the values
    /// only, row after row, and one statement text for each run of rows that
    /// carry the same columns (the column order is fixed once per run, not
    /// per row). On the worker each run's statement is prepared once and each
    /// row is bound in place from the values.
    class InsertBatch {
    public:
        InsertBatch(const TableDescriptor &table, QString verb, std::size_t expectedRows);
        /// Appends the present fields of `companion` (checked by the caller).
        template <typename Companion>
        void add(const Companion &companion)
        {
            const quint64 columns = companion.presentColumns();
            if (m_runs.empty() || columns != m_columns)
                startRun(columns);
            companion.appendValues(m_runs.back().values);
            ++m_runs.back().rows;
        }
        /// The job that runs the inserts; gives the new ids in order.
        std::function<std::vector<qint64>(DbConnection &)> work() &&;

    private:
        struct Run {
            QString sql;
            std::size_t width = 0;
            std::size_t rows = 0;
            std::vector<SqlValue> values;
        };
        void startRun(quint64 columns);

        const TableDescriptor &m_table;
        QString m_verb;
        std::size_t m_expectedRows;
        std::size_t m_added = 0;
        quint64 m_columns = 0;
        std::vector<Run> m_runs;
    };

    /// The text of the last statement composed for a run of rows, reused
    /// while the rows carry the same columns.
    struct StatementCache {
        QStringList names;
        QString sql;
    };
    /// Moves `values` into the parameters of `statement` and gives their
    /// column names; the statement's text is taken from `cache` when it was
    /// composed for the same names (otherwise it is left empty).
    static QStringList takeColumns(ColumnValues &values, SqlStatement &statement, const StatementCache *cache);
    /// INSERT (or `verb`) of `values`.
    static SqlStatement insertStatement(const TableDescriptor &table, ColumnValues values, const QString &verb,
                                        StatementCache *cache = nullptr);

    template <typename R>
    QCoro::Task<R> runOnWorker(std::function<R(DbConnection &)> work, Tx *tx)
    {
        return m_db.runOnWorker<R>(std::move(work), tx);
    }

    /// UPDATE of the present fields WHERE `where`, after the integrity check;
    /// gives the number of changed rows (0 when nothing is carried).
    template <typename Table>
    QCoro::Task<qint64> updateRows(const Table &table, typename Table::CompanionType companion, QString where,
                                   std::vector<SqlValue> whereParams, Tx *tx)
    {
        table.checkIntegrity(companion, false);
        const ColumnValues values = companion.toColumns();
        if (values.empty())
            co_return 0;
        QStringList sets;
        std::vector<SqlValue> params;
        for (const auto &[name, value] : values) {
            sets << QLatin1Char('"') + name + QStringLiteral("\" = ?");
            params.push_back(value);
        }
        for (SqlValue &v : whereParams)
            params.push_back(std::move(v));
        const SqlResult result = co_await run(QStringLiteral("UPDATE ") + table.quotedTableName() + QStringLiteral(" SET ")
                                                  + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where,
                                              std::move(params), tx);
        co_return result.changes;
    }

    /// UPDATE of the present fields of the row with id `id`.
    template <typename Table>
    QCoro::Task<qint64> updateById(const Table &table, typename Table::CompanionType companion, qint64 id, Tx *tx)
    {
        auto update = updateRows(table, std::move(companion), table.id.quoted() + QStringLiteral(" = ?"), sqlParams(id), tx);
        co_return co_await std::move(update);
    }

    template <typename Table>
    static std::vector<typename Table::RecordType> mapAll(const SqlResult &result)
    {
        std::vector<typename Table::RecordType> out;
        out.reserve(result.size());
        for (std::size_t i = 0; i < result.size(); ++i)
            out.push_back(Table::map(result.row(i)));
        return out;
    }

    /// One record of upsertFromServer, composed before the batch runs.
    struct UpsertPlan {
        std::optional<QString> key;
        SqlStatement insert;
        /// UPDATE ... WHERE "id" = ?, the id bound on the worker; no text when
        /// the update writes nothing.
        SqlStatement update;
    };
    /// UPDATE of `values` of one row by id (its last value, added on the worker).
    static SqlStatement updateStatement(const TableDescriptor &table, ColumnValues values,
                                        StatementCache *cache = nullptr);
    static std::function<std::vector<StoredFromServer>(DbConnection &)>
    upsertWork(std::vector<UpsertPlan> plans, QString table, QString key, bool keepLocalChanges);

    /// ORDER BY the backend's change time when known, else the local one.
    static QString newestFirst(const TableDescriptor &table);
    /// " LIMIT 10 OFFSET p*10", or nothing for -1; composed from integers only.
    static QString pageClause(int page);
    /// `text` with \, % and _ escaped for LIKE ... ESCAPE '\' (kLikeEscape).
    static QString escapeLike(const QString &text);
    /// "%term%" for `LIKE ? ESCAPE '\\'` (kLikeEscape): % and _ of the term
    /// are plain characters, as a person typing a search means them.
    static QString containsText(const QString &term);
    /// "(a LIKE ? ESCAPE '\\' OR b LIKE ? ESCAPE '\\' ...)": one bound
    /// containsText() pattern per column, in the columns' order.
    static QString anyContains(const QStringList &qualifiedColumns);
    static inline const QString kLikeEscape = QStringLiteral(" ESCAPE '\\'");
    /// "?, ?, ?"
    static QString placeholders(std::size_t count);
    /// The non-null value under `key`, or none.
    static std::optional<QVariant> filterValue(const QVariantMap &filters, const QString &key);
    /// The record's id, or a DaoError before any statement.
    static qint64 requireId(const Value<qint64> &id, const char *what);

    AppDatabase &m_db;
};

/// The lookup shared by every data access object of one table.
template <typename Table>
class TableDao : public DaoBase {
public:
    using Record = typename Table::RecordType;
    using Companion = typename Table::CompanionType;

    TableDao(AppDatabase &db, const Table &table, bool lookupSkipsDeleted = false)
        : DaoBase(db)
        , m_table(table)
        , m_lookupSkipsDeleted(lookupSkipsDeleted)
    {
    }

    /// The first row whose `column` equals `value` (a column of this table), or none.
    QCoro::Task<std::optional<Record>> findOneBy(SqlValue value, const ColumnDef &column, Tx *tx = nullptr)
    {
        if (!m_table.owns(column))
            throw std::invalid_argument("The column " + column.alias().toStdString() + " is not one of "
                                        + m_table.tableName().toStdString());
        QString sql = QStringLiteral("SELECT ") + m_table.selectList(false) + QStringLiteral(" FROM ")
            + m_table.quotedTableName() + QStringLiteral(" WHERE ") + column.quoted() + QStringLiteral(" = ?");
        if (m_lookupSkipsDeleted)
            sql += QStringLiteral(" AND \"is_deleted\" = 0");
        sql += QStringLiteral(" LIMIT 1");
        const SqlResult result = co_await run(std::move(sql), sqlParams(std::move(value)), tx);
        if (result.empty())
            co_return std::nullopt;
        co_return Table::map(result.row(0));
    }
    QCoro::Task<std::optional<Record>> findOneBy(qint64 value, const ColumnDef &column, Tx *tx = nullptr)
    {
        return findOneBy(SqlValue(value), column, tx);
    }
    QCoro::Task<std::optional<Record>> findOneBy(const QString &value, const ColumnDef &column, Tx *tx = nullptr)
    {
        return findOneBy(SqlValue(value), column, tx);
    }

    /// Inserts a record received from the backend (see serverInsertValues); gives its id.
    QCoro::Task<qint64> insertFromServer(Companion record, Tx *tx = nullptr)
    {
        auto insert = insertRow(m_table, serverInsertValues(record), tx);
        co_return co_await std::move(insert);
    }

    /// insertFromServer of many records as one batch: one job of the worker,
    /// all records or none. Gives the new ids in order. The records are read
    /// (and a failing integrity check thrown into the task) before the first
    /// suspension, which comes at once: the task starts when it is created,
    /// so `records` need only live until this call returns.
    QCoro::Task<std::vector<qint64>> insertAllFromServer(const std::vector<Companion> &records, Tx *tx = nullptr)
    {
        if (records.empty())
            co_return std::vector<qint64>{};
        InsertBatch batch(m_table, QStringLiteral("INSERT"), records.size());
        for (const Companion &record : records) {
            const Companion row = serverInsertValues(record);
            m_table.checkIntegrity(row, true);
            batch.add(row);
        }
        auto insert = runOnWorker<std::vector<qint64>>(std::move(batch).work(), tx);
        co_return co_await std::move(insert);
    }

protected:
    /// What an insert from the backend writes for `record`: the fields it
    /// carries, marked as received (Companion::fromServer). A table that keeps
    /// some of them back says so in its override.
    virtual Companion serverInsertValues(const Companion &record) const { return Companion::fromServer(record, m_db.now()); }

    /// Stores records received from the backend as one batch job. A record
    /// whose `key` value is found updates the first row holding it with
    /// `updateValues(record)`, unless `keepLocalChanges` is set and that row
    /// waits for upload (it is kept); any other record is inserted with
    /// serverInsertValues. Records are stored in order, so a later record with
    /// the same key updates the row an earlier one inserted. All or nothing.
    QCoro::Task<std::vector<StoredFromServer>> upsertFromServer(std::vector<Companion> records, const ColumnDef &key,
                                                                Companion (*updateValues)(const Companion &),
                                                                bool keepLocalChanges, Tx *tx)
    {
        if (records.empty())
            co_return std::vector<StoredFromServer>{};
        if (!m_table.owns(key))
            throw std::invalid_argument("The column " + key.alias().toStdString() + " is not one of "
                                        + m_table.tableName().toStdString());
        std::vector<UpsertPlan> plans;
        plans.reserve(records.size());
        StatementCache insertCache;
        StatementCache updateCache;
        for (const Companion &record : records) {
            UpsertPlan plan;
            const ColumnValues recordValues = record.toColumns();
            for (const auto &[name, value] : recordValues) {
                if (name == key.name && !isSqlNull(value))
                    plan.key = SqlCodec::decode<QString>(value, key.alias());
            }
            const Companion inserted = serverInsertValues(record);
            m_table.checkIntegrity(inserted, true);
            plan.insert = insertStatement(m_table, inserted.toColumns(), QStringLiteral("INSERT"), &insertCache);
            const Companion updated = updateValues(record);
            m_table.checkIntegrity(updated, false);
            plan.update = updateStatement(m_table, updated.toColumns(), &updateCache);
            plans.push_back(std::move(plan));
        }
        auto store = runOnWorker<std::vector<StoredFromServer>>(
            upsertWork(std::move(plans), m_table.quotedTableName(), key.quoted(), keepLocalChanges), tx);
        co_return co_await std::move(store);
    }

    /// UPDATE of the backend's `values` of the row that `id` names (a
    /// DaoError naming `what` without one); gives the row's id.
    QCoro::Task<qint64> updateServerRow(Value<qint64> id, Companion values, const char *what, Tx *tx)
    {
        const qint64 rowId = requireId(id, what);
        auto update = updateById(m_table, std::move(values), rowId, tx);
        co_await std::move(update);
        co_return rowId;
    }
    /// UPDATE of `values` of the row whose unique `column` holds the record's
    /// `key`; gives the row's id. A DaoError `noKey` when the record carries
    /// no key, `noRow(key)` when no row holds it.
    QCoro::Task<qint64> updateByKey(Value<QString> key, const ColumnDef &column, Companion values, const char *noKey,
                                    std::function<std::string(const QString &)> noRow, Tx *tx)
    {
        if (!key.present() || key.isNull())
            throw DaoError(noKey);
        const QString k = *key.value();
        auto update = updateRows(m_table, std::move(values), column.quoted() + QStringLiteral(" = ?"), sqlParams(k), tx);
        co_await std::move(update);
        const std::optional<Record> row = co_await findOneBy(k, column, tx);
        if (!row)
            throw DaoError(noRow(k));
        co_return row->id;
    }

    const Table &m_table;
    bool m_lookupSkipsDeleted;
};

/// A table whose kind of record is pulled from the backend: one sync_status
/// row, seeded when the object is created (and by the first mark written
/// when that seeding failed), and the pull's starting time.
template <typename Table>
class SyncedTableDao : public TableDao<Table> {
public:
    SyncedTableDao(AppDatabase &db, const Table &table, QString syncKey)
        : TableDao<Table>(db, table)
        , m_syncKey(std::move(syncKey))
    {
    }

    [[nodiscard]] const QString &syncKey() const { return m_syncKey; }

    /// Seeds this kind's sync_status row (started by the database when it
    /// creates the object; a failure is logged there, and the row is made by
    /// the next updateServerSyncDate).
    QCoro::Task<void> init()
    {
        co_await this->run(QStringLiteral("INSERT OR IGNORE INTO \"sync_status\" (\"entity\") VALUES (?)"), sqlParams(m_syncKey),
                           nullptr);
    }

    /// The newest updated_at_local of the table, soft-deleted rows included.
    QCoro::Task<std::optional<QDateTime>> getLastSyncDate(Tx *tx = nullptr)
    {
        const SqlResult result = co_await this->run(QStringLiteral("SELECT \"updated_at_local\" FROM ")
                                                        + this->m_table.quotedTableName()
                                                        + QStringLiteral(" ORDER BY \"updated_at_local\" DESC LIMIT 1"),
                                                    {}, tx);
        if (result.empty() || isSqlNull(result.rows[0][0]))
            co_return std::nullopt;
        co_return SqlCodec::decode<QDateTime>(result.rows[0][0], QStringLiteral("updated_at_local"));
    }

    /// Records when this kind was last pulled, in its row; a row whose
    /// seeding failed (a failing disk when the object was created) is made.
    QCoro::Task<void> updateServerSyncDate(QDateTime time, Tx *tx = nullptr)
    {
        co_await this->run(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\", \"last_sync_server\") VALUES (?, ?) "
                                          "ON CONFLICT (\"entity\") DO UPDATE SET \"last_sync_server\" = excluded.\"last_sync_server\""),
                           sqlParams(m_syncKey, SqlCodec::encode(time)), tx);
    }

    /// Writes the backend's ids of an uploaded row. Its upload mark stays:
    /// markAsExported clears it, for the version that was sent.
    QCoro::Task<qint64> updateServerMetadata(qint64 id, std::optional<qint64> serverId,
                                             std::optional<QString> serverDocumentId, Tx *tx = nullptr)
    {
        Companion c;
        c.serverId = serverId;
        c.serverDocumentId = serverDocumentId;
        auto update = this->updateById(this->m_table, std::move(c), id, tx);
        co_await std::move(update);
        co_return id;
    }

    /// Clears the upload mark of the rows among `ids` that no local write
    /// changed after `sentAt` (see LocalEdits; none: after this call), and
    /// writes exportedColumns() with it. Checked and cleared in one
    /// transaction (a savepoint of `tx`), so no write slips in between; a row
    /// changed while its upload ran keeps its mark. Gives the rows cleared.
    QCoro::Task<std::vector<qint64>> markAsExported(std::vector<qint64> ids,
                                                    std::optional<LocalEdits::Stamp> sentAt = std::nullopt,
                                                    Tx *tx = nullptr)
    {
        if (ids.empty())
            co_return std::vector<qint64>{};
        const LocalEdits::Stamp since = sentAt.value_or(this->m_db.localEdits().now());
        auto clearing = this->m_db.transaction(
            [this, &ids, since](Tx &t) -> QCoro::Task<std::vector<qint64>> {
                std::vector<qint64> unchanged;
                for (const qint64 id : ids) {
                    if (this->m_db.localEdits().unchangedSince(this->m_table, id, since))
                        unchanged.push_back(id);
                }
                if (unchanged.empty())
                    co_return unchanged;
                Companion c = exportedColumns();
                c.toExport = false;
                std::vector<SqlValue> params(unchanged.begin(), unchanged.end());
                auto update = this->updateRows(this->m_table, std::move(c),
                                               this->m_table.id.quoted() + QStringLiteral(" IN (")
                                                   + DaoBase::placeholders(unchanged.size()) + QLatin1Char(')'),
                                               std::move(params), &t);
                co_await std::move(update);
                co_return unchanged;
            },
            tx);
        co_return co_await std::move(clearing);
    }

    /// The time last written by updateServerSyncDate, or none.
    QCoro::Task<std::optional<QDateTime>> getServerSyncDate(Tx *tx = nullptr)
    {
        const SqlResult result = co_await this->run(
            QStringLiteral("SELECT \"last_sync_server\" FROM \"sync_status\" WHERE \"entity\" = ? LIMIT 1"), sqlParams(m_syncKey),
            tx);
        if (result.empty() || isSqlNull(result.rows[0][0]))
            co_return std::nullopt;
        co_return SqlCodec::decode<QDateTime>(result.rows[0][0], QStringLiteral("last_sync_server"));
    }

protected:
    using Companion = typename TableDao<Table>::Companion;

    /// What markAsExported writes besides clearing the mark (nothing).
    virtual Companion exportedColumns() { return {}; }
    /// Notes a local write of row `id`; called before its statement is issued.
    void touch(qint64 id) { this->m_db.localEdits().touch(this->m_table, id); }

    /// INSERT of a row written here: stamped with the local times and marked
    /// for the next upload.
    QCoro::Task<qint64> insertLocal(Companion c, Tx *tx)
    {
        c.createdAtLocal = this->m_db.now();
        c.updatedAtLocal = this->m_db.now();
        c.toExport = true;
        auto insert = this->insertRow(this->m_table, std::move(c), tx);
        co_return co_await std::move(insert);
    }
    /// UPDATE of row `id` changed here: noted as a local edit, stamped with
    /// the local time and marked for the next upload.
    QCoro::Task<void> updateLocalRow(qint64 id, Companion c, Tx *tx)
    {
        touch(id);
        c.updatedAtLocal = this->m_db.now();
        c.toExport = true;
        auto update = this->updateById(this->m_table, std::move(c), id, tx);
        co_await std::move(update);
    }

    QString m_syncKey;
};
