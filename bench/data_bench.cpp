// Pull of saved board entries from the test backend: 10,000 entries in pages
// of 2,000, into an empty database and again into a full one, with a raw
// SQLite insert of the same number of rows as the baseline of the same run.
// Run by hand: build/bench/data_bench --benchmark_counters_tabular=true

#include "core/database/app_database.h"
#include "core/di/service_container.h"
#include "models/api/dto/user_api_dto.h"
#include "services/app_service.h"
#include "services/control_board_entry_service.h"
#include "services/control_board_model_service.h"
#include "services/user_service.h"
#include "support/core_fixture.h"
#include "support/data_backend.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr int kEntries = 10000;

/// The backend with kEntries entries of one user and one model, and the
/// services on a fresh database.
struct PullSetup {
    PullSetup()
    {
        harness.registerCore();
        auto &c = *harness.container;
        c.registerSingleton<AppDatabase>(std::make_unique<AppDatabase>(dir.filePath(QStringLiteral("bench.sqlite"))));
        c.registerLazySingleton<ControlBoardEntryService>([] { return std::make_unique<ControlBoardEntryService>(); });
        c.registerLazySingleton<ControlBoardModelService>([] { return std::make_unique<ControlBoardModelService>(); });
        c.registerLazySingleton<UserService>([] { return std::make_unique<UserService>(); });
        const QJsonObject user = DataBackend::user(QStringLiteral("u-1"), QStringLiteral("ada@x.io"), 1);
        const QJsonObject model = DataBackend::model(QStringLiteral("mdl-7"), QStringLiteral("12.2"));
        data.users = {user};
        data.models = {model};
        for (int i = 0; i < kEntries; ++i)
            data.entries.append(DataBackend::entry(QStringLiteral("e-%1").arg(i), QStringLiteral("Gate %1").arg(i), user, model, i + 1));
        TestEnv::run(service<UserService>().pullOne(UserApiDTO::fromJson(user)));
        TestEnv::run(service<AppService>().setCurrentUserEmail(QStringLiteral("ada@x.io")));
    }

    QTemporaryDir dir;
    CoreHarness harness;
    DataBackend data{harness.backend};
};

void BM_PullEntries(benchmark::State &state, bool intoFullDatabase)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto setup = std::make_unique<PullSetup>();
        if (intoFullDatabase)
            TestEnv::run(service<ControlBoardEntryService>().pull());
        state.ResumeTiming();
        TestEnv::run(service<ControlBoardEntryService>().pull());
        state.PauseTiming();
        setup.reset();
        state.ResumeTiming();
    }
    state.counters["records/s"] = benchmark::Counter(double(kEntries) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PullEntriesIntoEmptyDatabase(benchmark::State &state)
{
    BM_PullEntries(state, false);
}

void BM_PullEntriesIntoFullDatabase(benchmark::State &state)
{
    BM_PullEntries(state, true);
}

/// The floor: the same number of rows inserted with prepared statements in one transaction.
void BM_RawSqliteInsertBaseline(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("raw.sqlite"))).constData(), &db);
        sqlite3_exec(db, "CREATE TABLE e (id INTEGER PRIMARY KEY, doc TEXT, name TEXT, address TEXT, conf TEXT, fw TEXT)",
                     nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO e (doc, name, address, conf, fw) VALUES (?, ?, ?, ?, ?)", -1, &stmt, nullptr);
        for (int i = 0; i < kEntries; ++i) {
            const QByteArray doc = "e-" + QByteArray::number(i);
            sqlite3_bind_text(stmt, 1, doc.constData(), int(doc.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, "Gate", -1, SQLITE_STATIC);
            sqlite3_bind_text(stmt, 3, "Via Roma 1", -1, SQLITE_STATIC);
            sqlite3_bind_text(stmt, 4, R"({"parameters":["0a"]})", -1, SQLITE_STATIC);
            sqlite3_bind_text(stmt, 5, "1.4.0", -1, SQLITE_STATIC);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.counters["records/s"] = benchmark::Counter(double(kEntries) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_RawSqliteInsertBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PullEntriesIntoEmptyDatabase)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PullEntriesIntoFullDatabase)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The pull logs a line per page and per failure; keep the run quiet.
    QLoggingCategory::setFilterRules(QStringLiteral("orvapp.*=false\nqt.*=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
