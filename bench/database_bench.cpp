#include "core/database/app_database.h"
#include "core/database/daos/all_daos.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

// Files live in ORVAPP_BENCH_DIR when set (e.g. a real disk), else in the
// temporary folder.
namespace {

QString benchDir()
{
    const QByteArray dir = qgetenv("ORVAPP_BENCH_DIR");
    return dir.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(dir);
}

struct BenchDb {
    QTemporaryDir dir{benchDir() + QStringLiteral("/orvapp-bench-XXXXXX")};
    std::unique_ptr<AppDatabase> db = std::make_unique<AppDatabase>(dir.filePath(QStringLiteral("orvapp.sqlite")));
    BenchDb() { TestEnv::run(db->execute(QStringLiteral("SELECT 1"))); }
};

constexpr int kRows = 10000;

} // namespace

// 10,000 entries in one transaction, each insert awaited before the next.
static void BM_DaoInsert10kInTransaction(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        BenchDb b;
        auto &dao = b.db->controlBoardDao();
        state.ResumeTiming();
        TestEnv::run(b.db->transaction([&](Tx &tx) -> QCoro::Task<void> {
            for (int i = 0; i < kRows; ++i)
                co_await dao.insert(QStringLiteral("entry"), QStringLiteral("address"), QStringLiteral("{}"), QStringLiteral("1.0"), &tx);
        }));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DaoInsert10kInTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same, but all 10,000 inserts are issued before the first is awaited.
static void BM_DaoInsert10kInTransactionPipelined(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        BenchDb b;
        auto &dao = b.db->controlBoardDao();
        state.ResumeTiming();
        TestEnv::run(b.db->transaction([&](Tx &tx) -> QCoro::Task<void> {
            std::vector<QCoro::Task<qint64>> pending;
            pending.reserve(kRows);
            for (int i = 0; i < kRows; ++i)
                pending.push_back(dao.insert(QStringLiteral("entry"), QStringLiteral("address"), QStringLiteral("{}"), QStringLiteral("1.0"), &tx));
            for (auto &t : pending)
                co_await std::move(t);
        }));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DaoInsert10kInTransactionPipelined)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 entries through single statements (each its own commit).
static void BM_DaoInsert10kSingleStatements(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        BenchDb b;
        auto &dao = b.db->controlBoardDao();
        state.ResumeTiming();
        TestEnv::run([](ControlBoardDao &d) -> QCoro::Task<void> {
            for (int i = 0; i < kRows; ++i)
                co_await d.insert(QStringLiteral("entry"), QStringLiteral("address"), QStringLiteral("{}"), QStringLiteral("1.0"));
        }(dao));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DaoInsert10kSingleStatements)->Unit(benchmark::kMillisecond)->Iterations(1);

// Reference: the same rows through the C interface, one prepared statement.
static void BM_RawSqliteInsert10kInTransaction(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        BenchDb b;
        const QByteArray path = QFile::encodeName(b.db->filePath());
        sqlite3 *raw = nullptr;
        sqlite3_open_v2(path.constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        state.ResumeTiming();
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(raw,
                           "INSERT INTO \"control_board_entry\" (\"created_at_local\", \"updated_at_local\", \"to_export\", \"name\", "
                           "\"address\", \"configuration\", \"firmware_version\") VALUES (?, ?, ?, ?, ?, ?, ?)",
                           -1, &st, nullptr);
        for (int i = 0; i < kRows; ++i) {
            const qint64 now = QDateTime::currentSecsSinceEpoch();
            sqlite3_bind_int64(st, 1, now);
            sqlite3_bind_int64(st, 2, now);
            sqlite3_bind_int64(st, 3, 1);
            sqlite3_bind_text(st, 4, "entry", -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, "address", -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 6, "{}", -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 7, "1.0", -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close_v2(raw);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawSqliteInsert10kInTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);

// One page of ten entries (five-table join) from 100,000 entries.
static BenchDb &pagedDb()
{
    static BenchDb *b = [] {
        auto *d = new BenchDb;
        TestEnv::run(d->db->transaction([](Tx &tx) -> QCoro::Task<void> {
            co_await tx.execute(QStringLiteral("INSERT INTO \"user\" (\"username\", \"firstname\", \"lastname\", \"email\", \"role\") "
                                               "VALUES ('u', 'f', 'l', 'u@x', 'technician')"));
            co_await tx.execute(QStringLiteral("INSERT INTO \"control_board_model\" (\"external_code\", \"settings\", \"name\") VALUES ('B', '{}', 'm')"));
            co_await tx.execute(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                "INSERT INTO \"control_board_entry\" (\"name\", \"address\", \"updated_at_local\") SELECT 'entry ' || i, 'a', i FROM n"));
            co_await tx.execute(QStringLiteral("INSERT INTO \"control_board_entry_user_relation\" SELECT \"id\", 1 FROM \"control_board_entry\""));
            co_await tx.execute(QStringLiteral("INSERT INTO \"control_board_entry_model_relation\" SELECT \"id\", 1 FROM \"control_board_entry\""));
        }));
        return d;
    }();
    return *b;
}

static void BM_EntryPageOf100k(benchmark::State &state)
{
    BenchDb &b = pagedDb();
    const int page = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const auto rows = TestEnv::run(b.db->controlBoardDao().findAll(page));
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_EntryPageOf100k)->Arg(0)->Arg(9999)->Unit(benchmark::kMillisecond);

// One trivial statement from the UI thread through the worker and back.
static void BM_WorkerRoundTrip(benchmark::State &state)
{
    static BenchDb b;
    for (auto _ : state)
        benchmark::DoNotOptimize(TestEnv::run(b.db->execute(QStringLiteral("SELECT 1"))).size());
}
BENCHMARK(BM_WorkerRoundTrip)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
