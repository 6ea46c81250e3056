// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// Data layer beside the SQLite C interface, measured side by side in one run.
//
// Every figure is wall-clock time (UseRealTime, or UseManualTime with a
// steady clock): the statements run on the database worker thread while the
// caller waits, so the caller's CPU time would hide them. The comparisons run
// their raw baseline in the same iterations ("raw_ms"), taking turns, so both
// meet the same load of the machine; "x_raw" is the median ratio of the
// pairs, with the least and the most beside it. The raw baselines run on one
// long-lived thread, as the data layer's statements run on its worker.
// Build without sanitizers (see the README); run by hand:
//   build-bench/bench/database_bench --benchmark_counters_tabular=true
// Files live in ORVAPP_BENCH_DIR when set (e.g. a real disk), else in /dev/shm
// when it is writable (no disk flushes in the figures), else in the temporary
// folder.

#include "core/database/app_database.h"
#include "core/database/daos/all_daos.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

QString benchDir()
{
    const QByteArray dir = qgetenv("ORVAPP_BENCH_DIR");
    if (!dir.isEmpty())
        return QString::fromLocal8Bit(dir);
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        return QStringLiteral("/dev/shm");
    return QDir::tempPath();
}

struct BenchDb {
    explicit BenchDb(std::function<void(const QString &)> trace = {})
    {
        AppDatabase::Options options;
        options.filePath = [p = dir.filePath(QStringLiteral("orvapp.sqlite"))] { return p; };
        options.trace = std::move(trace);
        db = std::make_unique<AppDatabase>(std::move(options));
        TestEnv::run(db->execute(QStringLiteral("SELECT 1")));
    }
    QTemporaryDir dir{benchDir() + QStringLiteral("/orvapp-bench-XXXXXX")};
    std::unique_ptr<AppDatabase> db;
};

/// A second, plain connection to a bench file.
struct RawConnection {
    explicit RawConnection(const QString &path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~RawConnection() { sqlite3_close_v2(db); }
    sqlite3 *db = nullptr;
};

/// Paired figures of a data access object and its raw baseline, measured in
/// the same iterations. The ratio is taken pair by pair and summarised by its
/// median, with the least and the most as the spread: on a shared machine a
/// single slow pass (a thread put on a busy core) would otherwise swing it.
class Pairs {
public:
    void add(double dao, double raw)
    {
        m_raw.push_back(raw);
        m_dao.push_back(dao);
        m_ratios.push_back(dao / raw);
    }
    void report(benchmark::State &state, const std::string &name, double goal) const
    {
        if (m_ratios.empty())
            return;
        state.counters["raw_ms"] = median(m_raw) * 1e3;
        state.counters["x_raw"] = median(m_ratios);
        state.counters["x_raw_min"] = *std::min_element(m_ratios.begin(), m_ratios.end());
        state.counters["x_raw_max"] = *std::max_element(m_ratios.begin(), m_ratios.end());
        summaries().push_back({name, median(m_dao) * 1e3, median(m_raw) * 1e3, m_ratios, goal});
    }

    struct Summary {
        std::string name;
        double daoMs;
        double rawMs;
        std::vector<double> ratios;
        double goal; // 0: none
    };
    static std::vector<Summary> &summaries()
    {
        static std::vector<Summary> all;
        return all;
    }
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

private:
    std::vector<double> m_raw;
    std::vector<double> m_dao;
    std::vector<double> m_ratios;
};

/// At least this many pairs per comparison, for a spread worth printing.
constexpr int kPairs = 15;

/// One long-lived thread that runs the raw baselines, as the database worker
/// runs the data layer's statements: a thread started per pass would put the
/// cost of starting it (and of a cold core) on the baseline only.
class BaselineThread {
public:
    BaselineThread()
        : m_thread([this] { loop(); })
    {
    }
    ~BaselineThread()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    /// Runs `work` on the thread and gives its result (seconds).
    double run(std::function<double()> work)
    {
        std::unique_lock lock(m_mutex);
        m_work = std::move(work);
        m_done = false;
        m_wake.notify_all();
        m_wake.wait(lock, [this] { return m_done; });
        return m_result;
    }

private:
    void loop()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || m_work; });
            if (m_stopping)
                return;
            auto work = std::move(m_work);
            m_work = nullptr;
            lock.unlock();
            const double result = work();
            lock.lock();
            m_result = result;
            m_done = true;
            m_wake.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::function<double()> m_work;
    double m_result = 0;
    bool m_done = false;
    bool m_stopping = false;
    std::thread m_thread;
};

BaselineThread &baselineThread()
{
    static BaselineThread *thread = new BaselineThread;
    return *thread;
}

constexpr int kRows = 10000;

/// The rows of the insert benchmarks: what a pull of board entries stores.
std::vector<ControlBoardEntryCompanion> entryRecords()
{
    std::vector<ControlBoardEntryCompanion> records;
    records.reserve(kRows);
    const QDateTime server = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    for (int i = 0; i < kRows; ++i) {
        ControlBoardEntryCompanion c;
        c.serverId = qint64(i + 1);
        c.serverDocumentId = QStringLiteral("doc-%1").arg(i);
        c.createdAtServer = server;
        c.updatedAtServer = server;
        c.isDeleted = false;
        c.name = QStringLiteral("Gate %1").arg(i);
        c.address = QStringLiteral("Via Roma 1");
        c.configuration = QStringLiteral(R"({"parameters":["0a","1b"]})");
        c.firmwareVersion = QStringLiteral("1.4.0");
        records.push_back(std::move(c));
    }
    return records;
}

} // namespace

// ---- inserts -----------------------------------------------------------------

namespace {

/// Reference: the same rows and columns through the C interface, one
/// prepared statement, one transaction, on a fresh file. Gives its seconds.
double rawInsert(const std::vector<QByteArray> &docs, const std::vector<QByteArray> &names)
{
    BenchDb b;
    RawConnection raw(b.db->filePath());
    return baselineThread().run([&] {
    const auto start = Clock::now();
    sqlite3_exec(raw.db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(raw.db,
                       "INSERT INTO \"control_board_entry\" (\"server_id\", \"server_document_id\", \"created_at_local\", "
                       "\"updated_at_local\", \"created_at_server\", \"updated_at_server\", \"is_deleted\", \"to_export\", "
                       "\"name\", \"address\", \"configuration\", \"firmware_version\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    for (std::size_t i = 0; i < docs.size(); ++i) {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        sqlite3_bind_int64(st, 1, qint64(i) + 1);
        sqlite3_bind_text(st, 2, docs[i].constData(), int(docs[i].size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 3, now);
        sqlite3_bind_int64(st, 4, now);
        sqlite3_bind_int64(st, 5, 1700000000);
        sqlite3_bind_int64(st, 6, 1700000000);
        sqlite3_bind_int64(st, 7, 0);
        sqlite3_bind_int64(st, 8, 0);
        sqlite3_bind_text(st, 9, names[i].constData(), int(names[i].size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 10, "Via Roma 1", -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 11, R"({"parameters":["0a","1b"]})", -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 12, "1.4.0", -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);
    return std::chrono::duration<double>(Clock::now() - start).count();
    });
}

enum class InsertWay {
    /// The batch API: all rows as one job of the worker.
    Batch,
    /// One statement per row, each awaited before the next: the hand-over to
    /// the worker and the caller's resumption are paid per row.
    AwaitedOneByOne,
    /// One statement per row, all issued before the first is awaited.
    IssuedTogether,
};

/// The same rows through ControlBoardDao in one transaction, on a fresh file. Gives its seconds.
double daoInsert(const std::vector<ControlBoardEntryCompanion> &records, InsertWay way)
{
    BenchDb b;
    auto &dao = b.db->controlBoardDao();
    TestEnv::run(b.db->execute(QStringLiteral("SELECT 1"))); // after the seeding of the sync row
    const auto start = Clock::now();
    TestEnv::run(b.db->transaction([&](Tx &tx) -> QCoro::Task<void> {
        if (way == InsertWay::Batch) {
            auto insert = dao.insertAllFromServer(records, &tx);
            co_await std::move(insert);
        } else if (way == InsertWay::AwaitedOneByOne) {
            for (const ControlBoardEntryCompanion &record : records) {
                auto insert = dao.insertFromServer(record, &tx);
                co_await std::move(insert);
            }
        } else {
            std::vector<QCoro::Task<qint64>> pending;
            pending.reserve(records.size());
            for (const ControlBoardEntryCompanion &record : records)
                pending.push_back(dao.insertFromServer(record, &tx));
            for (auto &t : pending)
                co_await std::move(t);
        }
    }));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

// 10,000 rows through the data access object; each iteration also runs the
// raw baseline, so that both meet the same load of the machine. The figure
// is the data access object's; "raw_ms" the baseline's.
static void BM_Insert10kInTransaction(benchmark::State &state)
{
    const auto way = static_cast<InsertWay>(state.range(0));
    const std::vector<ControlBoardEntryCompanion> records = entryRecords();
    std::vector<QByteArray> docs, names;
    for (int i = 0; i < kRows; ++i) {
        docs.push_back(QByteArray("doc-") + QByteArray::number(i));
        names.push_back(QByteArray("Gate ") + QByteArray::number(i));
    }
    Pairs pairs;
    bool rawFirst = true;
    for (auto _ : state) {
        // Turn about, so that neither always runs on what the other left in the caches.
        double raw = 0;
        double seconds = 0;
        if (rawFirst) {
            raw = rawInsert(docs, names);
            seconds = daoInsert(records, way);
        } else {
            seconds = daoInsert(records, way);
            raw = rawInsert(docs, names);
        }
        rawFirst = !rawFirst;
        state.SetIterationTime(seconds);
        pairs.add(seconds, raw);
    }
    const char *label = way == InsertWay::Batch ? "insertAllFromServer (one batch)"
        : way == InsertWay::AwaitedOneByOne     ? "insertFromServer, each awaited"
                                                : "insertFromServer, issued together";
    // The goal holds for the batch, the way many rows are meant to be stored.
    pairs.report(state, std::string("10,000 inserts in one transaction: ") + label, way == InsertWay::Batch ? 2.0 : 0);
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetLabel(label);
}
BENCHMARK(BM_Insert10kInTransaction)
    ->Arg(int(InsertWay::Batch))
    ->Arg(int(InsertWay::AwaitedOneByOne))
    ->Arg(int(InsertWay::IssuedTogether))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kPairs);

// 1,000 rows, each its own statement outside any transaction (one commit each:
// on a real disk, a flush each).
static void BM_DaoInsert1kAutocommit(benchmark::State &state)
{
    std::vector<ControlBoardEntryCompanion> records = entryRecords();
    records.resize(1000);
    for (auto _ : state) {
        state.PauseTiming();
        BenchDb b;
        auto &dao = b.db->controlBoardDao();
        TestEnv::run(b.db->execute(QStringLiteral("SELECT 1")));
        state.ResumeTiming();
        TestEnv::run([](ControlBoardDao &d, const std::vector<ControlBoardEntryCompanion> &all) -> QCoro::Task<void> {
            for (const ControlBoardEntryCompanion &record : all) {
                auto insert = d.insertFromServer(record);
                co_await std::move(insert);
            }
        }(dao, records));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DaoInsert1kAutocommit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// ---- paged read ----------------------------------------------------------------

namespace {

/// 100,000 entries with their links, and the text of the page query the data
/// access object sends (read from the statement trace).
struct PagedDb {
    PagedDb()
        : b([this](const QString &sql) {
            std::lock_guard lock(mutex);
            if (sql.contains(QStringLiteral(" LIMIT ")))
                lastPageSql = sql;
        })
    {
        TestEnv::run(b.db->transaction([](Tx &tx) -> QCoro::Task<void> {
            co_await tx.execute(QStringLiteral("INSERT INTO \"user\" (\"username\", \"firstname\", \"lastname\", \"email\", \"role\") "
                                               "VALUES ('u', 'f', 'l', 'u@x', 'technician')"));
            co_await tx.execute(QStringLiteral("INSERT INTO \"control_board_model\" (\"external_code\", \"settings\", \"name\") VALUES ('B', '{}', 'm')"));
            co_await tx.execute(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                "INSERT INTO \"control_board_entry\" (\"name\", \"address\", \"updated_at_local\") SELECT 'entry ' || i, 'a', i FROM n"));
            co_await tx.execute(QStringLiteral("INSERT INTO \"control_board_entry_user_relation\" SELECT \"id\", 1 FROM \"control_board_entry\""));
            co_await tx.execute(QStringLiteral("INSERT INTO \"control_board_entry_model_relation\" SELECT \"id\", 1 FROM \"control_board_entry\""));
        }));
    }
    QString pageSql(int page)
    {
        TestEnv::run(b.db->controlBoardDao().findAll(page));
        std::lock_guard lock(mutex);
        return lastPageSql;
    }
    std::mutex mutex;
    QString lastPageSql;
    BenchDb b;
};

PagedDb &pagedDb()
{
    static PagedDb *db = new PagedDb;
    return *db;
}

} // namespace

// One page of ten entries (five-table join, sorted by change time) from
// 100,000, through ControlBoardDao::findAll (worker, records). Each iteration
// also runs the page query the data access object sends on a plain
// connection, every column of every row read: "raw_ms", and the ratio. The
// baseline runs on the long-lived baseline thread, woken for each pass as the
// worker is: on a busy machine a thread woken for the work gets less of a core
// than the main thread that is already running, and a thread started for each
// pass would add its start to the baseline only.
static void BM_EntryPageOf100k(benchmark::State &state)
{
    PagedDb &p = pagedDb();
    const int page = static_cast<int>(state.range(0));
    const QByteArray sql = p.pageSql(page).toUtf8();
    RawConnection raw(p.b.db->filePath());
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v3(raw.db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    auto rawOnThisThread = [&] {
        const auto start = Clock::now();
        std::size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                bytes += sqlite3_column_type(st, c) == SQLITE_TEXT ? std::size_t(sqlite3_column_bytes(st, c))
                                                                    : std::size_t(sqlite3_column_int64(st, c) != 0);
        }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(bytes);
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    auto runRaw = [&] { return baselineThread().run(rawOnThisThread); };
    auto runDao = [&] {
        const auto start = Clock::now();
        const auto rows = TestEnv::run(p.b.db->controlBoardDao().findAll(page));
        benchmark::DoNotOptimize(rows.size());
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    Pairs pairs;
    bool rawFirst = true;
    for (auto _ : state) {
        // Turn about, so that neither always runs on what the other left in the caches.
        double raw = 0;
        double seconds = 0;
        if (rawFirst) {
            raw = runRaw();
            seconds = runDao();
        } else {
            seconds = runDao();
            raw = runRaw();
        }
        rawFirst = !rawFirst;
        state.SetIterationTime(seconds);
        pairs.add(seconds, raw);
    }
    sqlite3_finalize(st);
    pairs.report(state, "page " + std::to_string(page) + " of 100,000 entries (findAll)", 0);
}
BENCHMARK(BM_EntryPageOf100k)->Arg(0)->Arg(9999)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kPairs);

// ---- opening ----------------------------------------------------------------------

// The first statement of a run on a file of 100,000 entries: opening it,
// which checks every page of the file (PRAGMA quick_check) so that a damaged
// table is found before anything works on it. It runs on the worker after the
// first frame, but the first page that reads the database waits for it.
static void BM_FirstStatementOn100kEntries(benchmark::State &state)
{
    PagedDb &p = pagedDb();
    for (auto _ : state) {
        AppDatabase::Options options;
        options.filePath = [path = p.b.db->filePath()] { return path; };
        AppDatabase db(std::move(options));
        const auto start = Clock::now();
        TestEnv::run(db.execute(QStringLiteral("SELECT 1")));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["file_MiB"] = double(QFileInfo(p.b.db->filePath()).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_FirstStatementOn100kEntries)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// ---- hand-over ------------------------------------------------------------------

// One trivial statement from the calling thread through the worker and back.
static void BM_WorkerRoundTrip(benchmark::State &state)
{
    static BenchDb b;
    for (auto _ : state)
        benchmark::DoNotOptimize(TestEnv::run(b.db->execute(QStringLiteral("SELECT 1"))).size());
}
BENCHMARK(BM_WorkerRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::AddCustomContext("bench_dir", benchDir().toStdString());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nData access object / SQLite C interface, ratio of paired runs: median (min-max, pairs)\n");
    for (const Pairs::Summary &s : Pairs::summaries()) {
        const double ratio = Pairs::median(s.ratios);
        std::printf("%-70s %6.2fx (%.2f-%.2f, %zu)  %.2f ms vs %.2f ms", s.name.c_str(), ratio,
                    *std::min_element(s.ratios.begin(), s.ratios.end()),
                    *std::max_element(s.ratios.begin(), s.ratios.end()), s.ratios.size(), s.daoMs, s.rawMs);
        if (s.goal > 0)
            std::printf("  goal <= %.1fx: %s", s.goal, ratio <= s.goal ? "met" : "NOT met");
        std::printf("\n");
    }
    return 0;
}
