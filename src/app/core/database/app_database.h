// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/database_worker.h"
#include "core/database/local_edits.h"
#include "core/database/tables.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>

#include <chrono>
#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

class AppDatabase;
class Tx;
class ControlBoardDao;
class ControlBoardModelDao;
class UserDao;
class GatewayDao;
class MemoryDao;
class MemoryTypeDao;
class RemoteDao;
class RemoteButtonDao;
class FileDao;

namespace detail {
template <typename>
struct TaskValue;
template <typename T>
struct TaskValue<QCoro::Task<T>> {
    using type = T;
};

/// Something waiting at one level of transactions: a statement, or a
/// transaction waiting for its turn there.
struct TxWaiting {
    DbJobPtr job;
    Tx *tx = nullptr;
    std::coroutine_handle<> resume;
};

/// One level of transactions (the top level, or the savepoints of one
/// transaction): the one running there, and what waits for it to end.
struct TxLevel {
    Tx *active = nullptr;
    std::deque<TxWaiting> waiting;
};
} // namespace detail

/// Handle of one running transaction (or savepoint).
///
/// Coroutines interleave on the UI loop, so the database cannot tell from a
/// "current transaction" which statements belong to a transaction. Instead:
///
///   co_await db.transaction([](Tx &tx) -> QCoro::Task<void> {
///       co_await tx.execute(...);                       // runs inside it
///       co_await db.controlBoardDao().insert(..., &tx); // DAOs take the handle last
///       co_await tx.transaction([](Tx &inner) -> QCoro::Task<void> { ... }); // a savepoint
///   });
///
/// - BEGIN is issued when the transaction gets the connection; COMMIT when the
///   body returns; ROLLBACK (or ROLLBACK TO the savepoint) when it throws, and
///   the error goes on to the caller. The body's result is the result.
/// - Statements issued through `tx` (or a handle nested in it) run inside it.
///   Every other statement, and every other top-level transaction, waits until
///   it has ended, then runs in the order it was issued.
/// - A statement issued without the handle from inside the body therefore
///   waits for the transaction it is part of: a deadlock. Always pass `&tx`.
/// - Nested transactions of one transaction run one after another, as
///   top-level ones do: one issued while another runs waits for it to end,
///   and so does a statement issued meanwhile through the enclosing handle.
///   Each is therefore undone on its own when it fails. A savepoint is named
///   after its depth ("sp1", "sp2", ...).
/// - When a failed savepoint cannot be undone, the transaction it belongs to
///   is rolled back at its end and fails, even if its body went on.
/// - A failed ROLLBACK is logged; the worker then makes sure the connection
///   is not left inside the transaction (see DatabaseWorker).
/// - A handle is valid only while its body runs.
/// - Every DAO method takes `Tx *tx = nullptr` as its last argument; methods
///   that need several statements (insertOrReplaceUser/Model, insertRemotes,
///   UserDao::deleteOne) open their own transaction, a savepoint inside `tx`,
///   or run them as one batch (AppDatabase::executeBatch).
/// - Statements are queued when a DAO method is called (tasks start eagerly),
///   so two calls issued one after the other run in that order even when
///   neither is awaited yet.
/// - g++ 12 pitfalls inside coroutines: pass statement values through
///   sqlParams(...) rather than a braced list, and capture coroutine
///   parameters in a lambda by reference (the frame outlives the awaited
///   body) rather than by a moving init-capture.
class Tx {
public:
    Tx(const Tx &) = delete;
    Tx &operator=(const Tx &) = delete;

    /// Runs one statement inside this transaction.
    QCoro::Task<SqlResult> execute(QString sql, std::vector<SqlValue> params = {});
    /// Runs statements as one batch inside this transaction; see AppDatabase::executeBatch.
    QCoro::Task<std::vector<SqlResult>> executeBatch(std::vector<SqlStatement> statements);

    /// Runs `body` in a savepoint of this transaction; see AppDatabase::transaction.
    template <typename Body>
    auto transaction(Body body) -> QCoro::Task<typename detail::TaskValue<std::invoke_result_t<Body &, Tx &>>::type>;

    [[nodiscard]] AppDatabase &database() const { return *m_db; }
    /// The outermost transaction of this handle.
    [[nodiscard]] Tx &root() { return m_parent ? m_parent->root() : *this; }
    /// 0 for a transaction, 1 for a savepoint in it, and so on.
    [[nodiscard]] int depth() const { return m_depth; }

private:
    friend class AppDatabase;
    Tx(AppDatabase *db, Tx *parent)
        : m_db(db)
        , m_parent(parent)
        , m_depth(parent ? parent->m_depth + 1 : 0)
    {
    }
    AppDatabase *m_db;
    Tx *m_parent;
    int m_depth;
    /// The savepoints opened in this transaction.
    detail::TxLevel m_nested;
    /// Set on the outermost transaction when a failed part could not be undone.
    std::exception_ptr m_doomed;
};

/// The application's one local database, "orvapp.sqlite" in the application
/// data folder, at schema version 16. It owns the worker thread with the only
/// connection, the table descriptors and the nine data access objects.
///
/// Construction issues no SQL. The file is opened, and created or upgraded,
/// at the first statement; statements run one at a time in the order issued.
/// A failed preparation, or a creation or upgrade that would fail again (an
/// unknown version), fails every later statement until the process ends; a
/// file that cannot be opened, written or locked (a full disk, a read-only
/// folder, another program holding it past the busy timeout) is tried again
/// at the next statement. A damaged file is set aside and what was never
/// uploaded is carried into a new one (see DatabaseWorker).
class AppDatabase : public QObject {
    Q_OBJECT
public:
    static constexpr int kSchemaVersion = 16;

    struct Options {
        /// The database file; throwing here is a preparation failure.
        std::function<QString()> filePath;
        /// SQLite's folder for temporary files; none leaves SQLite's default.
        std::function<std::optional<QString>()> temporaryDirectory;
        /// "Now" for the marks the data access objects write (UTC).
        std::function<QDateTime()> clock;
        /// Receives the text of every statement the worker runs (worker thread).
        std::function<void(const QString &)> trace;
        /// Called on the worker thread with each connection it opens, before
        /// any statement (tests install fault hooks here).
        std::function<void(sqlite3 *)> connectionOpened;
        /// How long a statement waits while another program holds the file.
        std::chrono::milliseconds busyTimeout{5000};
    };

    /// The application's file in the application data folder.
    AppDatabase();
    /// A database at `filePath` (tests, tools).
    explicit AppDatabase(const QString &filePath);
    explicit AppDatabase(Options options);
    ~AppDatabase() override;

    static QString defaultFilePath();

    /// Runs the statements already issued and closes the file, as the program
    /// ends (its window closed, or the session ended). Nothing runs after it.
    void close();

    // ---- table descriptors, in creation order --------------------------------
#define ORV_TABLE_ACCESSOR(Desc, Record, Companion, tbl, acc, COLUMNS, EXTRA, PK)                            \
    [[nodiscard]] const Desc &acc() const { return m_##acc; }
    ORV_TABLES(ORV_TABLE_ACCESSOR)
#undef ORV_TABLE_ACCESSOR
    /// The thirteen descriptors in creation order.
    [[nodiscard]] std::vector<const TableDescriptor *> allTables() const;

    // ---- data access objects: created at first use, kept ---------------------
    ControlBoardDao &controlBoardDao();
    ControlBoardModelDao &controlBoardModelDao();
    UserDao &userDao();
    GatewayDao &gatewayDao();
    MemoryDao &memoryDao();
    MemoryTypeDao &memoryTypeDao();
    RemoteDao &remoteDao();
    RemoteButtonDao &remoteButtonDao();
    FileDao &fileDao();

    /// Runs one statement; inside `tx` when given. Values are always bound.
    QCoro::Task<SqlResult> execute(QString sql, std::vector<SqlValue> params = {}, Tx *tx = nullptr);

    /// Runs `statements` in order as one job of the worker thread: the caller
    /// is handed over and resumed once for all of them, instead of once per
    /// statement. They form one unit (a savepoint): when one fails, the
    /// others' writes are undone and the error goes to the caller.
    QCoro::Task<std::vector<SqlResult>> executeBatch(std::vector<SqlStatement> statements, Tx *tx = nullptr);

    /// Runs `body(tx)` as one transaction, or as a savepoint of `outer` when
    /// given, and gives the body's result. See Tx for the rules.
    template <typename Body>
    auto transaction(Body body, Tx *outer = nullptr)
        -> QCoro::Task<typename detail::TaskValue<std::invoke_result_t<Body &, Tx &>>::type>
    {
        using T = typename detail::TaskValue<std::invoke_result_t<Body &, Tx &>>::type;
        if constexpr (std::is_void_v<T>) {
            co_await runTransaction(std::function<QCoro::Task<void>(Tx &)>(std::move(body)), outer);
        } else {
            std::optional<T> result;
            co_await runTransaction(
                [&result, &body](Tx &tx) -> QCoro::Task<void> { result.emplace(co_await body(tx)); }, outer);
            co_return std::move(*result);
        }
    }

    /// The current UTC time of the injected clock.
    [[nodiscard]] QDateTime now() const;
    /// The order of this process's local writes (upload marks, see LocalEdits).
    [[nodiscard]] LocalEdits &localEdits() { return m_localEdits; }
    [[nodiscard]] const QString &filePath() const { return m_filePath; }
    /// Where a file that could not be read as a database was kept (renamed,
    /// never deleted) when this object opened a new one in its place; empty
    /// when that did not happen.
    [[nodiscard]] QString damagedFileKeptAt() const;
    /// What was saved from that file (see DamagedFileRescue).
    [[nodiscard]] DamagedFileReport damagedFile() const;
    /// What was saved from the file kept at `keptAt`, told in this run.
    [[nodiscard]] DamagedFileReport damagedFile(const QString &keptAt) const;
    /// The user was shown what was saved from the file kept at `keptAt`: it
    /// is not told again at the next start.
    QCoro::Task<void> damagedFileNoticeShown(QString keptAt);

    /// What became of the rows held apart at a sign-in.
    struct HeldRecords {
        int given = 0; ///< went to the account signed in
        int held = 0;  ///< stay apart for good
        QString keptAt; ///< the damaged file they came from (held ones)
    };
    /// Called at each sign-in, with the local id of the account signing in
    /// and whether it is the one the stored session names (the account
    /// signed in last on this computer): the rows of a damaged file whose
    /// technician could not be read, held apart for the next sign-in, go to
    /// it when it is that one and was not among the users carried with
    /// them; otherwise they stay apart for good (heldRecordsKeptApart).
    QCoro::Task<HeldRecords> settleHeldRecords(qint64 localId, bool signedInLast);

Q_SIGNALS:
    /// The file was damaged (not a database, cut short, a damaged page, or a
    /// folder in its place): it was renamed to `keptAt`, and a new database
    /// took its place holding the rows of the old one that were never
    /// uploaded (damagedFile(keptAt) tells how many); the next
    /// synchronisation fills in the rest. Emitted once those rows are safe
    /// in the new file, on the thread of this object, before the statement
    /// that opened the file resumes; emitted again at the next start (for a
    /// rescue of an earlier run, too) until damagedFileNoticeShown(keptAt).
    void damagedFileSetAside(const QString &keptAt);
    /// The file was moved away while open (its folder removed) and another
    /// database file took its place, which is used from then on; the old
    /// one held rows never uploaded (`unsent` of them, -1 when they could
    /// not be counted) and was written out to `keptAt`. On the thread of
    /// this object.
    void replacedFileKept(const QString &keptAt, int unsent);
    /// `count` rows of the damaged file kept at `keptAt` stay apart for
    /// good: the account that signed in after the rescue was not the one
    /// they could be given to.
    void heldRecordsKeptApart(int count, const QString &keptAt);

private:
    friend class DaoBase;
    struct Turn;

    /// Runs `work` on the worker thread as one batch job (see executeBatch).
    /// It must hold values only: it runs on another thread.
    template <typename R>
    QCoro::Task<R> runOnWorker(std::function<R(DbConnection &)> work, Tx *tx);
    template <typename R>
    static QCoro::Task<R> resultOf(QCoro::Task<void> done, std::shared_ptr<std::optional<R>> out);
    /// Queues `job` (at once: statements keep their issue order) and awaits it.
    QCoro::Task<void> runJob(DbJobPtr job, Tx *tx);
    QCoro::Task<void> runTransaction(std::function<QCoro::Task<void>(Tx &)> body, Tx *outer);
    QCoro::Task<void> undoSavepoint(Tx &tx, QString savepoint);
    /// The level at which `tx` runs.
    detail::TxLevel &levelOf(Tx &tx) { return tx.m_parent ? tx.m_parent->m_nested : m_top; }
    void submit(DbJobPtr job, Tx *tx);
    /// Ends the running transaction of `level` and lets what waits there go on.
    void release(detail::TxLevel &level);
    void doom(Tx &tx);
    /// The data access object of type `Dao`, made at its first use.
    template <typename Dao>
    Dao &dao();

    Options m_options;
    QString m_filePath;
    mutable std::mutex m_damagedMutex;
    DamagedFileReport m_damaged;
    QHash<QString, DamagedFileReport> m_damagedFiles;

#define ORV_TABLE_MEMBER(Desc, Record, Companion, tbl, acc, COLUMNS, EXTRA, PK) Desc m_##acc;
    ORV_TABLES(ORV_TABLE_MEMBER)
#undef ORV_TABLE_MEMBER

    std::unique_ptr<DatabaseWorker> m_worker;
    LocalEdits m_localEdits;
    detail::TxLevel m_top;

    template <typename... Dao>
    using DaoSlots = std::tuple<std::unique_ptr<Dao>...>;
    DaoSlots<ControlBoardDao, ControlBoardModelDao, UserDao, GatewayDao, MemoryDao, MemoryTypeDao, RemoteDao,
             RemoteButtonDao, FileDao>
        m_daos;
};

template <typename R>
QCoro::Task<R> AppDatabase::runOnWorker(std::function<R(DbConnection &)> work, Tx *tx)
{
    auto out = std::make_shared<std::optional<R>>();
    auto job = std::make_shared<DbJob>();
    job->kind = DbJob::Kind::Batch;
    job->batch = [work = std::move(work), out](DbConnection &connection) { out->emplace(work(connection)); };
    return resultOf<R>(runJob(std::move(job), tx), std::move(out));
}

template <typename R>
QCoro::Task<R> AppDatabase::resultOf(QCoro::Task<void> done, std::shared_ptr<std::optional<R>> out)
{
    co_await std::move(done);
    co_return std::move(**out);
}

template <typename Body>
auto Tx::transaction(Body body) -> QCoro::Task<typename detail::TaskValue<std::invoke_result_t<Body &, Tx &>>::type>
{
    return m_db->transaction(std::move(body), this);
}
