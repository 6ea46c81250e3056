// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/schema_migrations.h"
#include "db_fixture.h"
#include "support/historical_schema.h"

namespace {

/// Typical rows of a file at `version`: one entry with its user and model,
/// and from version 7 a memory with a remote holding two buttons.
void fillRows(RawDb &raw, int version)
{
    // No ids are given in these inserts. The tables are new, so the first row of each gets id 1,
    // and the links further down count on that.
    raw.exec(QStringLiteral("INSERT INTO \"user\" (\"username\", \"firstname\", \"lastname\", \"email\", \"role\", \"updated_at_local\") "
                            "VALUES ('u', 'F', 'L', 'u@x', 'technician', 100)"));
    raw.exec(QStringLiteral("INSERT INTO \"control_board_model\" (\"external_code\", \"settings\", \"name\") VALUES ('B1', '{}', 'M')"));
    raw.exec(QStringLiteral("INSERT INTO \"control_board_entry\" (\"name\", \"address\", \"updated_at_local\") VALUES ('e', 'addr', 100)"));
    raw.exec(QStringLiteral("INSERT INTO \"control_board_entry_user_relation\" VALUES (1, 1)"));
    raw.exec(QStringLiteral("INSERT INTO \"control_board_entry_model_relation\" VALUES (1, 1)"));
    // The 77 is a marker value that the upgrade tests look for afterwards.
    raw.exec(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\", \"last_sync_server\") VALUES ('control-boards', 77)"));
    if (version < 4)
        raw.exec(QStringLiteral("INSERT INTO \"control_board_configurations\" (\"name\", \"configuration\") VALUES ('c', 'x')"));
    if (version >= 3)
        raw.exec(QStringLiteral("INSERT INTO \"gateways\" (\"gateway_id\") VALUES ('gw1')"));
    if (version >= 7) {
        raw.exec(QStringLiteral("INSERT INTO \"memory_type\" (\"size\", \"type\") VALUES (64, 't')"));
        raw.exec(QStringLiteral("INSERT INTO \"memory\" (\"name\", \"address\", \"memory_type\", \"user\") VALUES ('m', 'mem-addr', 1, 1)"));
        // The columns of the remote table depend on the version. The older branch names memory up
        // to version 8 and counter from version 8 on: 7 has memory only, 8 has both, and 9 to 13
        // have counter only.
        if (version >= 14)
            raw.exec(QStringLiteral("INSERT INTO \"remote\" (\"name\", \"code\", \"type\") VALUES ('r', 'C1', 'physical')"));
        else
            raw.exec(QStringLiteral("INSERT INTO \"remote\" (\"name\", \"code\", \"type\"%1%2) VALUES ('r', 'C1', 'physical'%3%4)")
                         .arg(version <= 8 ? QStringLiteral(", \"memory\"") : QString(), version >= 8 ? QStringLiteral(", \"counter\"") : QString(),
                              version <= 8 ? QStringLiteral(", 1") : QString(), version >= 8 ? QStringLiteral(", '5'") : QString()));
        // Both buttons go to remote 1. From version 10 the row names its memory too, so version 9
        // binds order and adds 1, 1 while version 10 adds 1, 1, 1.
        for (int order = 1; order <= 2; ++order)
            raw.exec(QStringLiteral("INSERT INTO \"remote_button\" (\"order\", \"channel\"%1) VALUES (?, 1%2)")
                         .arg(version >= 10 ? QStringLiteral(", \"remote\", \"memory\"") : QStringLiteral(", \"remote\""),
                              version >= 10 ? QStringLiteral(", 1, 1") : QStringLiteral(", 1")),
                     sqlParams(qint64(order)));
        // A button that belongs to no remote.
        if (version >= 12)
            raw.exec(QStringLiteral("INSERT INTO \"remote_button\" (\"order\", \"channel\") VALUES (9, 9)"));
    }
    // Up to version 8 the remote row itself names its memory. From 9 on the link needs a row of
    // its own.
    if (version >= 9)
        raw.exec(QStringLiteral("INSERT INTO \"memory_remote_relation\" VALUES (1, 1)"));
    if (version >= 15)
        raw.exec(QStringLiteral("INSERT INTO \"file\" (\"path\", \"scope\") VALUES ('fw.hex', 'firmware')"));
}

} // namespace

// Each test writes a database file as an older version would have left it, opens it through the
// application's database class, and then inspects the file over a separate raw connection.
class SchemaUpgradeTest : public DbTest {
protected:
    // Left empty on purpose. The base version would prepare the fixture's database before the old
    // file is written, so the tests call writeFile first and makeDb after it.
    void SetUp() override {}

    // Creates the tables of the given version, fills them, and then lets extra add something
    // unusual such as an index. The raw connection closes on return, before makeDb opens the file.
    void writeFile(int version, const std::function<void(RawDb &)> &extra = {})
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        RawDb raw(path());
        raw.execAll(HistoricalSchema::tablesAt(version));
        fillRows(raw, version);
        if (extra)
            extra(raw);
        // The version number tells the upgrade where to start. Without it the file would not be
        // recognised as one of this version.
        raw.setUserVersion(version);
    }

    /// table -> columns of a file created fresh at version 16.
    QMap<QString, QStringList> freshSchema()
    {
        // Declared first so that it is destroyed last, after the raw connection to the file inside
        // it has closed.
        QTemporaryDir dir;
        {
            // The inner block closes this database before the file is read over the raw
            // connection.
            AppDatabase fresh(dir.filePath(QStringLiteral("fresh.sqlite")));
            // Opening alone is not enough: the schema is set up when the first statement runs.
            TestEnv::run(fresh.execute(QStringLiteral("SELECT 1")));
        }
        RawDb raw(dir.filePath(QStringLiteral("fresh.sqlite")));
        QMap<QString, QStringList> out;
        for (const QString &t : raw.tables())
            out.insert(t, raw.columns(t));
        return out;
    }

    // Records what raw.columns reports for each table. Comparing two such maps finds missing or
    // extra tables and columns, but constraints and indexes are not looked up here. The map sorts
    // by table name, so creation order does not matter.
    QMap<QString, QStringList> schemaOf(RawDb &raw)
    {
        QMap<QString, QStringList> out;
        for (const QString &t : raw.tables())
            out.insert(t, raw.columns(t));
        return out;
    }
};

// Runs the whole chain of steps from each starting version and compares the result with a new
// file. The checks on rows depend on the version, because older files could not hold all the
// tables.
TEST_F(SchemaUpgradeTest, EveryOlderVersionReachesTheCurrentSchemaAndKeepsItsRows)
{
    const QMap<QString, QStringList> expected = freshSchema();
    // 2 is the oldest version that has a step and 15 is the last one before the current 16.
    for (int version = 2; version <= 15; ++version) {
        // Adds the starting version to failure messages, since the same assertions run for
        // fourteen files.
        SCOPED_TRACE(version);
        // The database of the previous pass must be closed before its file is removed and written
        // anew.
        db.reset();
        QFile::remove(path());
        writeFile(version);
        db = makeDb();
        // The upgrade runs with the first statement, so the file must not be inspected before
        // this.
        sql(QStringLiteral("SELECT 1"));

        RawDb raw(path());
        EXPECT_EQ(raw.userVersion(), 16);
        EXPECT_EQ(schemaOf(raw), expected);

        // Entries, users, models, their links and sync marks survive every step.
        EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM \"control_board_entry_user_relation\"")), 1);
        // The marker from fillRows shows that the row was carried over and not created again with
        // defaults.
        EXPECT_EQ(raw.integer(QStringLiteral("SELECT \"last_sync_server\" FROM \"sync_status\"")), 77);
        const auto entry = run(db->controlBoardDao().findOne(1));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->entry.address, QStringLiteral("addr"));
        EXPECT_EQ(entry->user.hasCloud, false);
        EXPECT_EQ(entry->model.externalCode, QStringLiteral("B1"));
        if (version < 4) {
            EXPECT_EQ(entry->entry.configuration, QString());
        }
        if (version >= 3) {
            EXPECT_TRUE(run(db->gatewayDao().findOneBy(QStringLiteral("gw1"), db->gateways().gatewayId)));
        }

        if (version >= 7) {
            const auto memory = run(db->memoryDao().findOne(1));
            ASSERT_FALSE(memory.empty());
            // 10->11 re-creates the address column empty.
            EXPECT_EQ(memory.front().memory.address, version >= 11 ? std::optional<QString>(QStringLiteral("mem-addr")) : std::nullopt);
            if (version <= 13) {
                // All remotes are dropped at 13->14, with the links and buttons that pointed at them.
                EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM \"remote\"")), 0);
                EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM \"memory_remote_relation\"")), 0);
                EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM \"remote_button\" WHERE \"remote\" IS NOT NULL")), 0);
                // The memory is still returned once, with no remote beside it, because its only
                // remote was dropped.
                EXPECT_EQ(memory.size(), 1u);
                EXPECT_FALSE(memory.front().remote.has_value());
            } else {
                EXPECT_EQ(memory.size(), 2u) << "the remote with its two buttons";
            }
            // fillRows adds a button without a remote from version 12 on. It points at nothing
            // that was dropped, so it must survive, also when the 13 to 14 step clears the others.
            if (version >= 12) {
                EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM \"remote_button\" WHERE \"remote\" IS NULL")), 1);
            }
        }
        // Inserts through the data access objects write true local times.
        now = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
        // Raw inserts into an upgraded file can get a constant creation time from the column
        // default. This shows that the data access object writes the clock's time itself.
        const qint64 gateway = run(db->gatewayDao().insertFromServer(GatewaysCompanion{.gatewayId = QStringLiteral("new")}));
        EXPECT_EQ(run(db->gatewayDao().findOneBy(gateway, db->gateways().id))->createdAtLocal, now);
    }
}

TEST_F(SchemaUpgradeTest, VersionTwoFileDropsSavedConfigurationsAndKeepsTheFixedTimeDefault)
{
    writeFile(2);
    db = makeDb();
    sql(QStringLiteral("SELECT 1"));
    RawDb raw(path());
    EXPECT_FALSE(raw.tables().contains(QStringLiteral("control_board_configurations")));
    EXPECT_EQ(raw.integer(QStringLiteral("SELECT \"firmware_version\" = '' AND \"configuration\" = '' FROM \"control_board_entry\"")), 1);
    // The creation time is left out, so the column's default fills it in. The upgraded column has
    // a constant there and not the time of the insert.
    raw.exec(QStringLiteral("INSERT INTO \"gateways\" (\"gateway_id\") VALUES ('raw')"));
    EXPECT_EQ(raw.integer(QStringLiteral("SELECT \"created_at_local\" FROM \"gateways\" WHERE \"gateway_id\" = 'raw'")), 1745331788);
}

// Dropped remotes free their ids. A link or button left over from the old file would silently
// attach itself to the next remote that gets the same id.
TEST_F(SchemaUpgradeTest, RemotesCreatedAfterTheDropAreNotAttachedToOldMemories)
{
    writeFile(13);
    db = makeDb();
    const qint64 remote = run(db->remoteDao().insert(QStringLiteral("new"), QStringLiteral("C9"), std::nullopt, QStringLiteral("physical")));
    // The old remote also had id 1, and that makes the following checks meaningful.
    EXPECT_EQ(remote, 1) << "ids start again";
    // Memory 1 is the one from the old file, which was linked to the former remote 1.
    EXPECT_FALSE(run(db->remoteDao().existsInMemory(QStringLiteral("C9"), 1)));
    // One row with an empty button: a leftover button for remote 1 would show up here.
    EXPECT_EQ(run(db->remoteDao().findOne(remote)).size(), 1u);
    EXPECT_FALSE(run(db->remoteDao().findOne(remote)).front().button.has_value());
}

TEST_F(SchemaUpgradeTest, FailedStepIsUndoneAndTheNextStartCompletesTheUpgrade)
{
    // An index on remote.memory makes 8->9 fail at its DROP COLUMN, after its
    // CREATE TABLE; an index on memory.address would stop 10->11.
    writeFile(7, [](RawDb &raw) { raw.exec(QStringLiteral("CREATE INDEX \"legacy\" ON \"remote\" (\"memory\")")); });
    db = makeDb();
    // makeDb itself does not throw. The failed upgrade surfaces with the first statement.
    EXPECT_ANY_THROW(sql(QStringLiteral("SELECT 1")));
    EXPECT_ANY_THROW(sql(QStringLiteral("SELECT 1"))) << "every later statement fails too";
    {
        // Reads the file over its own connection, and the block closes it again before the second
        // start.
        RawDb raw(path());
        EXPECT_EQ(raw.userVersion(), 8) << "7->8 completed";
        // SQLite can roll back a CREATE TABLE. If the table stayed while the version said 8, the
        // next start would run the same step against a table that already exists.
        EXPECT_FALSE(raw.tables().contains(QStringLiteral("memory_remote_relation"))) << "8->9 undone";
        // Takes away the obstacle so that the same step can succeed next time.
        raw.exec(QStringLiteral("DROP INDEX \"legacy\""));
    }
    // A new database object stands for the next start of the program. It goes on from version 8,
    // and the result must match a new file.
    db = makeDb();
    sql(QStringLiteral("SELECT 1"));
    RawDb raw(path());
    EXPECT_EQ(raw.userVersion(), 16);
    EXPECT_EQ(schemaOf(raw), freshSchema());
}

// A failure further along the chain must leave the version of the last completed step, not the
// version the file had at the start.
TEST_F(SchemaUpgradeTest, VersionAfterEachStepIsTheStepsTarget)
{
    // SQLite refuses to drop a column that an index uses. The step from 9 to 10 passes, the one
    // from 10 to 11 fails on the address column, and the file stays at 10.
    writeFile(9, [](RawDb &raw) { raw.exec(QStringLiteral("CREATE INDEX \"legacy\" ON \"memory\" (\"address\")")); });
    db = makeDb();
    EXPECT_ANY_THROW(sql(QStringLiteral("SELECT 1")));
    RawDb raw(path());
    EXPECT_EQ(raw.userVersion(), 10);
}

TEST(SchemaUpgradeSteps, UnknownVersionsAreRefused)
{
    // Tries both sides of the valid range: 1 and below come before the oldest step, and 16 is the
    // current version, from which no step leads on.
    for (const int version : {-1, 0, 1, 16, 17}) {
        try {
            SchemaMigrations::stepStatements(version);
            // Reached only when nothing was thrown. Without it, a version accepted by mistake
            // would pass unnoticed.
            ADD_FAILURE() << version;
        } catch (const std::invalid_argument &e) {
            // The message names the rejected version, for example "Unknown migration from 17".
            EXPECT_EQ(std::string(e.what()), "Unknown migration from " + std::to_string(version));
        }
    }
}
