// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/sql_value.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct RescueRecord;

/// An error reported by the SQLite engine, with its result code.
class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const QString &message)
        : std::runtime_error(message.toStdString())
        , m_code(code)
    {
    }
    [[nodiscard]] int code() const { return m_code; }

private:
    int m_code;
};

/// One statement with its bound values.
struct SqlStatement {
    QString sql;
    std::vector<SqlValue> params;
};

/// What a statement without result rows changed.
struct SqlWrite {
    qint64 changes = 0;
    qint64 lastInsertRowId = 0;
};

class DatabaseWorker;

/// The connection as a batch sees it on the worker thread. Statements go
/// through the worker's statement cache; values are always bound.
class DbConnection {
public:
    SqlResult query(const QString &sql, const std::vector<SqlValue> &params = {});
    /// Runs a statement and drops its rows; gives what it changed.
    SqlWrite write(const QString &sql, const std::vector<SqlValue> &params = {});
    /// Runs the INSERT `sql` once for each of `rows` rows of `width` values
    /// (`values` holds them row after row): prepared once, each row bound in
    /// place. Appends each new row id to `ids`.
    void insertRows(const QString &sql, const SqlValue *values, std::size_t width, std::size_t rows,
                    std::vector<qint64> &ids);

private:
    friend class DatabaseWorker;
    explicit DbConnection(DatabaseWorker &worker)
        : m_worker(worker)
    {
    }
    DatabaseWorker &m_worker;
};

/// One unit of work for the worker, awaited on the thread that issued it:
/// - a statement with its bound values;
/// - a batch: a function that runs many statements on the worker thread as
///   one unit (inside its own savepoint), so that the caller is handed over
///   and resumed once for all of them;
/// - the rollback of the open transaction (see DatabaseWorker);
/// - the rescue's steps that follow its carry: the notice of the damaged file
///   `sql` was shown; the rows held apart go to the account of local id
///   `params[0]` when `params[1]` is 1 (it is the one the stored session
///   names), else stay apart (see DatabaseWorker::settleHeldRecords).
struct DbJob {
    enum class Kind { Statement, Batch, Rollback, RescueNoticeShown, SettleHeldRecords };
    Kind kind = Kind::Statement;
    QString sql;
    std::vector<SqlValue> params;
    std::function<void(DbConnection &)> batch;

    SqlResult result;
    std::exception_ptr error;
    /// A failed batch inside a transaction whose writes could not be undone:
    /// that transaction must not commit.
    bool undoFailed = false;

    std::mutex mutex;
    bool done = false;
    std::coroutine_handle<> waiter;
};
using DbJobPtr = std::shared_ptr<DbJob>;

/// Awaits a job's completion; resumes on the issuing thread.
class DbJobAwaiter {
public:
    explicit DbJobAwaiter(DbJobPtr job)
        : m_job(std::move(job))
    {
    }
    bool await_ready() const noexcept
    {
        std::lock_guard lock(m_job->mutex);
        return m_job->done;
    }
    bool await_suspend(std::coroutine_handle<> h)
    {
        std::lock_guard lock(m_job->mutex);
        if (m_job->done)
            return false;
        m_job->waiter = h;
        return true;
    }
    void await_resume() const {}

private:
    DbJobPtr m_job;
};

/// A table as the rescue of a damaged file reads it (see DamagedFileRescue).
struct RescueTable {
    QString name;
    /// Its columns, in order.
    QStringList columns;
    /// The position of its upload mark ("to_export") among them; -1: none.
    int exportMark = -1;
    /// Columns holding the id of a row of another table: position, table.
    std::vector<std::pair<int, QString>> references;
    /// Its rows tell who wrote the others (the users): every readable one is
    /// carried, so that the rows that refer to it stay its own.
    bool owners = false;
};

/// What became of a damaged file set aside, and of its rows.
struct DamagedFileReport {
    enum class Read {
        Whole,   ///< every table was read to its end
        Partly,  ///< some rows could not be read
        Nothing, ///< nothing could be read (not a database of a known version)
    };
    /// Where the file lies now (renamed, never deleted).
    QString keptAt;
    Read read = Read::Nothing;
    /// Rows with the upload mark set carried into the new database under
    /// the account that wrote them: they go up with its next upload.
    int unsentKept = 0;
    /// Rows with the upload mark set whose technician could not be read
    /// (the user's row was damaged): carried, but held apart under no
    /// account (their user is the old id, negated), so that no other
    /// account takes or uploads them.
    int heldApart = 0;
    /// The old local ids of those technicians.
    std::vector<qint64> heldOwners;
    /// The local ids of the users carried (every readable one).
    std::vector<qint64> carriedUsers;
    /// The rows held apart are those of the one user of the file whose row
    /// was lost: they go to the account that signs in next if it is the one
    /// the stored session names (AppDatabase::settleHeldRecords).
    bool heldForNextSignIn = false;
};

/// How the worker opens the file and brings it to the current schema.
struct DatabaseOpenConfig {
    QString filePath;
    int schemaVersion = 16;
    /// CREATE TABLE statements of a new file, in creation order: written
    /// when a new file needs them, not while the program starts.
    std::function<QStringList()> createStatements;
    /// Runs the upgrade from the stored version (throws on failure).
    std::function<void(sqlite3 *, int fromVersion)> upgrade;
    /// Set when preparing the database failed: every job fails with it.
    std::exception_ptr preparationError;
    /// Called on the worker thread with the text of every statement run.
    std::function<void(const QString &)> trace;
    /// Called on the worker thread with each connection opened.
    std::function<void(sqlite3 *)> connectionOpened;
    /// The tables whose readable rows are saved from a damaged file.
    std::function<std::vector<RescueTable>()> rescueTables;
    /// Called on the worker thread when the file was found damaged, renamed
    /// aside, and a new one made with what could be saved from it.
    std::function<void(const DamagedFileReport &)> damagedFileSetAside;
    /// Called on the worker thread when the file was moved away under the
    /// connection and another one took its place: the old one, which held
    /// rows never uploaded (`unsent` of them; -1: it could not be read to
    /// the end to count them), was written out to `keptAt` beside the new.
    std::function<void(const QString &keptAt, int unsent)> replacedFileKept;
    /// How long a statement waits for another connection's lock on the file.
    int busyTimeoutMs = 5000;
    /// Where SQLite writes its temporary files (the process's first opened
    /// file sets it; empty: SQLite's own choice).
    QString temporaryDirectory;
};

/// The thread that owns the only SQLite connection. Jobs run one at a time in
/// the order they were posted. The file is opened at the first job.
///
/// A failure that would repeat at every try (a failed preparation, a version
/// it cannot upgrade, a failed upgrade step) fails every later job. One that
/// may pass (a full disk, a lock held by another program, a folder that
/// cannot be written, a failing disk) fails its job only: the next one opens
/// the file again. A file that could be opened for reading only (it belongs
/// to another user, or its disk was read-only) is opened again by the next
/// job that starts outside a transaction after a failed one, so that mending
/// it is enough; its failure names the file when its folder can be written.
///
/// A file moved away under the connection (its folder removed) is replaced
/// before the next job that starts outside a transaction: the folder and a
/// new file are made, holding what the connection still reads of the old.
/// When another file took its place meanwhile, that one is opened, and the
/// old one, when it holds rows never uploaded, is written out beside it and
/// reported (replacedFileKept).
///
/// A commit that wrote the file and then found its journal gone (its folder
/// removed at that moment) has committed: nothing is left to undo it. Its job
/// succeeds once the file it went to is carried to the path; when it cannot
/// be yet, the job fails as "may have been saved", never as lost.
///
/// A damaged file (found when opening, by its header, its schema or a check
/// of every page; or met by any statement) is renamed aside, a new one is
/// made, and the rows of the old one that can still be read and were never
/// uploaded are carried into it, with the rows they refer to. The rescue
/// survives any stop of the program: it is set down in the rescue ledger
/// (RescueLedger) before the rename, and a file set aside whose carry has
/// not committed is carried at the next opening, in this run or the next,
/// before any other statement reaches the new file.
///
/// A rollback that fails is logged. When the connection is still inside the
/// transaction afterwards, it is closed (which undoes the transaction) and
/// opened again by the next job, so no later statement lands in it.
class DatabaseWorker {
public:
    /// `resumeContext` lives on the thread whose coroutines await the jobs.
    DatabaseWorker(QObject *resumeContext, DatabaseOpenConfig config);
    ~DatabaseWorker();

    void post(DbJobPtr job);
    /// Runs the jobs already posted, then closes the connection and ends the
    /// thread, as the program ends: the file is left whole, with no journal
    /// behind. A job posted afterwards never runs.
    void close();

    /// Runs one statement on a raw connection (upgrade steps, tests).
    static SqlResult run(sqlite3 *db, const QString &sql, const std::vector<SqlValue> &params = {});
    static int userVersion(sqlite3 *db);
    /// PRAGMA user_version = n; composed from the integer only.
    static void setUserVersion(sqlite3 *db, int version);

private:
    friend class DbConnection;
    void loop();
    void execute(DbJob &job);
    void runBatch(DbJob &job);
    void rollback();
    /// Closes the connection (undoing an open transaction); the next job opens it again.
    void closeConnection();
    void ensureOpen();
    /// Opens the file; a damaged one is renamed and a new one made instead.
    void open();
    /// Moves the damaged file (and its journals) aside, set down in the
    /// ledger first; false when it cannot be moved (throws when the ledger
    /// cannot be written: nothing is moved then).
    bool setAside(const QString &why);
    /// Reads the ledger, once per run.
    void loadRescues();
    /// Writes the ledger when it changed (throws when it cannot).
    void saveRescues();
    /// Carries every file set aside whose carry has not committed, then
    /// tells of every rescue whose notice was not shown yet.
    void rescue();
    void rescueNoticeShown(const QString &keptAt);
    /// Gives the rows held apart to the account of local id `localId` that
    /// signs in, when `signedInLast` (it is the one the stored session names)
    /// and it is not one of the users carried with them; else they stay
    /// apart for good. Either way, only the first sign-in after a rescue
    /// decides. Gives the rows given, the rows held, and where the file lies.
    SqlResult settleHeldRecords(qint64 localId, bool signedInLast);
    /// Fills the new file at the path with what the connection to the file
    /// moved away holds; throws (keeping that connection) when it cannot.
    /// When another file is at the path, keeps the old one beside it instead
    /// (keepReplaced()).
    void carryMovedAway();
    /// Writes what the connection to the file moved away holds to a file
    /// beside the one that took its place, when it holds rows never uploaded.
    void keepReplaced();
    /// The rows never uploaded that `db` reads; -1 when they cannot be counted.
    int unsentRows(sqlite3 *db);
    /// After a commit that found its journal gone: clears the job's failure
    /// once its change is in the file in use, or names it "may have been saved".
    void confirmCommit(DbJob &job);
    /// After a failed commit: remembers (and tells) that it failed only in
    /// removing its journal, which is gone.
    bool noteCommitOutcome();
    /// Finalises the cached statements and closes the connection.
    void dropConnection();
    /// Remembers that a statement met a damaged page: the file is set aside
    /// before the next job runs outside a transaction.
    void noteDamage(const std::exception_ptr &error);
    void complete(const DbJobPtr &job);
    /// On the resuming thread: resumes every coroutine whose job has ended, in order.
    void resumeFinished();
    sqlite3_stmt *prepared(const QString &sql);
    SqlResult runCached(const QString &sql, const std::vector<SqlValue> &params);
    SqlWrite writeCached(const QString &sql, const std::vector<SqlValue> &params);
    void insertCached(const QString &sql, const SqlValue *values, std::size_t width, std::size_t rows,
                      std::vector<qint64> &ids);

    QPointer<QObject> m_resumeContext;
    DatabaseOpenConfig m_config;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<DbJobPtr> m_queue;
    bool m_stopping = false;
    /// Set by close(): the thread ends once the queue is empty.
    bool m_closing = false;
    std::atomic<bool> m_sleeping = false;

    // Finished jobs' coroutines, resumed together by one queued call.
    std::mutex m_finishedMutex;
    std::vector<std::coroutine_handle<>> m_finished;

    // Worker-thread state.
    sqlite3 *m_db = nullptr;
    /// The connection to a file moved away from the path, until its pages
    /// are carried into the new file there.
    sqlite3 *m_movedAway = nullptr;
    std::exception_ptr m_latched;
    bool m_damageSeen = false;
    /// The running job's commit wrote every page and found its journal gone.
    bool m_committedWithoutJournal = false;
    /// The connection opened the file for reading only and a job failed on it.
    bool m_cannotWrite = false;
    /// How many times a file moved away was carried into the new one.
    int m_carriedAway = 0;
    /// The rescues of damaged files not settled yet (the ledger's records).
    std::vector<RescueRecord> m_rescues;
    bool m_rescuesLoaded = false;
    /// m_rescues changed since the ledger was last written.
    bool m_rescuesUnsaved = false;
    /// The files whose notice was handed on in this run.
    QStringList m_told;
    QHash<QString, sqlite3_stmt *> m_statements;

    std::thread m_thread;
};
