// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/database_worker.h"

#include "core/database/damaged_file_rescue.h"
#include "core/database/rescue_ledger.h"
#include "core/exceptions/custom_exception.h"
#include "core/utils/logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

constexpr int kStatementCacheLimit = 256;

/// Thrown while opening when the file cannot be read as a database at all:
/// not a database, cut short, or not a file.
struct DamagedFile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool isDamageCode(int code)
{
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

/// Why the file at `info` cannot be this application's database, judged from
/// its header before SQLite opens it; empty when it may be one (an empty
/// file is a new database).
QString damageOf(const QFileInfo &info)
{
    if (!info.exists())
        return {};
    if (!info.isFile())
        return QStringLiteral("not a file");
    if (info.size() == 0)
        return {};
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {}; // not readable at all: SQLite's own error tells why
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return QStringLiteral("not a database");
    const auto byteAt = [&header](int i) { return quint32(quint8(header.at(i))); };
    const quint32 pageSizeField = (byteAt(16) << 8) | byteAt(17);
    const qint64 pageSize = pageSizeField == 1 ? 65536 : pageSizeField;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("not a database");
    // The page count in the header is valid when its change counter matches
    // the one it was written with; a rollback journal beside the file may
    // still restore a shorter file, so then the length is not judged.
    const auto word = [&byteAt](int i) { return (byteAt(i) << 24) | (byteAt(i + 1) << 16) | (byteAt(i + 2) << 8) | byteAt(i + 3); };
    const bool pageCountValid = word(24) == word(92);
    const bool journal = QFileInfo::exists(info.absoluteFilePath() + QStringLiteral("-journal"))
        || QFileInfo::exists(info.absoluteFilePath() + QStringLiteral("-wal"));
    if (pageCountValid && !journal && qint64(word(28)) * pageSize > info.size())
        return QStringLiteral("cut short");
    if (info.size() % pageSize != 0 && !journal)
        return QStringLiteral("cut short");
    return {};
}

/// Throws a failure of the storage that names `folder`, the folder the
/// person has to look at (make writable, free space on its disk...).
template <typename Failure>
[[noreturn]] void throwStorage(const QString &text, const QString &folder)
{
    Failure failure(text);
    if (!folder.isEmpty())
        failure.setDetail(QStringLiteral("failures.storage_folder"),
                          {{QStringLiteral("path"), QDir::toNativeSeparators(folder)}});
    throw failure;
}

/// Throws the failure of SQLite result `code` (extended where known) with
/// `text`; `folder` is the database file's.
[[noreturn]] void raise(int code, const QString &text, const QString &folder)
{
    // Causes outside the data (a full disk, a folder that cannot be written,
    // another program holding the file, a failing disk) are the user's to
    // mend or to wait out: they travel as failures that the screens name,
    // with the folder, and that the synchronisation tells apart from a fault
    // of the data.
    switch (code & 0xff) {
    case SQLITE_FULL:
        throwStorage<StorageFullFailure>(text, folder);
    case SQLITE_READONLY:
        if (code == SQLITE_READONLY_DBMOVED)
            throwStorage<StorageMovedFailure>(text, folder);
        throwStorage<StorageNotWritableFailure>(text, folder);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        throwStorage<StorageNotWritableFailure>(text, folder);
    case SQLITE_BUSY:
        throwStorage<StorageBusyFailure>(text, folder);
    case SQLITE_IOERR:
        throwStorage<StorageIoFailure>(text, folder);
    default:
        throw SqliteError(code, text);
    }
}

[[noreturn]] void throwSqlite(sqlite3 *db, int code)
{
    // The extended code tells apart causes that share a primary one (a file
    // moved away under its connection is "read-only").
    if (db && (sqlite3_extended_errcode(db) & 0xff) == (code & 0xff))
        code = sqlite3_extended_errcode(db);
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    const char *file = db ? sqlite3_db_filename(db, "main") : nullptr;
    const QString folder = file && *file ? QFileInfo(QFile::decodeName(file)).absolutePath() : QString();
    raise(code, QStringLiteral("SQLite error %1: %2").arg(code).arg(message), folder);
}

/// Whether the file of `db`'s connection is no longer at its path (moved,
/// deleted, or its folder removed): every write to it would fail.
bool fileMovedAway(sqlite3 *db)
{
    int moved = 0;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

/// Makes the file at `path` readable by its owner only, when there is none.
void createOwnerOnlyFile(const QByteArray &path)
{
    // SQLite's journals copy the file's mode.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

/// Steps a statement: true when it gives a row, false when it is done;
/// throws on an error.
bool nextRow(sqlite3 *db, sqlite3_stmt *st)
{
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        throwSqlite(db, rc);
    return false;
}

/// Whether the failure of creating or upgrading the file would come again at
/// every try: not a full disk, a lock held by another program, a folder that
/// cannot be written or another fault of the machine, which may pass.
bool repeatsByNature(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const StorageFullFailure &) {
        return false;
    } catch (const StorageNotWritableFailure &) {
        return false;
    } catch (const StorageBusyFailure &) {
        return false;
    } catch (const StorageIoFailure &) {
        return false;
    } catch (const StorageMovedFailure &) {
        return false;
    } catch (const SqliteError &e) {
        switch (e.code() & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
        case SQLITE_INTERRUPT:
            return false;
        default:
            return true;
        }
    } catch (...) {
        return true; // an unknown version, a step that cannot run
    }
}

/// Binds value `v` as parameter `i`. Texts are bound as UTF-8; a text of
/// ASCII characters only (nearly all of them) goes through `scratch` instead
/// of a new buffer of its own. SQLite copies what is bound.
void bindValue(sqlite3 *db, sqlite3_stmt *st, int i, const SqlValue &v, std::string &scratch)
{
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(v)) {
        rc = sqlite3_bind_null(st, i);
    } else if (const auto *n = std::get_if<qint64>(&v)) {
        rc = sqlite3_bind_int64(st, i, *n);
    } else if (const auto *d = std::get_if<double>(&v)) {
        rc = sqlite3_bind_double(st, i, *d);
    } else if (const auto *s = std::get_if<QString>(&v)) {
        const ushort *units = s->utf16();
        const std::size_t size = static_cast<std::size_t>(s->size());
        scratch.resize(size);
        bool ascii = true;
        for (std::size_t k = 0; k < size; ++k) {
            if (units[k] >= 0x80) {
                ascii = false;
                break;
            }
            scratch[k] = static_cast<char>(units[k]);
        }
        if (ascii) {
            rc = sqlite3_bind_text(st, i, scratch.data(), static_cast<int>(size), SQLITE_TRANSIENT);
        } else {
            const QByteArray utf8 = s->toUtf8();
            rc = sqlite3_bind_text(st, i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        }
    } else if (const auto *b = std::get_if<QByteArray>(&v)) {
        rc = sqlite3_bind_blob(st, i, b->constData(), static_cast<int>(b->size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK)
        throwSqlite(db, rc);
}

void requireParameterCount(sqlite3_stmt *st, std::size_t given)
{
    if (static_cast<int>(given) != sqlite3_bind_parameter_count(st))
        throw SqliteError(SQLITE_RANGE, QStringLiteral("The statement takes %1 values, %2 were given")
                                            .arg(sqlite3_bind_parameter_count(st))
                                            .arg(given));
}

void bindAll(sqlite3 *db, sqlite3_stmt *st, const std::vector<SqlValue> &params)
{
    requireParameterCount(st, params.size());
    std::string scratch;
    int i = 1;
    for (const SqlValue &v : params)
        bindValue(db, st, i++, v, scratch);
}

struct ResetStatement {
    sqlite3_stmt *st;
    ~ResetStatement()
    {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
};

SqlResult stepAll(sqlite3 *db, sqlite3_stmt *st, const std::vector<SqlValue> &params)
{
    const ResetStatement reset{st};
    bindAll(db, st, params);
    SqlResult result;
    const int count = sqlite3_column_count(st);
    if (count > 0) {
        QStringList names;
        names.reserve(count);
        for (int c = 0; c < count; ++c)
            names << QString::fromUtf8(sqlite3_column_name(st, c));
        result.setColumns(std::move(names));
    }
    while (nextRow(db, st)) {
        std::vector<SqlValue> row;
        row.reserve(static_cast<std::size_t>(count));
        for (int c = 0; c < count; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                row.emplace_back(static_cast<qint64>(sqlite3_column_int64(st, c)));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(st, c));
                break;
            case SQLITE_TEXT:
                row.emplace_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                                   sqlite3_column_bytes(st, c)));
                break;
            case SQLITE_BLOB:
                row.emplace_back(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, c)),
                                            sqlite3_column_bytes(st, c)));
                break;
            default:
                row.emplace_back(std::monostate{});
            }
        }
        result.rows.push_back(std::move(row));
    }
    result.changes = sqlite3_changes64(db);
    result.lastInsertRowId = sqlite3_last_insert_rowid(db);
    return result;
}

SqlWrite stepWrite(sqlite3 *db, sqlite3_stmt *st, const std::vector<SqlValue> &params)
{
    const ResetStatement reset{st};
    bindAll(db, st, params);
    while (nextRow(db, st)) {
    }
    return SqlWrite{sqlite3_changes64(db), sqlite3_last_insert_rowid(db)};
}

/// A failure to write the database, naming the file when it is the file,
/// not its folder, that cannot be written.
std::exception_ptr namingTheFile(const std::exception_ptr &error, const QString &filePath)
{
    try {
        std::rethrow_exception(error);
    } catch (const StorageFileNotWritableFailure &) {
    } catch (const StorageNotWritableFailure &e) {
        const QFileInfo info(filePath);
        if (info.isFile() && ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) == 0
            && ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) != 0) {
            StorageFileNotWritableFailure named(e.message());
            named.setDetail(QStringLiteral("failures.storage_file_at"),
                            {{QStringLiteral("path"), QDir::toNativeSeparators(info.absoluteFilePath())}});
            return std::make_exception_ptr(named);
        }
    } catch (...) {
    }
    return error;
}

/// Whether `sql` changes rows (and so has a count of changed rows to give).
bool changesRows(sqlite3_stmt *st)
{
    if (sqlite3_stmt_readonly(st))
        return false;
    const QByteArray head = QByteArray(sqlite3_sql(st)).trimmed().left(8).toUpper();
    for (const char *verb : {"INSERT", "UPDATE", "DELETE", "REPLACE", "WITH"}) {
        if (head.startsWith(verb))
            return true;
    }
    return false;
}

/// Copies every page `source` reads into the database file at `path`, in one
/// transaction of it; SQLITE_OK, or the failure with its text in `message`.
int copyDatabase(sqlite3 *source, const QByteArray &path, int busyTimeoutMs, QString &message)
{
    sqlite3 *target = nullptr;
    int rc = sqlite3_open_v2(path.constData(), &target, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(target, busyTimeoutMs);
        sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
        if (!backup) {
            rc = sqlite3_extended_errcode(target);
        } else {
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finished : rc;
        }
    }
    if (rc != SQLITE_OK)
        message = target ? QString::fromUtf8(sqlite3_errmsg(target)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(target);
    return rc;
}

QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

DatabaseWorker::DatabaseWorker(QObject *resumeContext, DatabaseOpenConfig config)
    : m_resumeContext(resumeContext)
    , m_config(std::move(config))
{
    m_latched = m_config.preparationError;
    // The thread starts with the first job: a program that has not touched
    // its data yet (its first window) runs no thread for it.
}

DatabaseWorker::~DatabaseWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void DatabaseWorker::close()
{
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void DatabaseWorker::post(DbJobPtr job)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(job));
        if (!m_thread.joinable() && !m_stopping && !m_closing)
            m_thread = std::thread([this] { loop(); });
    }
    if (m_sleeping.load())
        m_wake.notify_one();
}

void DatabaseWorker::loop()
{
    for (;;) {
        DbJobPtr job;
        {
            std::unique_lock lock(m_mutex);
            m_sleeping = true;
            m_wake.wait(lock, [this] { return m_stopping || m_closing || !m_queue.empty(); });
            m_sleeping = false;
            if (m_stopping || (m_closing && m_queue.empty()))
                break;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        execute(*job);
        complete(job);
    }
    for (sqlite3_stmt *st : std::as_const(m_statements))
        sqlite3_finalize(st);
    m_statements.clear();
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    sqlite3_close_v2(std::exchange(m_movedAway, nullptr));
}

void DatabaseWorker::execute(DbJob &job)
{
    m_committedWithoutJournal = false;
    try {
        if (job.kind == DbJob::Kind::Rollback) {
            rollback();
            return;
        }
        ensureOpen();
        if (job.kind == DbJob::Kind::RescueNoticeShown) {
            rescueNoticeShown(job.sql);
            return;
        }
        if (job.kind == DbJob::Kind::SettleHeldRecords) {
            job.result = settleHeldRecords(SqlCodec::decode<qint64>(job.params.at(0), QStringLiteral("user")),
                                           SqlCodec::decode<qint64>(job.params.at(1), QStringLiteral("signed in last")) != 0);
            return;
        }
        if (job.kind == DbJob::Kind::Batch) {
            runBatch(job);
        } else if (sqlite3_get_autocommit(m_db) && changesRows(prepared(job.sql))) {
            // A change outside a transaction commits as it ends, and a commit
            // that fails forgets the count of rows it changed: in a savepoint
            // of its own, the count is taken before the commit.
            job.batch = [&job, this](DbConnection &) { job.result = runCached(job.sql, job.params); };
            runBatch(job);
        } else {
            try {
                job.result = runCached(job.sql, job.params);
            } catch (...) {
                // A COMMIT, or a statement that commits by itself.
                noteCommitOutcome();
                throw;
            }
        }
    } catch (...) {
        job.error = std::current_exception();
        noteDamage(job.error);
        if (std::exchange(m_committedWithoutJournal, false))
            confirmCommit(job);
        // A connection that could open the file for reading only: opened
        // again, so that a file made writable meanwhile is written.
        if (m_db && sqlite3_db_readonly(m_db, "main") == 1)
            m_cannotWrite = true;
        if (job.error)
            job.error = namingTheFile(job.error, m_config.filePath);
    }
}

bool DatabaseWorker::noteCommitOutcome()
{
    // Removing the journal is the last step of a commit, after every page
    // was written to the file: when it failed and no journal is left (its
    // folder removed), nothing can undo the change any more.
    if (!m_db)
        return false;
    const int code = sqlite3_extended_errcode(m_db);
    if (code != SQLITE_IOERR_DELETE_NOENT && code != SQLITE_IOERR_DELETE)
        return false;
    const char *journal = sqlite3_filename_journal(sqlite3_db_filename(m_db, "main"));
    if (!journal || QFileInfo::exists(QFile::decodeName(journal)))
        return false;
    m_committedWithoutJournal = true;
    return true;
}

void DatabaseWorker::confirmCommit(DbJob &job)
{
    const bool moved = m_db && fileMovedAway(m_db);
    qCWarning(lcDb) << "A commit found its journal removed: the change was written"
                    << (moved ? "to the file moved away; it is carried to the new file" : "");
    if (!moved) {
        job.error = nullptr;
        return;
    }
    try {
        const int carried = m_carriedAway;
        ensureOpen();
        if (m_carriedAway > carried) {
            job.error = nullptr;
            return;
        }
    } catch (...) {
        qCWarning(lcDb).noquote() << QStringLiteral("The change cannot be carried to the new file yet: ")
                + describe(std::current_exception());
    }
    // Kept in the file moved away: carried at the next statement, or
    // written out beside the file that took its place.
    job.error = std::make_exception_ptr(
        StorageMaybeSavedFailure(QStringLiteral("The database file went away while a change was committed; it was written there")));
}

void DatabaseWorker::noteDamage(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SqliteError &e) {
        if (isDamageCode(e.code() & 0xff) && m_db && !m_damageSeen) {
            qCCritical(lcDb) << "A statement met a damaged page of the database file";
            m_damageSeen = true;
        }
    } catch (...) {
    }
}

void DatabaseWorker::runBatch(DbJob &job)
{
    static const QString begin = QStringLiteral("SAVEPOINT \"batch\"");
    static const QString release = QStringLiteral("RELEASE \"batch\"");
    static const QString undo = QStringLiteral("ROLLBACK TO \"batch\"");
    const bool outsideTransaction = sqlite3_get_autocommit(m_db) != 0;
    writeCached(begin, {});
    std::exception_ptr error;
    bool ran = false;
    try {
        DbConnection connection(*this);
        job.batch(connection);
        ran = true;
        writeCached(release, {});
        return;
    } catch (...) {
        error = std::current_exception();
    }
    // Outside a transaction, the release is the commit: one that wrote
    // every page has nothing to undo. SQLite may still count its
    // transaction open; ending it changes nothing in the file.
    if (ran && outsideTransaction && noteCommitOutcome()) {
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        std::rethrow_exception(error);
    }
    // The transaction that the batch's savepoint began may have ended
    // already (undone by SQLite after the failure): nothing to undo then.
    bool undone = outsideTransaction && sqlite3_get_autocommit(m_db);
    try {
        if (!undone) {
            writeCached(undo, {});
            undone = true;
            writeCached(release, {});
        }
    } catch (...) {
        qCWarning(lcDb).noquote() << QStringLiteral("Undoing a failed batch failed: ") + describe(std::current_exception());
    }
    if (outsideTransaction && !sqlite3_get_autocommit(m_db))
        closeConnection();
    else if (!outsideTransaction && !undone)
        job.undoFailed = true;
    std::rethrow_exception(error);
}

void DatabaseWorker::rollback()
{
    // SQLite may have ended the transaction itself (after some errors).
    if (!m_db || sqlite3_get_autocommit(m_db))
        return;
    try {
        writeCached(QStringLiteral("ROLLBACK"), {});
    } catch (...) {
        qCWarning(lcDb).noquote() << QStringLiteral("ROLLBACK failed: ") + describe(std::current_exception());
    }
    if (!sqlite3_get_autocommit(m_db))
        closeConnection();
}

void DatabaseWorker::closeConnection()
{
    qCWarning(lcDb) << "The connection is still inside a transaction: it is closed, undoing it, and opened again";
    dropConnection();
}

void DatabaseWorker::dropConnection()
{
    for (sqlite3_stmt *st : std::as_const(m_statements))
        sqlite3_finalize(st);
    m_statements.clear();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_cannotWrite = false;
}

void DatabaseWorker::complete(const DbJobPtr &job)
{
    std::coroutine_handle<> waiter;
    {
        std::lock_guard lock(job->mutex);
        job->done = true;
        waiter = std::exchange(job->waiter, {});
    }
    if (!waiter)
        return;
    bool first = false;
    {
        std::lock_guard lock(m_finishedMutex);
        first = m_finished.empty();
        m_finished.push_back(waiter);
    }
    if (first && m_resumeContext)
        QMetaObject::invokeMethod(m_resumeContext.data(), [this] { resumeFinished(); }, Qt::QueuedConnection);
}

void DatabaseWorker::resumeFinished()
{
    std::vector<std::coroutine_handle<>> batch;
    {
        std::lock_guard lock(m_finishedMutex);
        batch.swap(m_finished);
    }
    for (const std::coroutine_handle<> &h : batch)
        h.resume();
}

void DatabaseWorker::ensureOpen()
{
    if (m_latched)
        std::rethrow_exception(m_latched);
    if (m_db && m_cannotWrite && sqlite3_get_autocommit(m_db)) {
        qCWarning(lcDb) << "The database file was opened for reading only: it is opened again";
        dropConnection();
    }
    // A damaged page met by a statement: the file is handled as one found
    // damaged at opening, once no transaction holds the connection.
    if (m_db && m_damageSeen && sqlite3_get_autocommit(m_db)) {
        for (sqlite3_stmt *st : std::as_const(m_statements))
            sqlite3_finalize(st);
        m_statements.clear();
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    // The file went from under the connection (its folder was removed, or
    // it was moved): the connection can still read it but never write it
    // again. It is kept aside to fill the new file made at the path.
    if (m_db && sqlite3_get_autocommit(m_db) && fileMovedAway(m_db)) {
        qCWarning(lcDb) << "The database file was moved or deleted while open: a new one is made in its place";
        for (sqlite3_stmt *st : std::as_const(m_statements))
            sqlite3_finalize(st);
        m_statements.clear();
        sqlite3_close_v2(m_movedAway);
        m_movedAway = std::exchange(m_db, nullptr);
        // Damage met in it stays with it.
        m_damageSeen = false;
    }
    if (!m_db) {
        const QFileInfo info(m_config.filePath);
        const QString folder = info.absolutePath();
        if (!QFileInfo::exists(folder)) {
            if (!QDir().mkpath(folder))
                raise(SQLITE_CANTOPEN, QStringLiteral("The folder of the database file cannot be created"), folder);
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        if (m_movedAway)
            carryMovedAway();
        loadRescues();
        try {
            open();
        } catch (const DamagedFile &e) {
            // The local data cannot be read: the file is kept aside for
            // whoever wants to look at it, a new database is made, and what
            // was never uploaded is carried into it (rescue()).
            if (!setAside(QString::fromUtf8(e.what())))
                throw SqliteError(SQLITE_NOTADB, QStringLiteral("The database file cannot be read (%1) and cannot be moved aside")
                                                     .arg(QString::fromUtf8(e.what())));
            open();
        }
    }
    rescue();
}

void DatabaseWorker::carryMovedAway()
{
    const QFileInfo info(m_config.filePath);
    if (info.exists() && (!info.isFile() || info.size() > 0)) {
        keepReplaced();
        return;
    }
    const QByteArray path = QFile::encodeName(info.absoluteFilePath());
    createOwnerOnlyFile(path);
    // Every page as the connection still reads it, in one transaction of
    // the new file: all of it or, on a failure, nothing.
    QString message;
    if (const int rc = copyDatabase(m_movedAway, path, m_config.busyTimeoutMs, message); rc != SQLITE_OK) {
        // Kept for the next statement to try again (a full disk may pass).
        raise(rc, QStringLiteral("SQLite error %1: %2 (copying the database moved away)").arg(rc).arg(message),
              info.absolutePath());
    }
    sqlite3_close_v2(std::exchange(m_movedAway, nullptr));
    ++m_carriedAway;
    qCWarning(lcDb) << "The new database file holds what the one moved away held";
}

void DatabaseWorker::keepReplaced()
{
    // Another file took its place (a copy put back by hand, another
    // program's new file): that one is opened. What the old one holds and
    // was never uploaded exists nowhere else: the old file is written out
    // beside it, never merged into a file whose ids it does not know.
    const int unsent = unsentRows(m_movedAway);
    if (unsent == 0) {
        qCWarning(lcDb) << "Another database file took the place of the one moved away, which held nothing unsent: it is opened instead";
        sqlite3_close_v2(std::exchange(m_movedAway, nullptr));
        return;
    }
    const QString base = QFileInfo(m_config.filePath).absoluteFilePath() + QStringLiteral(".replaced-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString keptAt = base;
    for (int n = 2; QFileInfo::exists(keptAt) || QFileInfo(keptAt).isSymLink(); ++n)
        keptAt = base + QStringLiteral("-%1").arg(n);
    const QByteArray path = QFile::encodeName(keptAt);
    createOwnerOnlyFile(path);
    QString message;
    if (const int rc = copyDatabase(m_movedAway, path, m_config.busyTimeoutMs, message); rc != SQLITE_OK) {
        // Nothing half written is left to be taken for the whole; the
        // connection is kept for the next statement to try again.
        QFile::remove(keptAt);
        raise(rc, QStringLiteral("SQLite error %1: %2 (keeping the database moved away)").arg(rc).arg(message),
              QFileInfo(keptAt).absolutePath());
    }
    sqlite3_close_v2(std::exchange(m_movedAway, nullptr));
    qCCritical(lcDb).noquote() << QStringLiteral("Another database file took the place of the one moved away: it is opened "
                                                 "instead; the old one, with %1 rows not uploaded, is kept as %2")
                                      .arg(unsent)
                                      .arg(keptAt);
    if (m_config.replacedFileKept)
        m_config.replacedFileKept(keptAt, unsent);
}

int DatabaseWorker::unsentRows(sqlite3 *db)
{
    const std::vector<RescueTable> tables = m_config.rescueTables ? m_config.rescueTables() : std::vector<RescueTable>();
    int unsent = 0;
    try {
        for (const RescueTable &table : tables) {
            if (table.exportMark < 0)
                continue;
            const SqlResult count = run(db, QStringLiteral("SELECT count(*) FROM \"%1\" WHERE \"%2\" <> 0")
                                                .arg(table.name, table.columns.at(table.exportMark)));
            unsent += int(SqlCodec::decode<qint64>(count.rows.at(0).at(0), table.name));
        }
    } catch (const std::exception &e) {
        // A table missing (an older version) or a damaged page: kept all the same.
        qCWarning(lcDb).noquote() << "The rows not uploaded of the database moved away cannot be counted:" << e.what();
        return -1;
    }
    return unsent;
}

void DatabaseWorker::loadRescues()
{
    if (m_rescuesLoaded)
        return;
    m_rescues = RescueLedger::load(m_config.filePath);
    m_rescuesLoaded = true;
    const QString path = QFileInfo(m_config.filePath).absoluteFilePath();
    for (const RescueRecord &record : m_rescues) {
        if (record.state != RescueRecord::State::Pending || QFileInfo::exists(path))
            continue;
        // Stopped between the rename of the file and that of its journal:
        // the journal is its own, never the new file's.
        for (const QString &suffix : {QStringLiteral("-journal"), QStringLiteral("-wal")}) {
            if (QFileInfo::exists(path + suffix) && !QFileInfo::exists(record.report.keptAt + suffix))
                QDir().rename(path + suffix, record.report.keptAt + suffix);
        }
    }
    if (!m_rescues.empty())
        qCWarning(lcDb).noquote() << QStringLiteral("%1 damaged file(s) set aside are still to be carried or told").arg(m_rescues.size());
}

void DatabaseWorker::saveRescues()
{
    if (!m_rescuesUnsaved)
        return;
    RescueLedger::save(m_config.filePath, m_rescues);
    m_rescuesUnsaved = false;
}

void DatabaseWorker::rescue()
{
    // What a failure to write the ledger left unwritten comes first: until
    // then no statement reaches the new file, so a carry that committed is
    // never taken for one still to do.
    saveRescues();
    for (RescueRecord &record : m_rescues) {
        if (record.state != RescueRecord::State::Pending)
            continue;
        const std::vector<RescueTable> tables = m_config.rescueTables ? m_config.rescueTables() : std::vector<RescueTable>();
        // A full disk here fails this statement; the next one tries again,
        // in this run or the next.
        DamagedFileReport report = DamagedFileRescue::carry(record.report.keptAt, m_db, tables, m_config.schemaVersion,
                                                            m_config.upgrade);
        record.state = RescueRecord::State::Carried;
        record.carriedUsers = QList<qint64>(report.carriedUsers.cbegin(), report.carriedUsers.cend());
        if (report.heldForNextSignIn)
            record.heldForNextSignIn = report.heldOwners.front();
        record.report = std::move(report);
        m_rescuesUnsaved = true;
        saveRescues();
    }
    // Told once its rows are safe, and again at each start until it was shown.
    for (const RescueRecord &record : m_rescues) {
        if (record.state != RescueRecord::State::Carried || record.noticeShown || m_told.contains(record.file))
            continue;
        m_told << record.file;
        if (m_config.damagedFileSetAside)
            m_config.damagedFileSetAside(record.report);
    }
}

void DatabaseWorker::rescueNoticeShown(const QString &keptAt)
{
    for (RescueRecord &record : m_rescues) {
        if (record.report.keptAt == keptAt && !record.noticeShown) {
            record.noticeShown = true;
            m_rescuesUnsaved = true;
        }
    }
    saveRescues();
    std::erase_if(m_rescues, [](const RescueRecord &record) { return record.settled(); });
}

SqlResult DatabaseWorker::settleHeldRecords(qint64 localId, bool signedInLast)
{
    const std::vector<RescueTable> tables = m_config.rescueTables ? m_config.rescueTables() : std::vector<RescueTable>();
    QStringList owners;
    for (const RescueTable &table : tables)
        if (table.owners)
            owners << table.name;
    qint64 given = 0;
    qint64 held = 0;
    QString keptAt;
    for (RescueRecord &record : m_rescues) {
        if (!record.heldForNextSignIn)
            continue;
        const qint64 oldId = *record.heldForNextSignIn;
        if (signedInLast && !record.carriedUsers.contains(localId)) {
            run(m_db, QStringLiteral("BEGIN"));
            try {
                for (const RescueTable &table : tables) {
                    for (const auto &[column, other] : table.references) {
                        if (owners.contains(other))
                            run(m_db, QStringLiteral("UPDATE \"%1\" SET \"%2\" = ? WHERE \"%2\" = ?")
                                          .arg(table.name, table.columns.at(column)),
                                {localId, -oldId});
                    }
                }
                run(m_db, QStringLiteral("COMMIT"));
            } catch (...) {
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
            given += record.report.heldApart;
            qCWarning(lcDb).noquote() << QStringLiteral("%1 rows held apart went to the account signed in, the one of the stored session")
                                             .arg(record.report.heldApart);
        } else {
            held += record.report.heldApart;
            keptAt = record.report.keptAt;
            qCWarning(lcDb).noquote() << QStringLiteral("%1 rows held apart stay apart: the account signed in is not known as theirs")
                                             .arg(record.report.heldApart);
        }
        record.heldForNextSignIn.reset();
        m_rescuesUnsaved = true;
    }
    saveRescues();
    std::erase_if(m_rescues, [](const RescueRecord &record) { return record.settled(); });
    SqlResult result;
    result.setColumns({QStringLiteral("given"), QStringLiteral("held"), QStringLiteral("kept_at")});
    result.rows.push_back({given, held, keptAt});
    return result;
}

void DatabaseWorker::open()
{
    const QFileInfo info(m_config.filePath);
    if (m_damageSeen)
        throw DamagedFile("a statement met a damaged page");
    if (const QString damage = damageOf(info); !damage.isEmpty())
        throw DamagedFile(damage.toStdString());
    const QByteArray path = QFile::encodeName(info.absoluteFilePath());
    if (!info.exists())
        createOwnerOnlyFile(path);

    // Once per process, before SQLite opens its first file: every worker
    // passes here first, so none reads it while it is written.
    static std::once_flag temporaryDirectoryOnce;
    std::call_once(temporaryDirectoryOnce, [this] {
        if (!m_config.temporaryDirectory.isEmpty() && !sqlite3_temp_directory)
            sqlite3_temp_directory = sqlite3_mprintf("%s", QFile::encodeName(m_config.temporaryDirectory).constData());
    });
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        raise(rc, QStringLiteral("SQLite error %1: %2").arg(rc).arg(message), info.absolutePath());
    }
    // Another instance of the program (another session on this profile) may
    // hold the file for a moment: wait for it rather than fail at once.
    try {
        run(db, QStringLiteral("PRAGMA busy_timeout = %1").arg(m_config.busyTimeoutMs));
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    if (m_config.trace) {
        sqlite3_trace_v2(
            db, SQLITE_TRACE_STMT,
            [](unsigned, void *ctx, void *stmt, void *) -> int {
                auto *self = static_cast<DatabaseWorker *>(ctx);
                self->m_config.trace(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(stmt))));
                return 0;
            },
            this);
    }

    if (m_config.connectionOpened)
        m_config.connectionOpened(db);

    int version = 0;
    try {
        version = userVersion(db);
        // Reading the schema reads its pages: a file whose schema is damaged
        // fails here rather than at some later statement.
        run(db, QStringLiteral("SELECT count(*) FROM sqlite_schema"));
        // So are the tables' pages: a damaged table would otherwise be worked
        // on without a word. This reads the whole file once per start, on
        // this thread, after the first frame (database_bench shows its cost).
        const SqlResult check = run(db, QStringLiteral("PRAGMA quick_check(1)"));
        const QString verdict = check.empty() ? QString() : SqlCodec::decode<QString>(check.rows.front().front(), {});
        if (verdict != QLatin1String("ok")) {
            qCCritical(lcDb).noquote() << "The check of the database file failed:" << verdict;
            throw SqliteError(SQLITE_CORRUPT, verdict);
        }
    } catch (const SqliteError &e) {
        sqlite3_close_v2(db);
        if (isDamageCode(e.code() & 0xff))
            throw DamagedFile("damaged");
        throw; // an opening failure, tried again next time
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    m_db = db;

    try {
        if (version == 0) {
            run(db, QStringLiteral("BEGIN"));
            try {
                const QStringList statements = m_config.createStatements ? m_config.createStatements() : QStringList();
                for (const QString &statement : statements)
                    run(db, statement);
                setUserVersion(db, m_config.schemaVersion);
                run(db, QStringLiteral("COMMIT"));
            } catch (...) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
        } else if (version != m_config.schemaVersion) {
            if (m_config.upgrade)
                m_config.upgrade(db, version);
            setUserVersion(db, m_config.schemaVersion);
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        for (sqlite3_stmt *st : std::as_const(m_statements))
            sqlite3_finalize(st);
        m_statements.clear();
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        try {
            std::rethrow_exception(error);
        } catch (const SqliteError &e) {
            if (isDamageCode(e.code() & 0xff))
                throw DamagedFile("damaged");
        } catch (...) {
        }
        if (repeatsByNature(error)) {
            qCWarning(lcDb) << "Creating or upgrading the database failed; every statement fails until restart";
            m_latched = error;
        } else {
            // The file keeps the steps that completed; the next statement
            // opens it again and goes on from there.
            qCWarning(lcDb) << "Creating or upgrading the database failed; the next statement tries again";
        }
        std::rethrow_exception(error);
    }
}

bool DatabaseWorker::setAside(const QString &why)
{
    const QString path = QFileInfo(m_config.filePath).absoluteFilePath();
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const auto taken = [this](const QString &name) {
        return QFileInfo::exists(name) || QFileInfo(name).isSymLink()
            || std::any_of(m_rescues.cbegin(), m_rescues.cend(), [&name](const RescueRecord &r) { return r.report.keptAt == name; });
    };
    QString keptAt = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; taken(keptAt); ++n)
        keptAt = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    // Set down before the rename: whatever stops the program after it, the
    // next opening carries the file's rows (a record whose file was never
    // renamed is dropped when the ledger is read).
    RescueRecord record;
    record.file = QFileInfo(keptAt).fileName();
    record.report.keptAt = keptAt;
    m_rescues.push_back(record);
    m_rescuesUnsaved = true;
    try {
        saveRescues();
    } catch (const std::exception &e) {
        m_rescues.pop_back();
        qCCritical(lcDb).noquote() << QStringLiteral("The database file cannot be read (%1); it stays in place until "
                                                     "its rescue can be set down: %2")
                                          .arg(why, QString::fromUtf8(e.what()));
        throw;
    }
    qCInfo(lcDb).noquote() << QStringLiteral("The rescue of the damaged database file is set down: it is moved to %1").arg(keptAt);
    // A file or a folder alike; never deleted.
    if (!QDir().rename(path, keptAt)) {
        qCCritical(lcDb).noquote() << QStringLiteral("The database file cannot be read (%1) and could not be moved aside").arg(why);
        m_rescues.pop_back();
        m_rescuesUnsaved = true;
        try {
            saveRescues();
        } catch (const std::exception &) {
            // Dropped when the ledger is read: no file of that name exists.
        }
        return false;
    }
    // Its journals belong to it: left here, SQLite would apply them to the new file.
    for (const QString &suffix : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(path + suffix))
            QDir().rename(path + suffix, keptAt + suffix);
    }
    RescueLedger::syncFolderOf(path);
    qCCritical(lcDb).noquote() << QStringLiteral("The database file could not be read (%1): kept as %2; a new one replaces it")
                                      .arg(why, keptAt);
    m_damageSeen = false;
    return true;
}

sqlite3_stmt *DatabaseWorker::prepared(const QString &sql)
{
    sqlite3_stmt *st = m_statements.value(sql, nullptr);
    if (!st) {
        const QByteArray utf8 = sql.toUtf8();
        const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), static_cast<int>(utf8.size()),
                                          SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK)
            throwSqlite(m_db, rc);
        if (m_statements.size() >= kStatementCacheLimit) {
            for (sqlite3_stmt *old : std::as_const(m_statements))
                sqlite3_finalize(old);
            m_statements.clear();
        }
        m_statements.insert(sql, st);
    }
    return st;
}

SqlResult DatabaseWorker::runCached(const QString &sql, const std::vector<SqlValue> &params)
{
    return stepAll(m_db, prepared(sql), params);
}

SqlWrite DatabaseWorker::writeCached(const QString &sql, const std::vector<SqlValue> &params)
{
    return stepWrite(m_db, prepared(sql), params);
}

void DatabaseWorker::insertCached(const QString &sql, const SqlValue *values, std::size_t width, std::size_t rows,
                                  std::vector<qint64> &ids)
{
    sqlite3_stmt *st = prepared(sql);
    const ResetStatement reset{st};
    requireParameterCount(st, width);
    std::string scratch;
    for (std::size_t row = 0; row < rows; ++row) {
        const SqlValue *first = values + row * width;
        for (std::size_t column = 0; column < width; ++column)
            bindValue(m_db, st, static_cast<int>(column + 1), first[column], scratch);
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE)
            throwSqlite(m_db, rc);
        sqlite3_reset(st);
        ids.push_back(sqlite3_last_insert_rowid(m_db));
    }
}

void DbConnection::insertRows(const QString &sql, const SqlValue *values, std::size_t width, std::size_t rows,
                              std::vector<qint64> &ids)
{
    m_worker.insertCached(sql, values, width, rows, ids);
}

SqlResult DbConnection::query(const QString &sql, const std::vector<SqlValue> &params)
{
    return m_worker.runCached(sql, params);
}

SqlWrite DbConnection::write(const QString &sql, const std::vector<SqlValue> &params)
{
    return m_worker.writeCached(sql, params);
}

SqlResult DatabaseWorker::run(sqlite3 *db, const QString &sql, const std::vector<SqlValue> &params)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &st, nullptr);
    if (rc != SQLITE_OK)
        throwSqlite(db, rc);
    struct Finalize {
        sqlite3_stmt *st;
        ~Finalize() { sqlite3_finalize(st); }
    } finalize{st};
    return stepAll(db, st, params);
}

int DatabaseWorker::userVersion(sqlite3 *db)
{
    const SqlResult r = run(db, QStringLiteral("PRAGMA user_version"));
    if (r.empty())
        return 0;
    return static_cast<int>(SqlCodec::decode<qint64>(r.rows.front().front(), QStringLiteral("user_version")));
}

void DatabaseWorker::setUserVersion(sqlite3 *db, int version)
{
    run(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
}
