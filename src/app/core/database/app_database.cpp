// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/app_database.h"

#include "core/database/daos/control_board_dao.h"
#include "core/database/daos/control_board_model_dao.h"
#include "core/database/daos/file_dao.h"
#include "core/database/daos/gateway_dao.h"
#include "core/database/daos/memory_dao.h"
#include "core/database/daos/memory_type_dao.h"
#include "core/database/daos/remote_button_dao.h"
#include "core/database/daos/remote_dao.h"
#include "core/database/daos/user_dao.h"
#include "core/database/schema_migrations.h"
#include "core/utils/async.h"
#include "core/utils/error_utils.h"
#include "core/utils/logging.h"

#include <QDir>
#include <QStandardPaths>

#include <mutex>
#include <sqlite3.h>
#include <stdexcept>

namespace {

// Sends all SQL to one worker and hands out turns, so that statements and transactions of
// interleaved coroutines do not mix. Each level, the top one or the inside of a transaction, has
// at most one active transaction and a queue: work is posted at once while the level is free and
// otherwise waits in order. Results travel back in the job the calling coroutine awaits. The
// constructor only gathers settings and callbacks for the worker, and the DAOs are made when first
// asked for.
AppDatabase::Options defaultOptions(std::function<QString()> filePath)
{
    AppDatabase::Options options;
    options.filePath = std::move(filePath);
    options.temporaryDirectory = []() -> std::optional<QString> {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
        if (dir.isEmpty())
            return std::nullopt;
        return dir;
    };
    options.clock = [] { return QDateTime::currentDateTimeUtc(); };
    return options;
}

} // namespace

// Passing itself along places the statement inside this transaction, where it runs ahead of
// everything that waits outside for the transaction to end.
QCoro::Task<SqlResult> Tx::execute(QString sql, std::vector<SqlValue> params)
{
    return m_db->execute(std::move(sql), std::move(params), this);
}

QCoro::Task<std::vector<SqlResult>> Tx::executeBatch(std::vector<SqlStatement> statements)
{
    return m_db->executeBatch(std::move(statements), this);
}

/// Waits until `tx` may run at `level`, and makes it the running one there.
struct AppDatabase::Turn {
    detail::TxLevel *level;
    Tx *tx;
    bool await_ready() const
    {
        // Work that already waits goes first, so a newcomer cannot overtake it.
        if (level->active || !level->waiting.empty())
            return false;
        level->active = tx;
        return true;
    }
    // The entry has no job, which is how release() tells a transaction from a statement. release()
    // also makes `tx` the active one before it resumes the coroutine, so nothing is left to do on
    // resumption.
    void await_suspend(std::coroutine_handle<> h) { level->waiting.push_back(detail::TxWaiting{nullptr, tx, h}); }
    void await_resume() const {}
};

AppDatabase::AppDatabase()
    : AppDatabase(defaultOptions(&AppDatabase::defaultFilePath))
{
}

AppDatabase::AppDatabase(const QString &filePath)
    : AppDatabase(defaultOptions([filePath] { return filePath; }))
{
}

AppDatabase::AppDatabase(Options options)
    : m_options(std::move(options))
{
    if (!m_options.clock)
        m_options.clock = [] { return QDateTime::currentDateTimeUtc(); };

    // Preparation: no SQL here; the file is opened by the first statement.
    DatabaseOpenConfig config;
    config.schemaVersion = kSchemaVersion;
    // The tables outlive the worker (declared before it).
    config.createStatements = [tables = allTables()] {
        QStringList statements;
        for (const TableDescriptor *table : tables)
            statements << table->createStatement();
        return statements;
    };
    config.upgrade = [](sqlite3 *db, int from) { SchemaMigrations::upgrade(db, from, kSchemaVersion); };
    config.trace = m_options.trace;
    config.connectionOpened = m_options.connectionOpened;
    config.busyTimeoutMs = int(m_options.busyTimeout.count());
    config.rescueTables = [tables = allTables()] {
        std::vector<RescueTable> out;
        for (const TableDescriptor *table : tables) {
            RescueTable rescue{table->tableName(), {}, -1, {}, table->tableName() == QLatin1String(UserTable::kTableName)};
            for (const ColumnDef *column : table->columns()) {
                // Taken before the append, so it is the index this column gets; the export mark
                // and the references point to columns by that index.
                const int at = int(rescue.columns.size());
                rescue.columns << column->name;
                if (column->name == QLatin1String("to_export"))
                    rescue.exportMark = at;
                // "REFERENCES table (id)"
                static const QString references = QStringLiteral("REFERENCES ");
                // From "REFERENCES t (id)" the prefix is cut, leaving "t (id)", and the part
                // before the first space, "t", is the table referred to.
                if (column->constraint.startsWith(references))
                    rescue.references.emplace_back(at, column->constraint.mid(references.size()).section(QLatin1Char(' '), 0, 0));
            }
            out.push_back(std::move(rescue));
        }
        return out;
    };
    config.damagedFileSetAside = [this](const DamagedFileReport &report) {
        {
            // Stored before the signal is queued, so a slot that looks up the path it receives
            // finds the report. The getters take the same lock.
            std::lock_guard lock(m_damagedMutex);
            m_damaged = report;
            m_damagedFiles.insert(report.keptAt, report);
        }
        QMetaObject::invokeMethod(this, [this, keptAt = report.keptAt] { Q_EMIT damagedFileSetAside(keptAt); },
                                  Qt::QueuedConnection);
    };
    config.replacedFileKept = [this](const QString &keptAt, int unsent) {
        QMetaObject::invokeMethod(this, [this, keptAt, unsent] { Q_EMIT replacedFileKept(keptAt, unsent); },
                                  Qt::QueuedConnection);
    };
    // Nothing thrown in here leaves the constructor: the exception goes to the worker with the
    // configuration, and the object can be built even where no path is to be had.
    try {
        // SQLite takes it at the first file opened (on the worker): nothing
        // of SQLite runs while the program starts.
        const std::optional<QString> dir = m_options.temporaryDirectory ? m_options.temporaryDirectory() : std::nullopt;
        config.temporaryDirectory = dir.value_or(QString());
        if (!m_options.filePath)
            throw std::runtime_error("No database file path");
        m_filePath = m_options.filePath();
        config.filePath = m_filePath;
    } catch (...) {
        config.preparationError = std::current_exception();
    }
    m_worker = std::make_unique<DatabaseWorker>(this, std::move(config));
}

AppDatabase::~AppDatabase()
{
    // Stops the worker before the DAOs and descriptors go.
    m_worker.reset();
}

void AppDatabase::close()
{
    m_worker->close();
}

QString AppDatabase::damagedFileKeptAt() const
{
    std::lock_guard lock(m_damagedMutex);
    return m_damaged.keptAt;
}

DamagedFileReport AppDatabase::damagedFile() const
{
    std::lock_guard lock(m_damagedMutex);
    return m_damaged;
}

DamagedFileReport AppDatabase::damagedFile(const QString &keptAt) const
{
    std::lock_guard lock(m_damagedMutex);
    // A path that was never reported gives a default-made report.
    return m_damagedFiles.value(keptAt);
}

QCoro::Task<void> AppDatabase::damagedFileNoticeShown(QString keptAt)
{
    auto job = std::make_shared<DbJob>();
    job->kind = DbJob::Kind::RescueNoticeShown;
    // For this kind of job the field carries the path of the kept file, not a statement.
    job->sql = std::move(keptAt);
    co_await runJob(std::move(job), nullptr);
}

QCoro::Task<AppDatabase::HeldRecords> AppDatabase::settleHeldRecords(qint64 localId, bool signedInLast)
{
    auto job = std::make_shared<DbJob>();
    job->kind = DbJob::Kind::SettleHeldRecords;
    job->params = {localId, qint64(signedInLast ? 1 : 0)};
    // runJob() gets a copy of the shared pointer, so the result can still be read from `job`
    // afterwards.
    auto done = runJob(job, nullptr);
    co_await std::move(done);
    const std::vector<SqlValue> &row = job->result.rows.at(0);
    HeldRecords out{int(SqlCodec::decode<qint64>(row.at(0), QStringLiteral("given"))),
                    int(SqlCodec::decode<qint64>(row.at(1), QStringLiteral("held"))),
                    SqlCodec::decode<QString>(row.at(2), QStringLiteral("kept_at"))};
    // Emitted before the task completes, so directly connected listeners hear of the records
    // before the awaiting caller has the counts.
    if (out.held > 0)
        Q_EMIT heldRecordsKeptApart(out.held, out.keptAt);
    co_return out;
}

QString AppDatabase::defaultFilePath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // When the constructor asks for the path, this exception is caught there and becomes the
    // preparation error.
    if (dir.isEmpty())
        throw std::runtime_error("The platform gives no application data folder");
    return QDir(dir).filePath(QStringLiteral("orvapp.sqlite"));
}

std::vector<const TableDescriptor *> AppDatabase::allTables() const
{
// Each row of the table list expands to the address of the matching member, so a table added to
// the list is created and rescued without a change here. The pointers are valid only as long as
// this object.
#define ORV_TABLE_POINTER(Desc, Record, Companion, tbl, acc, COLUMNS, EXTRA, PK) &m_##acc,
    return {ORV_TABLES(ORV_TABLE_POINTER)};
#undef ORV_TABLE_POINTER
}

QDateTime AppDatabase::now() const
{
    return m_options.clock().toUTC();
}

QCoro::Task<SqlResult> AppDatabase::execute(QString sql, std::vector<SqlValue> params, Tx *tx)
{
    auto job = std::make_shared<DbJob>();
    job->sql = std::move(sql);
    job->params = std::move(params);
    auto done = runJob(job, tx); // queued here, before the first suspension
    co_await std::move(done);
    co_return std::move(job->result);
}

// The list travels as one job: it takes a single place in the queue, and its results come back
// together in the order of the statements.
QCoro::Task<std::vector<SqlResult>> AppDatabase::executeBatch(std::vector<SqlStatement> statements, Tx *tx)
{
    return runOnWorker<std::vector<SqlResult>>(
        [statements = std::move(statements)](DbConnection &connection) {
            std::vector<SqlResult> results;
            results.reserve(statements.size());
            for (const SqlStatement &statement : statements)
                results.push_back(connection.query(statement.sql, statement.params));
            return results;
        },
        tx);
}

QCoro::Task<void> AppDatabase::runJob(DbJobPtr job, Tx *tx)
{
    submit(job, tx);
    co_await DbJobAwaiter(job);
    // Marked before the error is rethrown, so a body that catches the error and carries on still
    // cannot commit.
    if (job->undoFailed && tx)
        doom(*tx);
    if (job->error)
        std::rethrow_exception(job->error);
}

void AppDatabase::submit(DbJobPtr job, Tx *tx)
{
    // A transaction is active at its level only from its turn until release(), so this catches a
    // Tx used after its end, or before its turn.
    if (tx && levelOf(*tx).active != tx)
        throw std::logic_error("The transaction of this statement has already ended");
    // Inside a transaction body, statements must be given its Tx. Without it they queue at the top
    // level until this transaction ends, and a body that awaits one would wait for itself. The
    // same holds for using the outer Tx inside a nested transaction.
    detail::TxLevel &level = tx ? tx->m_nested : m_top;
    if (!level.active && level.waiting.empty()) {
        m_worker->post(std::move(job));
        return;
    }
    level.waiting.push_back(detail::TxWaiting{std::move(job), nullptr, {}});
}

// Ends the active transaction's turn and lets the queue move up to and including the next
// transaction. With A, B, T, C waiting, where T is a transaction, A and B are posted, T becomes
// active and C stays until T releases the level.
void AppDatabase::release(detail::TxLevel &level)
{
    level.active = nullptr;
    while (!level.active && !level.waiting.empty()) {
        detail::TxWaiting item = std::move(level.waiting.front());
        level.waiting.pop_front();
        if (item.job) {
            m_worker->post(std::move(item.job));
        } else {
            // Set at once, although the coroutine resumes later: statements submitted in between
            // see the level as taken and queue behind it.
            level.active = item.tx;
            // Resumed from the event loop, so the ending transaction can finish first and a long
            // queue does not nest one resumption inside another.
            QMetaObject::invokeMethod(this, [h = item.resume] { h.resume(); }, Qt::QueuedConnection);
        }
    }
}

void AppDatabase::doom(Tx &tx)
{
    // The mark goes to the outermost transaction, because its COMMIT is what would make the
    // half-undone work permanent. The first cause is kept.
    Tx &root = tx.root();
    if (!root.m_doomed)
        root.m_doomed = std::make_exception_ptr(std::runtime_error(
            "A failed part of this transaction could not be undone: the whole transaction was rolled back"));
}

// Runs `body` between BEGIN and COMMIT, or for a nested call between SAVEPOINT and RELEASE. If the
// body or the closing statement fails, the work is undone and the first error reaches the caller.
// `tx` lives in this coroutine's frame, so the body must not keep a reference to it.
QCoro::Task<void> AppDatabase::runTransaction(std::function<QCoro::Task<void>(Tx &)> body, Tx *outer)
{
    if (outer && levelOf(*outer).active != outer)
        throw std::logic_error("The transaction of this statement has already ended");
    detail::TxLevel &level = outer ? outer->m_nested : m_top;
    Tx tx(this, outer);
    // From here on the level belongs to `tx`, and every way out has to release it, or all that
    // waits behind it would wait forever.
    co_await Turn{&level, &tx};

    // One name per depth: only one savepoint of each depth is open at a time.
    const QString savepoint = QStringLiteral("\"sp%1\"").arg(tx.depth());
    // C++ allows no co_await inside a catch handler, so failures are stored here and the undoing,
    // which has to wait for the worker, follows after the block.
    std::exception_ptr error;
    try {
        auto begin = tx.execute(outer ? QStringLiteral("SAVEPOINT ") + savepoint : QStringLiteral("BEGIN"));
        co_await std::move(begin);
    } catch (...) {
        error = std::current_exception();
    }
    // Nothing was opened, so there is nothing to undo; only the turn is passed on.
    if (error) {
        release(level);
        std::rethrow_exception(error);
    }

    try {
        auto run = body(tx);
        co_await std::move(run);
    } catch (...) {
        error = std::current_exception();
    }
    // Even a body that finished normally is refused its COMMIT when a nested part could not be
    // undone. Nested levels skip the check, as the outermost one decides.
    if (!error && !outer && tx.m_doomed)
        error = tx.m_doomed;
    if (!error) {
        try {
            auto end = tx.execute(outer ? QStringLiteral("RELEASE ") + savepoint : QStringLiteral("COMMIT"));
            co_await std::move(end);
        } catch (...) {
            error = std::current_exception();
        }
    }
    if (error) {
        if (outer) {
            // Undoes this part only: the outer transaction stays open and can still commit if its
            // body catches the error.
            auto undo = undoSavepoint(tx, savepoint);
            co_await std::move(undo);
        } else {
            // The worker logs a failed ROLLBACK and never leaves the
            // connection inside this transaction.
            auto job = std::make_shared<DbJob>();
            job->kind = DbJob::Kind::Rollback;
            // A failure of the rollback itself is swallowed, so the caller gets the error that
            // caused it.
            try {
                auto undo = runJob(std::move(job), &tx);
                co_await std::move(undo);
            } catch (...) {
            }
        }
    }
    // Released only once the COMMIT or the undoing has been answered, so the next work in the
    // queue cannot end up inside this transaction.
    release(level);
    if (error)
        std::rethrow_exception(error);
}

QCoro::Task<void> AppDatabase::undoSavepoint(Tx &tx, QString savepoint)
{
    bool undone = false;
    QString failure;
    try {
        auto back = tx.execute(QStringLiteral("ROLLBACK TO ") + savepoint);
        co_await std::move(back);
        // Set between the two statements because ROLLBACK TO undoes the changes but leaves the
        // savepoint open, and RELEASE then removes it. If only the RELEASE fails, the changes are
        // already gone: that is logged, and the outer transaction is not doomed.
        undone = true;
        auto drop = tx.execute(QStringLiteral("RELEASE ") + savepoint);
        co_await std::move(drop);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    if (!failure.isEmpty())
        qCWarning(lcDb).noquote() << QStringLiteral("Undoing a failed savepoint failed: ") + failure;
    if (!undone)
        doom(tx);
}

// Each DAO type has one slot, filled at the first call and kept with the database, so callers
// share one object. The slot is set before init() starts, so work begun there that asks for the
// same DAO gets this object and not a second one. Types without init() skip the seeding at compile
// time.
template <typename Dao>
Dao &AppDatabase::dao()
{
    std::unique_ptr<Dao> &slot = std::get<std::unique_ptr<Dao>>(m_daos);
    if (!slot) {
        slot = std::make_unique<Dao>(*this);
        // Not awaited by the caller, who has the object at once; a failure
        // (a failing disk) is no crash: the row is made by the first mark
        // written (updateServerSyncDate).
        if constexpr (requires(Dao &d) { d.init(); })
            fireAndForget(slot->init(), [key = slot->syncKey()](std::exception_ptr error) {
                qCWarning(lcDb).noquote() << QStringLiteral("Seeding the sync status of %1 failed: %2")
                                                 .arg(key, ErrorUtils::textOf(error, ErrorUtils::FailureText::debug));
            });
    }
    return *slot;
}

// The template's body is visible in this source only, so a new DAO needs an accessor here as well
// as its slot in m_daos.
ControlBoardDao &AppDatabase::controlBoardDao() { return dao<ControlBoardDao>(); }
ControlBoardModelDao &AppDatabase::controlBoardModelDao() { return dao<ControlBoardModelDao>(); }
UserDao &AppDatabase::userDao() { return dao<UserDao>(); }
GatewayDao &AppDatabase::gatewayDao() { return dao<GatewayDao>(); }
MemoryDao &AppDatabase::memoryDao() { return dao<MemoryDao>(); }
MemoryTypeDao &AppDatabase::memoryTypeDao() { return dao<MemoryTypeDao>(); }
RemoteDao &AppDatabase::remoteDao() { return dao<RemoteDao>(); }
RemoteButtonDao &AppDatabase::remoteButtonDao() { return dao<RemoteButtonDao>(); }
FileDao &AppDatabase::fileDao() { return dao<FileDao>(); }
