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

#include <QDir>
#include <QStandardPaths>

#include <mutex>
#include <sqlite3.h>
#include <stdexcept>

namespace {

std::once_flag g_temporaryDirectoryOnce;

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

QCoro::Task<SqlResult> Tx::execute(QString sql, std::vector<SqlValue> params)
{
    return m_db->execute(std::move(sql), std::move(params), this);
}

struct AppDatabase::Gate {
    AppDatabase *db;
    Tx *tx;
    bool await_ready() const
    {
        if (db->m_activeTx || !db->m_held.empty())
            return false;
        db->m_activeTx = tx;
        return true;
    }
    void await_suspend(std::coroutine_handle<> h) { db->m_held.push_back(Held{nullptr, tx, h}); }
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
    for (const TableDescriptor *table : allTables())
        config.createStatements << table->createStatement();
    config.upgrade = [](sqlite3 *db, int from) { SchemaMigrations::upgrade(db, from, kSchemaVersion); };
    config.trace = m_options.trace;
    try {
        std::call_once(g_temporaryDirectoryOnce, [this] {
            const std::optional<QString> dir = m_options.temporaryDirectory ? m_options.temporaryDirectory() : std::nullopt;
            if (dir && !dir->isEmpty() && !sqlite3_temp_directory)
                sqlite3_temp_directory = sqlite3_mprintf("%s", QFile::encodeName(*dir).constData());
        });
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

QString AppDatabase::defaultFilePath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        throw std::runtime_error("The platform gives no application data folder");
    return QDir(dir).filePath(QStringLiteral("orvapp.sqlite"));
}

std::vector<const TableDescriptor *> AppDatabase::allTables() const
{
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
    submit(job, tx); // before the first suspension, so statements keep their issue order
    co_await DbJobAwaiter(job);
    if (job->error)
        std::rethrow_exception(job->error);
    co_return std::move(job->result);
}

void AppDatabase::submit(DbJobPtr job, Tx *tx)
{
    if (tx) {
        if (&tx->root() != m_activeTx)
            throw std::logic_error("The transaction of this statement has already ended");
        m_worker->post(std::move(job));
        return;
    }
    if (!m_activeTx && m_held.empty()) {
        m_worker->post(std::move(job));
        return;
    }
    m_held.push_back(Held{std::move(job), nullptr, {}});
}

void AppDatabase::endTransaction()
{
    m_activeTx = nullptr;
    while (!m_activeTx && !m_held.empty()) {
        Held item = std::move(m_held.front());
        m_held.pop_front();
        if (item.job) {
            m_worker->post(std::move(item.job));
        } else {
            m_activeTx = item.tx;
            QMetaObject::invokeMethod(this, [h = item.resume] { h.resume(); }, Qt::QueuedConnection);
        }
    }
}

QCoro::Task<void> AppDatabase::runTransaction(std::function<QCoro::Task<void>(Tx &)> body, Tx *outer)
{
    std::exception_ptr error;
    if (outer) {
        Tx &root = outer->root();
        const QString savepoint = QStringLiteral("\"sp%1\"").arg(++m_savepointCounter);
        co_await root.execute(QStringLiteral("SAVEPOINT ") + savepoint);
        Tx nested(this, &root, outer->depth() + 1);
        try {
            co_await body(nested);
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            try {
                co_await root.execute(QStringLiteral("ROLLBACK TO ") + savepoint);
                co_await root.execute(QStringLiteral("RELEASE ") + savepoint);
            } catch (...) {
            }
            std::rethrow_exception(error);
        }
        co_await root.execute(QStringLiteral("RELEASE ") + savepoint);
        co_return;
    }

    Tx tx(this, nullptr, 0);
    co_await Gate{this, &tx};
    try {
        co_await tx.execute(QStringLiteral("BEGIN"));
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        endTransaction();
        std::rethrow_exception(error);
    }
    try {
        co_await body(tx);
        co_await tx.execute(QStringLiteral("COMMIT"));
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        try {
            co_await tx.execute(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
    }
    endTransaction();
    if (error)
        std::rethrow_exception(error);
}

template <typename Dao>
Dao &AppDatabase::dao(std::unique_ptr<Dao> &slot)
{
    if (!slot) {
        slot = std::make_unique<Dao>(*this);
        if constexpr (requires(Dao &d) { d.init(); })
            fireAndForget(slot->init());
    }
    return *slot;
}

ControlBoardDao &AppDatabase::controlBoardDao() { return dao(m_controlBoardDao); }
ControlBoardModelDao &AppDatabase::controlBoardModelDao() { return dao(m_controlBoardModelDao); }
UserDao &AppDatabase::userDao() { return dao(m_userDao); }
GatewayDao &AppDatabase::gatewayDao() { return dao(m_gatewayDao); }
MemoryDao &AppDatabase::memoryDao() { return dao(m_memoryDao); }
MemoryTypeDao &AppDatabase::memoryTypeDao() { return dao(m_memoryTypeDao); }
RemoteDao &AppDatabase::remoteDao() { return dao(m_remoteDao); }
RemoteButtonDao &AppDatabase::remoteButtonDao() { return dao(m_remoteButtonDao); }
FileDao &AppDatabase::fileDao() { return dao(m_fileDao); }
