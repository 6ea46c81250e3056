// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The full synchronisation on the real data services, a temporary database
// and the test backend's data endpoints.
#include "repositories/file_system_repository/file_system_repository.h"
#include "services/services_fixture.h" // tests/services: the data services' fixture
#include "services/sync_service/sync_service.h"
#include "support/failing_disk.h"

namespace {

/// The backend's time of `day` as the list's "ts" query carries it.
QString tsOf(int day)
{
    return QDateTime::fromString(DataBackend::time(day), Qt::ISODateWithMs).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
        + QStringLiteral("Z");
}

class SyncIntegrationTest : public DataServicesTest {
protected:
    void SetUp() override
    {
        DataServicesTest::SetUp();
        harness.container->registerLazySingleton<SyncService>([] { return std::make_unique<SyncService>(); });
        const QJsonObject type = DataBackend::memoryType(QStringLiteral("mt-30"), 30);
        const QJsonObject remote = DataBackend::remote(QStringLiteral("r-1"), QStringLiteral("C0DE"),
                                                       QJsonArray{DataBackend::button(QStringLiteral("b-1"), 1, 2)});
        data.users = {ada};
        data.models = {duo};
        data.memoryTypes = {type};
        data.remotes = {remote};
        data.memories = {DataBackend::memory(QStringLiteral("m-1"), QStringLiteral("Garage"), type, ada, QJsonArray{remote})};
        data.entries = {DataBackend::entry(QStringLiteral("e-1"), QStringLiteral("Gate A"), ada, duo, 101),
                        DataBackend::entry(QStringLiteral("e-2"), QStringLiteral("Gate B"), ada, duo, 102)};
    }

    SyncService &sync() { return service<SyncService>(); }

    /// Lists, uploads and the firmware check in the order they reached the
    /// backend (single-record reads left out).
    QStringList stepsSent() const
    {
        static const QStringList kLists = {"/memory-types", "/remotes", "/control-board-models", "/memories",
                                           "/control-board-entries"};
        QStringList out;
        for (const RecordedRequest &r : harness.backend.requests()) {
            const QString step = QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
            if ((r.method == "GET" && kLists.contains(r.path)) || r.method == "POST" || r.method == "PUT")
                if (out.isEmpty() || out.last() != step)
                    out << step;
        }
        return out;
    }

    /// Pulls again: each table's pull starts at the newest backend time it
    /// received (the types' day 0, the memory's day 1).
    void expectNextPullsStartAtTheNewestTimes()
    {
        harness.backend.clearLog();
        run(sync().pullAll());
        const auto since = [this](const QString &path) {
            return harness.backend.requests("GET", path).value(0).query.queryItemValue(QStringLiteral("ts"), QUrl::FullyDecoded);
        };
        EXPECT_EQ(since(QStringLiteral("/memory-types")), tsOf(0));
        EXPECT_EQ(since(QStringLiteral("/memories")), tsOf(1));
    }

    qint64 localEntryId(const QString &documentId)
    {
        return RawSql(dbPath).count(QStringLiteral("SELECT id FROM control_board_entry WHERE server_document_id = '")
                                    + documentId + QStringLiteral("'"));
    }

    QString localName(const QString &table, const QString &documentId)
    {
        const SqlResult r = RawSql(dbPath).exec(QStringLiteral("SELECT name FROM \"") + table
                                                + QStringLiteral("\" WHERE server_document_id = '") + documentId
                                                + QStringLiteral("'"));
        return r.empty() ? QString() : SqlCodec::decode<QString>(r.rows[0][0], QStringLiteral("name"));
    }

    void renameOnBackend(QList<QJsonObject> &items, const QString &documentId, const QString &name, int day)
    {
        for (QJsonObject &item : items)
            if (item.value(QStringLiteral("documentId")).toString() == documentId) {
                item.insert(QStringLiteral("name"), name);
                item.insert(QStringLiteral("updatedAt"), DataBackend::time(day));
            }
    }
};

TEST_F(SyncIntegrationTest, FullSyncPullsUploadsAndChecksInOrder)
{
    signIn(ada);
    run(FileSystemRepository::offline().save(QStringLiteral("a/gone.hex")));
    run(sync().pullAll());
    const qint64 mine = run(service<ControlBoardEntryService>().create(
        ControlBoardEntry(std::nullopt, QStringLiteral("Gate C"), QStringLiteral("Via Po 3"), {}, {}, false, UserRelation{},
                          ControlBoardModelRelation(QStringLiteral("12.2"), QStringLiteral("Duo")),
                          QStringLiteral(R"({"parameters":["0a"],"parametersM2":null})"), QStringLiteral("1.4.0"))));
    harness.backend.clearLog();

    run(sync().syncAll());
    EXPECT_EQ(stepsSent(), (QStringList{"GET /memory-types", "GET /remotes", "GET /control-board-models", "GET /memories",
                                        "GET /control-board-entries", "POST /control-board-entries", "POST /firmware/check"}));
    EXPECT_EQ(harness.crashes->breadcrumbs.last(), QStringLiteral("Full sync completed"));
    EXPECT_EQ(rows(QStringLiteral("control_board_entry"), QStringLiteral("server_document_id IN ('e-1', 'e-2')")), 2);
    EXPECT_EQ(rows(QStringLiteral("memory"), QStringLiteral("server_document_id = 'm-1'")), 1);
    EXPECT_EQ(rows(QStringLiteral("control_board_entry"),
                   QStringLiteral("id = %1 AND to_export = 0 AND server_document_id IS NOT NULL").arg(mine)),
              1);
    EXPECT_EQ(rows(QStringLiteral("file"), QStringLiteral("is_deleted = 0")), 0) << "the firmware the backend no longer offers is forgotten";

    // Each table's next pull starts at the newest backend time it received.
    expectNextPullsStartAtTheNewestTimes();
}

// A full disk fails the synchronisation with a failure the user is shown,
// instead of each record being skipped and the run counting as done.
TEST_F(SyncIntegrationTest, AFullDiskFailsTheSyncWithItsOwnFailure)
{
    signIn(ada);
    // Room for nothing more: a record larger than a page needs a new one.
    QJsonObject big = DataBackend::entry(QStringLiteral("e-3"), QString(20000, QLatin1Char('n')), ada, duo, 103);
    data.entries.append(big);
    (void)run(service<AppDatabase>().execute(QStringLiteral("PRAGMA max_page_count = 1")));

    EXPECT_THROW(run(sync().syncAll()), StorageFullFailure);
    EXPECT_EQ(harness.crashes->reports.last().reason, QStringLiteral("Full sync failed"));
    EXPECT_EQ(harness.backend.count("POST", QStringLiteral("/firmware/check")), 0) << "the steps after the failure do not run";
}

/// The disk under the test's database, failing on demand: it is there
/// before the database opens and goes after it has closed.
struct DiskUnderTheDatabase {
    FailingDisk disk;
};
class SyncOnAFailingDiskTest : public DiskUnderTheDatabase, public SyncIntegrationTest {};

// The disk fails while each kind's pull first uses its table (the sign-in
// synchronisation): each pull fails, and nothing reaches the crash reports as
// a crash. Once the disk works, the next synchronisation records every
// kind's pull date, and the one after asks only for what changed since.
TEST_F(SyncOnAFailingDiskTest, FirstPullsOnAFailingDiskAreNoCrashAndThePullDatesAreKeptAfter)
{
    signIn(ada);
    disk.setFailing(true);
    const std::vector<std::function<QCoro::Task<void>()>> pulls = {
        [] { return service<MemoryTypeService>().pull(); },
        [] { return service<RemoteService>().pull(); },
        [] { return service<ControlBoardModelService>().pull(); },
        [] { return service<MemoryService>().pull(); },
        [] { return service<ControlBoardEntryService>().pull(); },
    };
    for (const auto &pull : pulls)
        EXPECT_ANY_THROW(run(pull()));
    disk.setFailing(false);
    for (const CrashReporter::Report &report : harness.crashes->reports)
        EXPECT_FALSE(report.fatal) << report.error.toStdString();

    run(sync().pullAll());
    EXPECT_EQ(rows(QStringLiteral("sync_status"), QStringLiteral("last_sync_server IS NOT NULL")), 5);
    expectNextPullsStartAtTheNewestTimes();
}

TEST_F(SyncIntegrationTest, WithoutTheCloudOptionLocalChangesStayLocal)
{
    QJsonObject noCloud = ada;
    noCloud.insert(QStringLiteral("hasCloud"), false);
    data.users = {noCloud};
    signIn(noCloud);
    run(sync().pullAll());
    ControlBoardEntry entry = run(service<ControlBoardEntryService>().findOne(localEntryId(QStringLiteral("e-1"))));
    run(service<ControlBoardEntryService>().update(entry.copyWith({.name = QStringLiteral("Mine")})));
    harness.backend.clearLog();

    run(sync().syncAll());
    EXPECT_EQ(harness.backend.count("PUT", QStringLiteral("/control-board-entries/e-1")), 0);
    EXPECT_EQ(harness.backend.count("POST", QStringLiteral("/control-board-entries")), 0);
    EXPECT_FALSE(harness.backend.requests("GET", QStringLiteral("/control-board-entries")).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("control_board_entry"), QStringLiteral("server_document_id = 'e-1' AND to_export = 1")), 1);
}

TEST_F(SyncIntegrationTest, ABackendChangeArrivesAfterALocalEditOfAnotherRecord)
{
    data.honourTs = true;
    signIn(ada);
    run(sync().syncAll());
    ASSERT_EQ(localName(QStringLiteral("control_board_entry"), QStringLiteral("e-1")), QStringLiteral("Gate A"));
    harness.backend.clearLog();

    // The backend changes e-1, then the user edits e-2 here.
    renameOnBackend(data.entries, QStringLiteral("e-1"), QStringLiteral("Changed there"), 5);
    renameOnBackend(data.memories, QStringLiteral("m-1"), QStringLiteral("Cellar"), 5);
    ControlBoardEntry mine = run(service<ControlBoardEntryService>().findOne(localEntryId(QStringLiteral("e-2"))));
    run(service<ControlBoardEntryService>().update(mine.copyWith({.name = QStringLiteral("Changed here")})));

    run(sync().syncAll());
    EXPECT_EQ(localName(QStringLiteral("control_board_entry"), QStringLiteral("e-1")), QStringLiteral("Changed there"));
    // A memory changed there is fetched again (what a pulled memory row takes
    // over is the memory service's matter).
    EXPECT_EQ(harness.backend.count("GET", QStringLiteral("/memories/m-1")), 1);
    EXPECT_EQ(localName(QStringLiteral("control_board_entry"), QStringLiteral("e-2")), QStringLiteral("Changed here"));
    EXPECT_EQ(harness.backend.count("PUT", QStringLiteral("/control-board-entries/e-2")), 1);

    // Nothing new on the backend: the mark stays where the last records put it.
    harness.backend.clearLog();
    run(sync().pullAll());
    EXPECT_EQ(harness.backend.requests("GET", QStringLiteral("/control-board-entries")).value(0).query.queryItemValue(
                  QStringLiteral("ts"), QUrl::FullyDecoded),
              tsOf(5));
}

TEST_F(SyncIntegrationTest, ALocalChangeWaitingForUploadIsNotOverwrittenByAPull)
{
    signIn(ada);
    run(sync().pullAll());
    const qint64 entryId = localEntryId(QStringLiteral("e-1"));
    ControlBoardEntry entry = run(service<ControlBoardEntryService>().findOne(entryId));
    run(service<ControlBoardEntryService>().update(entry.copyWith({.name = QStringLiteral("Mine")})));
    // A memory renamed here and its remote's buttons, both waiting for upload.
    RawSql raw(dbPath);
    raw.exec(QStringLiteral("UPDATE memory SET name = 'My garage', to_export = 1 WHERE server_document_id = 'm-1'"));
    const qint64 buttons = rows(QStringLiteral("remote_button"));
    ASSERT_GT(buttons, 0);

    // The pull brings the backend's older versions again.
    harness.backend.clearLog();
    run(service<ControlBoardEntryService>().pull());
    run(service<MemoryService>().pull());
    EXPECT_EQ(localName(QStringLiteral("control_board_entry"), QStringLiteral("e-1")), QStringLiteral("Mine"));
    EXPECT_EQ(localName(QStringLiteral("memory"), QStringLiteral("m-1")), QStringLiteral("My garage"));
    EXPECT_EQ(rows(QStringLiteral("remote_button")), buttons);
    EXPECT_EQ(localName(QStringLiteral("control_board_entry"), QStringLiteral("e-2")), QStringLiteral("Gate B"))
        << "rows without local changes are still updated";

    // The next upload sends the local versions.
    run(sync().uploadAll());
    const auto puts = harness.backend.requests("PUT", QStringLiteral("/control-board-entries/e-1"));
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(puts[0].json().toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Mine"));
    const auto memoryPuts = harness.backend.requests("PUT", QStringLiteral("/memories/m-1"));
    ASSERT_EQ(memoryPuts.size(), 1);
    EXPECT_EQ(memoryPuts[0].json().toObject().value(QStringLiteral("name")).toString(), QStringLiteral("My garage"));
    EXPECT_EQ(rows(QStringLiteral("control_board_entry"), QStringLiteral("to_export = 1")), 0);
    EXPECT_EQ(rows(QStringLiteral("memory"), QStringLiteral("to_export = 1")), 0);
}

TEST_F(SyncIntegrationTest, TwoSyncsStartedTogetherSendEachRequestOnce)
{
    signIn(ada);
    harness.backend.setFault("GET", QStringLiteral("/remotes"), {.delayMs = 50});
    int finished = 0;
    const auto runOne = [](SyncService &s, int &done) -> QCoro::Task<void> {
        co_await s.syncAll();
        ++done;
    };
    QCoro::Task<void> first = runOne(sync(), finished);
    QCoro::Task<void> second = runOne(sync(), finished);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return finished == 2; }));
    for (const char *path : {"/memory-types", "/remotes", "/control-board-models", "/memories", "/control-board-entries",
                             "/control-board-entries/e-1", "/memories/m-1"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(harness.backend.count("GET", QLatin1String(path)), 1);
    }
    EXPECT_EQ(rows(QStringLiteral("control_board_entry")), 2);
}

} // namespace
