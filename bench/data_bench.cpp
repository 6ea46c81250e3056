// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// Pull of saved board entries from the test backend: 10,000 entries in pages
// of 2,000, into an empty database and again into a full one, beside a raw
// baseline of the same run: the statements the pull runs per entry, on the
// same schema and file location, through the SQLite C interface (one
// transaction per entry, as the pull).
//
// The pull's figure is wall-clock time less the time the test backend spends
// answering its requests (UseManualTime): what is left is this application's
// work (HTTP client, JSON, services, database). Each iteration also runs the
// baseline, in turns, so that both meet the same load of the machine; "x_raw"
// is the median of the pairs' ratios, with the least and the most beside it.
// Build without sanitizers (see the README); run by hand:
//   build-bench/bench/data_bench --benchmark_counters_tabular=true
// Files live in ORVAPP_BENCH_DIR when set, else in /dev/shm when writable (no
// disk flushes in the figures), else in the temporary folder.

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
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include <memory>
#include <variant>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEntries = 10000;

QString benchDir()
{
    const QByteArray dir = qgetenv("ORVAPP_BENCH_DIR");
    if (!dir.isEmpty())
        return QString::fromLocal8Bit(dir);
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        return QStringLiteral("/dev/shm");
    return QDir::tempPath();
}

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

    QTemporaryDir dir{benchDir() + QStringLiteral("/orvapp-bench-XXXXXX")};
    CoreHarness harness;
    DataBackend data{harness.backend};
};

// ---- raw baseline ----------------------------------------------------------------

using Bind = std::variant<qint64, QByteArray>;

/// Prepared statements on a plain connection; every column of every row is read.
class RawRunner {
public:
    explicit RawRunner(const QString &path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~RawRunner()
    {
        for (auto &[sql, st] : m_statements)
            sqlite3_finalize(st);
        sqlite3_close_v2(m_db);
    }
    /// Runs `sql`; gives the first column of the first row (0 without rows).
    qint64 run(const char *sql, std::initializer_list<Bind> binds = {})
    {
        sqlite3_stmt *&st = m_statements[sql];
        if (!st)
            sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        int i = 1;
        for (const Bind &b : binds) {
            if (const auto *n = std::get_if<qint64>(&b))
                sqlite3_bind_int64(st, i++, *n);
            else {
                const QByteArray &t = std::get<QByteArray>(b);
                sqlite3_bind_text(st, i++, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        qint64 first = 0;
        bool any = false;
        std::size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (!any)
                first = sqlite3_column_int64(st, 0);
            any = true;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                bytes += sqlite3_column_type(st, c) == SQLITE_TEXT ? std::size_t(sqlite3_column_bytes(st, c)) : 1;
        }
        benchmark::DoNotOptimize(bytes);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return first;
    }
    sqlite3 *db() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
    std::map<const char *, sqlite3_stmt *> m_statements;
};

#define ENTRY_COLUMNS                                                                                            \
    "\"id\", \"server_id\", \"server_document_id\", \"created_at_local\", \"updated_at_local\", "                  \
    "\"created_at_server\", \"updated_at_server\", \"is_deleted\", \"to_export\", \"name\", \"address\", "         \
    "\"configuration\", \"firmware_version\""
#define MODEL_COLUMNS                                                                                            \
    "\"id\", \"server_id\", \"server_document_id\", \"created_at_local\", \"updated_at_local\", "                  \
    "\"created_at_server\", \"updated_at_server\", \"is_deleted\", \"to_export\", \"external_code\", \"settings\", \"name\""
#define USER_COLUMNS                                                                                             \
    "\"id\", \"server_id\", \"server_document_id\", \"created_at_local\", \"updated_at_local\", "                  \
    "\"created_at_server\", \"updated_at_server\", \"is_deleted\", \"to_export\", \"username\", \"active\", "       \
    "\"firstname\", \"lastname\", \"email\", \"role\", \"has_cloud\""

/// The statements the pull runs for one entry (found through the statement
/// trace), with the same values, in one transaction.
void pullOneRaw(RawRunner &raw, int i, const QByteArray &settings)
{
    const QByteArray doc = "e-" + QByteArray::number(i);
    const QByteArray email = "ada@x.io";
    const QByteArray modelDoc = "mdl-7";
    const QByteArray code = "12.2";
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 server = 1714730400;
    raw.run("BEGIN");
    // A local change waiting for upload?
    raw.run("SELECT " ENTRY_COLUMNS " FROM \"control_board_entry\" WHERE \"server_document_id\" = ? LIMIT 1", {doc});
    // The owner.
    raw.run("SELECT " USER_COLUMNS " FROM \"user\" WHERE \"email\" = ? LIMIT 1", {email});
    raw.run("UPDATE \"user\" SET \"updated_at_server\" = ?, \"is_deleted\" = ?, \"firstname\" = ?, \"lastname\" = ?, "
            "\"role\" = ?, \"has_cloud\" = ? WHERE \"email\" = ?",
            {server, qint64(0), QByteArray("Ada"), QByteArray("Rossi"), QByteArray("technician"), qint64(1), email});
    raw.run("SELECT " USER_COLUMNS " FROM \"user\" WHERE \"email\" = ? LIMIT 1", {email});
    // The model.
    raw.run("SELECT " MODEL_COLUMNS " FROM \"control_board_model\" WHERE \"server_document_id\" = ? LIMIT 1", {modelDoc});
    raw.run("SELECT " MODEL_COLUMNS " FROM \"control_board_model\" WHERE \"server_document_id\" = ? LIMIT 1", {modelDoc});
    raw.run("UPDATE \"control_board_model\" SET \"is_deleted\" = ?, \"settings\" = ?, \"name\" = ? WHERE \"external_code\" = ?",
            {qint64(0), settings, QByteArray("Duo"), code});
    raw.run("SELECT " MODEL_COLUMNS " FROM \"control_board_model\" WHERE \"external_code\" = ? LIMIT 1", {code});
    // The entry.
    const qint64 id =
        raw.run("SELECT " ENTRY_COLUMNS " FROM \"control_board_entry\" WHERE \"server_document_id\" = ? LIMIT 1", {doc});
    qint64 entryId = id;
    if (id) {
        raw.run("SELECT " ENTRY_COLUMNS " FROM \"control_board_entry\" WHERE \"server_document_id\" = ? LIMIT 1", {doc});
        raw.run("UPDATE \"control_board_entry\" SET \"updated_at_server\" = ?, \"is_deleted\" = ?, \"name\" = ?, "
                "\"address\" = ? WHERE \"id\" = ?",
                {server, qint64(0), "Gate " + QByteArray::number(i), QByteArray("Via Roma 1"), id});
    } else {
        raw.run("INSERT INTO \"control_board_entry\" (\"server_id\", \"server_document_id\", \"created_at_local\", "
                "\"updated_at_local\", \"created_at_server\", \"updated_at_server\", \"is_deleted\", \"to_export\", "
                "\"name\", \"address\", \"configuration\", \"firmware_version\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {qint64(i + 1), doc, now, now, server, server, qint64(0), qint64(0), "Gate " + QByteArray::number(i),
                 QByteArray("Via Roma 1"), QByteArray(R"({"parameters":["0a"],"parametersM2":null})"), QByteArray("1.4.0")});
        entryId = sqlite3_last_insert_rowid(raw.db());
    }
    // Its links.
    raw.run("DELETE FROM \"control_board_entry_user_relation\" WHERE \"control_board_entry\" = ?", {entryId});
    raw.run("INSERT INTO \"control_board_entry_user_relation\" (\"control_board_entry\", \"user\") VALUES (?, ?)",
            {entryId, qint64(1)});
    raw.run("DELETE FROM \"control_board_entry_model_relation\" WHERE \"control_board_entry\" = ?", {entryId});
    raw.run("INSERT INTO \"control_board_entry_model_relation\" (\"control_board_entry\", \"control_board_model\") VALUES (?, ?)",
            {entryId, qint64(1)});
    raw.run("COMMIT");
}

/// The raw baseline on a fresh file (with the user and the model the pull
/// finds, and with every entry already once when `intoFullDatabase`). Gives
/// the seconds of the measured pass.
double rawPull(bool intoFullDatabase)
{
    const QByteArray settings =
        QJsonDocument(DataBackend::model(QStringLiteral("mdl-7"), QStringLiteral("12.2")).value(QStringLiteral("settings")).toObject())
            .toJson(QJsonDocument::Compact);
    QTemporaryDir dir(benchDir() + QStringLiteral("/orvapp-bench-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("raw.sqlite"));
    {
        AppDatabase schema(path);
        TestEnv::run(schema.execute(QStringLiteral(
            "INSERT INTO \"user\" (\"username\", \"firstname\", \"lastname\", \"email\", \"role\") "
            "VALUES ('ada@x.io', 'Ada', 'Rossi', 'ada@x.io', 'technician')")));
        TestEnv::run(schema.execute(QStringLiteral(
            "INSERT INTO \"control_board_model\" (\"server_document_id\", \"external_code\", \"settings\", \"name\") "
            "VALUES ('mdl-7', '12.2', '{}', 'Duo')")));
    }
    RawRunner raw(path);
    if (intoFullDatabase) {
        for (int i = 0; i < kEntries; ++i)
            pullOneRaw(raw, i, settings);
    }
    const auto start = Clock::now();
    for (int i = 0; i < kEntries; ++i)
        pullOneRaw(raw, i, settings);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Summary {
    std::string name;
    std::vector<double> appMs;
    std::vector<double> backendMs;
    std::vector<double> ratios;
};
std::vector<Summary> g_summaries;

/// The application's pull, less the test backend's own time; gives the
/// seconds of both.
std::pair<double, double> appPull(bool intoFullDatabase)
{
    auto setup = std::make_unique<PullSetup>();
    if (intoFullDatabase)
        TestEnv::run(service<ControlBoardEntryService>().pull());
    const qint64 backendBefore = setup->harness.backend.handlingNanoseconds();
    const auto start = Clock::now();
    TestEnv::run(service<ControlBoardEntryService>().pull());
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    // The backend answers on this thread: its handling of each request
    // (routing, composing and writing the JSON page) is its own cost, not the
    // application's.
    const double answering = double(setup->harness.backend.handlingNanoseconds() - backendBefore) / 1e9;
    return {wall - answering, answering};
}

void BM_PullEntries(benchmark::State &state, bool intoFullDatabase)
{
    Summary summary{intoFullDatabase ? "pull of 10,000 entries into a full database"
                                     : "pull of 10,000 entries into an empty database",
                    {}, {}, {}};
    bool rawFirst = true;
    for (auto _ : state) {
        // Turn about, so that neither always runs on what the other left in the caches.
        double raw = 0;
        std::pair<double, double> app;
        if (rawFirst) {
            raw = rawPull(intoFullDatabase);
            app = appPull(intoFullDatabase);
        } else {
            app = appPull(intoFullDatabase);
            raw = rawPull(intoFullDatabase);
        }
        rawFirst = !rawFirst;
        state.SetIterationTime(app.first);
        summary.appMs.push_back(app.first * 1e3);
        summary.backendMs.push_back(app.second * 1e3);
        summary.ratios.push_back(app.first / raw);
    }
    state.counters["records/s"] = double(kEntries) / (median(summary.appMs) / 1e3);
    state.counters["backend_ms"] = median(summary.backendMs);
    state.counters["x_raw"] = median(summary.ratios);
    state.counters["x_raw_min"] = *std::min_element(summary.ratios.begin(), summary.ratios.end());
    state.counters["x_raw_max"] = *std::max_element(summary.ratios.begin(), summary.ratios.end());
    g_summaries.push_back(std::move(summary));
}

void BM_PullEntriesIntoEmptyDatabase(benchmark::State &state)
{
    BM_PullEntries(state, false);
}

void BM_PullEntriesIntoFullDatabase(benchmark::State &state)
{
    BM_PullEntries(state, true);
}

} // namespace

// Enough pairs for a spread; each pull of 10,000 entries takes seconds.
constexpr int kPairs = 7;
BENCHMARK(BM_PullEntriesIntoEmptyDatabase)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kPairs);
BENCHMARK(BM_PullEntriesIntoFullDatabase)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kPairs);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The pull logs a line per page and per failure; keep the run quiet.
    QLoggingCategory::setFilterRules(QStringLiteral("orvapp.*=false\nqt.*=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("bench_dir", benchDir().toStdString());
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nPull / SQLite C interface, ratio of paired runs: median (min-max, pairs); the test backend's own "
                "time is left out\n");
    for (const Summary &s : g_summaries) {
        std::printf("%-48s %6.2fx (%.2f-%.2f, %zu)  app %.0f ms (%.0f-%.0f), backend %.0f ms\n", s.name.c_str(),
                    median(s.ratios), *std::min_element(s.ratios.begin(), s.ratios.end()),
                    *std::max_element(s.ratios.begin(), s.ratios.end()), s.ratios.size(), median(s.appMs),
                    *std::min_element(s.appMs.begin(), s.appMs.end()), *std::max_element(s.appMs.begin(), s.appMs.end()),
                    median(s.backendMs));
    }
    std::printf("goal: none set for the pull; the figure shows where a change of the data path lands\n");
    return 0;
}
