// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/config/app_crashlytics.h"
#include "core/di/service_container.h"
#include "core/database/daos/control_board_dao.h"
#include "core/database/daos/control_board_model_dao.h"
#include "core/database/daos/file_dao.h"
#include "core/database/daos/gateway_dao.h"
#include "core/database/daos/memory_dao.h"
#include "core/database/daos/remote_dao.h"
#include "core/database/daos/user_dao.h"
#include "db_fixture.h"
#include "core/config/recording_crash_reporter.h"
#include "core/exceptions/custom_exception.h"
#include "support/damaged_database.h"
#include "support/failing_disk.h"
#include "support/gate.h"
#include "support/read_only_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace {

// Record text forms and the local-time reading depend on the zone.
const bool g_utc = [] {
    qputenv("TZ", "UTC");
    tzset();
    return true;
}();

const QStringList kAllTables = {
    QStringLiteral("control_board_entry"), QStringLiteral("control_board_entry_model_relation"),
    QStringLiteral("control_board_entry_user_relation"), QStringLiteral("control_board_model"),
    QStringLiteral("file"), QStringLiteral("gateways"), QStringLiteral("memory"),
    QStringLiteral("memory_remote_relation"), QStringLiteral("memory_type"), QStringLiteral("remote"),
    QStringLiteral("remote_button"), QStringLiteral("sync_status"), QStringLiteral("user"),
};

QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no error>");
}

/// The kind of failure `f` ends with: the failure's class, or the SQLite code.
QString failureOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const CustomException &e) {
        return e.className();
    } catch (const SqliteError &e) {
        return QStringLiteral("SQLite %1").arg(e.code() & 0xff);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no error>");
}

QCoro::Task<void> track(QCoro::Task<SqlResult> task, std::optional<qint64> &out)
{
    const SqlResult r = co_await std::move(task);
    out = SqlCodec::decode<qint64>(r.rows.at(0).at(0), QStringLiteral("count"));
}

} // namespace

using OpeningTest = DbTest;

TEST_F(OpeningTest, FirstStatementCreatesFolderFileAndAllTablesAtVersion16)
{
    EXPECT_FALSE(QFileInfo::exists(path())) << "construction must not touch the file";
    sql(QStringLiteral("SELECT 1"));

    EXPECT_TRUE(QFileInfo::exists(path()));
    EXPECT_EQ(QFile::permissions(path()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions{});
    RawDb raw(path());
    EXPECT_EQ(raw.userVersion(), 16);
    EXPECT_EQ(raw.tables(), kAllTables);
}

TEST_F(OpeningTest, CreatesTablesWithTheExactStatements)
{
    const QStringList expected = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"control_board_entry\" (\"id\" INTEGER NOT NULL PRIMARY KEY "
                       "AUTOINCREMENT, \"server_id\" INTEGER NULL, \"server_document_id\" TEXT NULL, \"created_at_local\" "
                       "INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), "
                       "\"updated_at_local\" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS "
                       "INTEGER)), \"created_at_server\" INTEGER NULL, \"updated_at_server\" INTEGER NULL, "
                       "\"is_deleted\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_deleted\" IN (0, 1)), \"to_export\" "
                       "INTEGER NOT NULL DEFAULT 0 CHECK (\"to_export\" IN (0, 1)), \"name\" TEXT NOT NULL, \"address\" "
                       "TEXT NOT NULL, \"configuration\" TEXT NOT NULL DEFAULT '', \"firmware_version\" TEXT NOT NULL "
                       "DEFAULT '');"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"control_board_entry_user_relation\" (\"control_board_entry\" "
                       "INTEGER NOT NULL REFERENCES control_board_entry (id), \"user\" INTEGER NOT NULL REFERENCES user "
                       "(id), PRIMARY KEY (\"control_board_entry\", \"user\"));"),
    };
    EXPECT_EQ(db->controlBoardEntry().createStatement(), expected[0]);
    EXPECT_EQ(db->controlBoardEntryUserRelation().createStatement(), expected[1]);

    QStringList names;
    for (const TableDescriptor *t : db->allTables())
        names << t->tableName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("control_board_entry"), QStringLiteral("control_board_model"),
                                  QStringLiteral("user"), QStringLiteral("control_board_entry_user_relation"),
                                  QStringLiteral("control_board_entry_model_relation"), QStringLiteral("sync_status"),
                                  QStringLiteral("gateways"), QStringLiteral("memory_type"), QStringLiteral("memory"),
                                  QStringLiteral("remote"), QStringLiteral("remote_button"),
                                  QStringLiteral("memory_remote_relation"), QStringLiteral("file")}));
}

TEST_F(OpeningTest, FileAtVersion16IsOpenedWithoutDdl)
{
    sql(QStringLiteral("SELECT 1"));
    db.reset();

    QStringList statements;
    std::mutex mutex;
    db = makeDb([&](const QString &s) {
        std::lock_guard lock(mutex);
        statements << s;
    });
    sql(QStringLiteral("SELECT 1"));
    std::lock_guard lock(mutex);
    for (const QString &s : std::as_const(statements)) {
        EXPECT_FALSE(s.contains(QStringLiteral("CREATE"))) << s.toStdString();
        EXPECT_FALSE(s.contains(QStringLiteral("user_version ="))) << s.toStdString();
    }
}

TEST_F(OpeningTest, VersionZeroFileKeepsExistingTablesAndGetsTheMissingOnes)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    {
        RawDb raw(path());
        raw.exec(QStringLiteral("CREATE TABLE \"user\" (\"id\" INTEGER PRIMARY KEY, \"legacy\" TEXT)"));
    }
    sql(QStringLiteral("SELECT 1"));
    RawDb raw(path());
    EXPECT_EQ(raw.userVersion(), 16);
    EXPECT_EQ(raw.tables(), kAllTables);
    EXPECT_EQ(raw.columns(QStringLiteral("user")), (QStringList{QStringLiteral("id|INTEGER|0|1"), QStringLiteral("legacy|TEXT|0|0")}));
}

TEST_F(OpeningTest, NewerVersionIsRewrittenAs16WithoutTouchingTables)
{
    sql(QStringLiteral("SELECT 1"));
    db.reset();
    {
        RawDb raw(path());
        raw.setUserVersion(17);
        raw.exec(QStringLiteral("CREATE TABLE \"future\" (\"x\" INTEGER)"));
    }
    db = makeDb();
    sql(QStringLiteral("SELECT 1"));
    RawDb raw(path());
    EXPECT_EQ(raw.userVersion(), 16);
    EXPECT_TRUE(raw.tables().contains(QStringLiteral("future")));
}

TEST_F(OpeningTest, UnknownVersionFailsEveryStatementUntilTheEnd)
{
    for (const int version : {1, -3}) {
        db.reset();
        QFile::remove(path());
        QDir().mkpath(QFileInfo(path()).absolutePath());
        {
            RawDb raw(path());
            raw.exec(QStringLiteral("CREATE TABLE \"x\" (\"y\" INTEGER)"));
            raw.setUserVersion(version);
        }
        db = makeDb();
        const QString expected = QStringLiteral("Unknown migration from %1").arg(version);
        EXPECT_EQ(errorOf([&] { sql(QStringLiteral("SELECT 1")); }), expected);
        EXPECT_EQ(errorOf([&] { sql(QStringLiteral("SELECT 2")); }), expected) << "the failure is kept";
        RawDb raw(path());
        EXPECT_EQ(raw.userVersion(), version);
    }
}

TEST_F(OpeningTest, FileThatCannotBeOpenedIsTriedAgainAtTheNextStatement)
{
    // A plain file where the folder should be: the folder cannot be made.
    const QString folder = QFileInfo(path()).absolutePath();
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    EXPECT_NE(errorOf([&] { sql(QStringLiteral("SELECT 1")); }), QStringLiteral("<no error>"));
    QFile::remove(folder);
    EXPECT_EQ(integer(QStringLiteral("SELECT 7")), 7);
}

// A creation that fails for a cause that may pass (a full disk, a folder that
// cannot be written, another program's lock held past the wait) fails its
// own statement only: the next one opens the file again and makes it whole.
TEST_F(OpeningTest, CreationThatMayPassIsTriedAgainAtTheNextStatement)
{
    struct Case {
        const char *what;
        QString failure;
        /// Sets the fault up; gives what mends it.
        std::function<std::function<void()>()> fault;
    };
    std::atomic<bool> diskFull = false;
    std::unique_ptr<RawDb> other;
    std::unique_ptr<ReadOnlyFolder> readOnly;
    const QString folder = QFileInfo(path()).absolutePath();
    const std::vector<Case> cases = {
        {"full disk", QStringLiteral("StorageFullFailure"),
         [&]() -> std::function<void()> {
             diskFull = true;
             return [&] { diskFull = false; };
         }},
        {"read-only folder", QStringLiteral("StorageNotWritableFailure"),
         [&]() -> std::function<void()> {
             // A new (empty) file the folder of which cannot take a journal.
             QFile(path()).open(QIODevice::WriteOnly);
             readOnly = std::make_unique<ReadOnlyFolder>(folder);
             return [&] { readOnly->release(); };
         }},
        {"another program's lock", QStringLiteral("StorageBusyFailure"),
         [&]() -> std::function<void()> {
             other = std::make_unique<RawDb>(path());
             other->exec(QStringLiteral("BEGIN IMMEDIATE"));
             other->exec(QStringLiteral("CREATE TABLE theirs (x INTEGER)"));
             return [&] { other->exec(QStringLiteral("ROLLBACK")); };
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db.reset();
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        const std::function<void()> mend = c.fault();
        if (readOnly && !readOnly->active())
            GTEST_SKIP() << "the folder cannot be made read-only here";
        db = makeDbWith([&](AppDatabase::Options &options) {
            options.busyTimeout = std::chrono::milliseconds(50);
            options.connectionOpened = [&](sqlite3 *connection) {
                // Room for no table at all.
                if (diskFull)
                    sqlite3_exec(connection, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
            };
        });
        EXPECT_EQ(failureOf([&] { sql(QStringLiteral("SELECT count(*) FROM user")); }), c.failure);
        mend();
        EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM user")), 0) << "tried again";
        db.reset();
        RawDb raw(path());
        EXPECT_EQ(raw.userVersion(), 16);
        EXPECT_TRUE(raw.tables().contains(QStringLiteral("memory_remote_relation")));
        readOnly.reset();
        other.reset();
    }
}

// Causes outside the data reach the person by name, not as an unexpected
// error, with the data folder to look at, and each may pass: the statement
// after it works once it has.
TEST_F(OpeningTest, FailuresOfTheDiskAndOfAnotherProgramAreNamedAndPass)
{
    struct Case {
        const char *what;
        QString failure;
        QString key;
        /// Sets the fault up; gives what mends it.
        std::function<std::function<void()>()> fault;
    };
    std::unique_ptr<RawDb> other;
    FailingDisk disk;
    const std::vector<Case> cases = {
        {"another program holds the file past the wait", QStringLiteral("StorageBusyFailure"),
         QStringLiteral("failures.storage_busy"),
         [&]() -> std::function<void()> {
             other = std::make_unique<RawDb>(path());
             other->exec(QStringLiteral("BEGIN EXCLUSIVE"));
             other->exec(QStringLiteral("INSERT INTO sync_status (entity) VALUES ('theirs')"));
             return [&] { other->exec(QStringLiteral("COMMIT")); };
         }},
        {"the disk fails", QStringLiteral("StorageIoFailure"), QStringLiteral("failures.storage_io"),
         [&]() -> std::function<void()> {
             disk.setFailing(true);
             return [&] { disk.setFailing(false); };
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db.reset();
        QDir(QFileInfo(path()).absolutePath()).removeRecursively();
        db = makeDbWith([](AppDatabase::Options &options) { options.busyTimeout = std::chrono::milliseconds(50); });
        sql(QStringLiteral("INSERT INTO sync_status (entity) VALUES ('mine')"));
        const std::function<void()> mend = c.fault();
        QString key;
        QVariant folder;
        EXPECT_EQ(failureOf([&] {
                      try {
                          sql(QStringLiteral("INSERT INTO sync_status (entity) VALUES ('more')"));
                      } catch (const CustomException &e) {
                          key = e.toString();
                          if (e.detail() && e.detail()->key == QLatin1String("failures.storage_folder"))
                              folder = e.detail()->arguments.value(QStringLiteral("path"));
                          throw;
                      }
                  }),
                  c.failure);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(folder, QVariant(QDir::toNativeSeparators(QFileInfo(path()).absolutePath())));
        mend();
        sql(QStringLiteral("INSERT INTO sync_status (entity) VALUES ('more')"));
        EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM sync_status WHERE entity IN ('mine', 'more')")), 2);
        db.reset();
        other.reset();
    }
}

// The data folder removed while the program runs (by the person, or by a
// tool that cleans folders up): the next statement makes the folder and a
// new file in it, holding everything the open connection still reads of
// the old one, and goes on there. A change that was being made when the
// folder went is lost, and said so by name.
TEST_F(OpeningTest, DataFolderRemovedWhileOpenIsMadeAgainWithWhatItHeld)
{
    const QString folder = QFileInfo(path()).absolutePath();
    for (const bool duringATransaction : {false, true}) {
        SCOPED_TRACE(duringATransaction ? "during a transaction" : "between two statements");
        db.reset();
        QDir(folder).removeRecursively();
        db = makeDb();
        sql(QStringLiteral("INSERT INTO sync_status (entity) VALUES ('a'), ('b')"));
        if (duringATransaction) {
            EXPECT_EQ(failureOf([&] {
                          run(db->transaction([&](Tx &tx) -> QCoro::Task<void> {
                              co_await tx.execute(QStringLiteral("SELECT count(*) FROM sync_status"));
                              QDir(folder).removeRecursively();
                              co_await tx.execute(QStringLiteral("INSERT INTO sync_status (entity) VALUES ('lost')"));
                          }));
                      }),
                      QStringLiteral("StorageMovedFailure"));
        } else {
            ASSERT_TRUE(QDir(folder).removeRecursively());
        }
        sql(QStringLiteral("INSERT INTO sync_status (entity) VALUES ('c')"));
        QStringList entities;
        for (const auto &row : sql(QStringLiteral("SELECT entity FROM sync_status ORDER BY id")).rows)
            entities << std::get<QString>(row.at(0));
        EXPECT_EQ(entities, (QStringList{"a", "b", "c"}));

        ASSERT_TRUE(QFileInfo::exists(path()));
        EXPECT_EQ(QFile::permissions(folder) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        EXPECT_EQ(QFile::permissions(path()) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        db.reset();
        RawDb raw(path());
        EXPECT_EQ(raw.userVersion(), 16);
        EXPECT_EQ(raw.tables(), kAllTables);
        EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM sync_status")), 3);
    }
}

// A file that SQLite could open for reading only (it belongs to another
// user, after the program ran as administrator; or the disk was mounted
// read-only): what it holds is read, a change fails by name, and once the
// file can be written the next change is saved, with no restart. The
// failure names the file when the folder itself can be written. (As root,
// whom modes do not stop, the file or folder is bound read-only onto itself.)
TEST_F(OpeningTest, FileThatCouldNotBeWrittenIsWrittenOnceItCanBe)
{
    const QString folder = QFileInfo(path()).absolutePath();
    struct Case {
        const char *what;
        QString readOnly;
        QString failure;
        QString key;
        QString detail;
        QString detailPath;
    };
    const std::vector<Case> cases = {
        {"the file", path(), QStringLiteral("StorageFileNotWritableFailure"),
         QStringLiteral("failures.storage_file_not_writable"), QStringLiteral("failures.storage_file_at"), path()},
        // The folder's failure names the folder.
        {"its folder", folder, QStringLiteral("StorageNotWritableFailure"), QStringLiteral("failures.storage_not_writable"),
         QStringLiteral("failures.storage_folder"), folder},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db.reset();
        QDir(folder).removeRecursively();
        db = makeDb();
        sql(QStringLiteral("INSERT INTO sync_status (entity) VALUES ('before')"));
        db.reset();
        ReadOnlyFolder readOnly(c.readOnly);
        if (!readOnly.active())
            GTEST_SKIP() << "the file cannot be made read-only here";
        db = makeDb();
        EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM sync_status")), 1) << "what it holds is read";
        QString key;
        QString detail;
        EXPECT_EQ(failureOf([&] {
                      try {
                          sql(QStringLiteral("INSERT INTO sync_status (entity) VALUES ('refused')"));
                      } catch (const CustomException &e) {
                          key = e.toString();
                          if (e.detail())
                              detail = e.detail()->key + QLatin1Char(' ') + e.detail()->arguments.value(QStringLiteral("path")).toString();
                          throw;
                      }
                  }),
                  c.failure);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(detail, c.detail + QLatin1Char(' ') + QDir::toNativeSeparators(c.detailPath));
        readOnly.release();
        sql(QStringLiteral("INSERT INTO sync_status (entity) VALUES ('after')"));
        EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM sync_status")), 2);
        db.reset();
        RawDb raw(path());
        EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM sync_status WHERE entity = 'after'")), 1);
    }
}

// The data folder removed while a change commits, at the last step: every
// page of the change was written, and then the journal was found gone. The
// change is saved (in the new file made at the path, once), and said so; a
// save made again makes a second row, never the first one twice. When the
// new file cannot be made yet, the change is said to be "maybe saved", and
// it is in the file once it can be.
TEST_F(OpeningTest, ChangeWhoseJournalWentWithItsFolderIsSavedOnce)
{
    const QString folder = QFileInfo(path()).absolutePath();
    const QString insert = QStringLiteral("INSERT INTO control_board_entry (name, address, to_export) VALUES (?, 'here', 1)");
    struct Case {
        const char *what;
        /// Saves the entry named so; gives the id it got.
        std::function<qint64(const QString &)> save;
        /// The folder cannot be made again (its parent read-only) until the check.
        bool folderBlocked = false;
    };
    const std::vector<Case> cases = {
        {"a transaction",
         [&](const QString &name) {
             return run(db->transaction([&](Tx &tx) -> QCoro::Task<qint64> {
                 const SqlResult r = co_await tx.execute(insert, sqlParams(name));
                 co_return r.lastInsertRowId;
             }));
         }},
        {"one statement",
         [&](const QString &name) {
             const SqlResult r = sql(insert, sqlParams(name));
             EXPECT_EQ(r.changes, 1);
             return r.lastInsertRowId;
         }},
        {"a batch",
         [&](const QString &name) {
             const std::vector<SqlResult> r = run(db->executeBatch({SqlStatement{insert, sqlParams(name)}}));
             return r.at(0).lastInsertRowId;
         }},
        {"a transaction, the new folder blocked", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db.reset();
        QDir(folder).removeRecursively();
        FailingDisk disk;
        db = makeDb();
        sql(insert, sqlParams(QStringLiteral("earlier")));
        std::atomic<bool> armed = true;
        std::unique_ptr<ReadOnlyFolder> blocked;
        disk.setBeforeDelete([&](const char *name) {
            if (QByteArray(name).endsWith("-journal") && armed.exchange(false)) {
                QDir(folder).removeRecursively();
                if (c.folderBlocked)
                    blocked = std::make_unique<ReadOnlyFolder>(QFileInfo(folder).absolutePath());
            }
        });
        const auto count = [&] {
            return integer(QStringLiteral("SELECT count(*) FROM control_board_entry WHERE name = 'saved' AND to_export = 1"));
        };
        if (!c.folderBlocked) {
            qint64 id = 0;
            EXPECT_EQ(failureOf([&] { id = c.save(QStringLiteral("saved")); }), QStringLiteral("<no error>"));
            EXPECT_FALSE(armed) << "the journal went with its folder";
            EXPECT_EQ(integer(QStringLiteral("SELECT id FROM control_board_entry WHERE name = 'saved'")), id);
        } else {
            EXPECT_EQ(failureOf([&] { cases.front().save(QStringLiteral("saved")); }), QStringLiteral("StorageMaybeSavedFailure"));
            ASSERT_TRUE(blocked && blocked->active()) << "the folder cannot be kept from being made here";
            blocked->release();
        }
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM control_board_entry")), 2);
        db.reset();
        RawDb raw(path());
        EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM control_board_entry WHERE name = 'saved'")), 1);
    }
}

// The data folder removed, and another database file put at its path before
// the next statement (a copy put back by hand): that file is used from then
// on, and the one moved away, which held changes never uploaded, is written
// out beside it and reported, not dropped. One with nothing unsent is not.
TEST_F(OpeningTest, FileThatTookThePlaceOfTheOneMovedAwayKeepsTheOldOneBeside)
{
    const QString folder = QFileInfo(path()).absolutePath();
    for (const bool unsent : {true, false}) {
        SCOPED_TRACE(unsent ? "with changes not uploaded" : "with nothing unsent");
        db.reset();
        QDir(folder).removeRecursively();
        db = makeDb();
        QSignalSpy kept(db.get(), &AppDatabase::replacedFileKept);
        sql(QStringLiteral("INSERT INTO control_board_entry (name, address, to_export) VALUES ('mine', 'here', ?)"),
            sqlParams(qint64(unsent ? 1 : 0)));
        ASSERT_TRUE(QDir(folder).removeRecursively());
        {
            auto other = makeDb();
            TestEnv::run(other->execute(QStringLiteral("INSERT INTO sync_status (entity) VALUES ('theirs')")));
        }
        EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM sync_status WHERE entity = 'theirs'")), 1)
            << "the file at the path is used";
        EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM control_board_entry")), 0);
        const QStringList aside = QDir(folder).entryList({QStringLiteral("orvapp.sqlite.replaced-*")}, QDir::Files);
        if (!unsent) {
            EXPECT_TRUE(aside.isEmpty());
            continue;
        }
        ASSERT_TRUE(TestEnv::waitUntil([&] { return kept.count() == 1; }));
        const QString keptAt = kept.at(0).at(0).toString();
        EXPECT_EQ(kept.at(0).at(1).toInt(), 1);
        EXPECT_EQ(aside, QStringList{QFileInfo(keptAt).fileName()});
        RawDb old(keptAt);
        EXPECT_EQ(old.integer(QStringLiteral("SELECT count(*) FROM control_board_entry WHERE name = 'mine' AND to_export = 1")), 1);
    }
}

// Two programs on one file: a statement waits while the other holds it,
// instead of failing at once with "database is locked".
TEST_F(OpeningTest, StatementWaitsWhileAnotherProgramHoldsTheFile)
{
    sql(QStringLiteral("SELECT 1"));
    db.reset();
    RawDb other(path());
    other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    other.exec(QStringLiteral("INSERT INTO sync_status (entity) VALUES ('theirs')"));

    std::mutex mutex;
    QStringList traced;
    db = makeDb([&](const QString &statement) {
        std::lock_guard lock(mutex);
        traced << statement;
    });
    std::optional<qint64> count;
    auto task = track(db->execute(QStringLiteral("SELECT count(*) FROM sync_status")), count);
    // The worker has begun reading the file (and waits for its lock).
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        std::lock_guard lock(mutex);
        return traced.contains(QStringLiteral("PRAGMA user_version"));
    }));
    other.exec(QStringLiteral("COMMIT"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return count.has_value(); }));
    EXPECT_EQ(*count, 1);
}

// Damage inside a table (not in the file's header or schema) is found when
// the file opens; the file is set aside, and every row that can still be
// read and was never uploaded goes into the new one, with the rows it needs
// (its user and model, its buttons and remotes), under the same ids.
TEST_F(OpeningTest, DamagedTableIsFoundAndItsRowsNeverUploadedAreCarried)
{
    db.reset();
    ASSERT_TRUE(DamagedDatabase::write(path()));
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    db = makeDb();
    QSignalSpy setAside(db.get(), &AppDatabase::damagedFileSetAside);
    const auto ids = [this](const QString &query) {
        QStringList out;
        for (const auto &row : sql(query).rows) {
            QStringList values;
            for (const SqlValue &v : row)
                values << QString::number(std::get<qint64>(v));
            out << values.join(QLatin1Char('/'));
        }
        return out.join(QLatin1Char(' ')).toStdString();
    };
    EXPECT_EQ(ids(QStringLiteral("SELECT id FROM control_board_entry ORDER BY id")), "2 59");
    ASSERT_EQ(setAside.count(), 1);
    const DamagedFileReport report = db->damagedFile();
    EXPECT_EQ(report.read, DamagedFileReport::Read::Partly);
    EXPECT_EQ(report.unsentKept, 3) << "two entries and a memory";
    EXPECT_EQ(ids(QStringLiteral("SELECT * FROM control_board_entry_user_relation ORDER BY 1")), "2/1 59/1");
    EXPECT_EQ(ids(QStringLiteral("SELECT * FROM control_board_entry_model_relation ORDER BY 1")), "2/1 59/1");
    EXPECT_EQ(ids(QStringLiteral("SELECT id FROM user")), "1");
    EXPECT_EQ(ids(QStringLiteral("SELECT id FROM control_board_model")), "1");
    EXPECT_EQ(ids(QStringLiteral("SELECT id, memory_type, user FROM memory")), "1/1/1") << "the uploaded memory stays behind";
    EXPECT_EQ(ids(QStringLiteral("SELECT id FROM memory_type")), "1");
    EXPECT_EQ(ids(QStringLiteral("SELECT id, remote, memory FROM remote_button")), "1/1/1");
    EXPECT_EQ(ids(QStringLiteral("SELECT id FROM remote")), "1");
    EXPECT_EQ(ids(QStringLiteral("SELECT * FROM memory_remote_relation")), "1/1");
    EXPECT_EQ(sql(QStringLiteral("SELECT name, configuration FROM control_board_entry WHERE id = 59")).rows.at(0),
              (std::vector<SqlValue>{QStringLiteral("Entry 59"), QString(900, QLatin1Char('x'))}));
    // The old file as it was found, beside the new one.
    QFile kept(report.keptAt);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), before);
}

// A damaged file of any version the upgrade knows gives its rows never
// uploaded as well: they are read through that version's own tables and
// brought to the current ones as the whole file would have been, whichever
// table the damage lies in (even one that an upgrade step rewrites).
TEST_F(OpeningTest, DamagedFileOfAnOlderVersionGivesItsRowsNeverUploaded)
{
    struct Case {
        int version;
        QString damaged;
    };
    std::vector<Case> cases;
    for (int version = 2; version <= 16; ++version)
        cases.push_back({version, QStringLiteral("control_board_entry")});
    // 15 -> 16 rewrites the gateways table; 3 is its first version.
    for (int version : {3, 15, 16})
        cases.push_back({version, QStringLiteral("gateways")});
    const auto ids = [this](const QString &query) {
        QStringList out;
        for (const auto &row : sql(query).rows) {
            QStringList values;
            for (const SqlValue &v : row)
                values << (std::holds_alternative<std::monostate>(v) ? QStringLiteral("null") : QString::number(std::get<qint64>(v)));
            out << values.join(QLatin1Char('/'));
        }
        return out.join(QLatin1Char(' ')).toStdString();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("version %1, %2 damaged").arg(c.version).arg(c.damaged).toStdString());
        db.reset();
        QDir(QFileInfo(path()).absolutePath()).removeRecursively();
        ASSERT_TRUE(DamagedDatabase::writeAtVersion(path(), c.version, c.damaged));

        db = makeDb();
        EXPECT_EQ(ids(QStringLiteral("SELECT id, to_export FROM control_board_entry ORDER BY id")), "2/1 59/1");
        EXPECT_EQ(ids(QStringLiteral("SELECT * FROM control_board_entry_user_relation ORDER BY 1")), "2/1 59/1");
        EXPECT_EQ(ids(QStringLiteral("SELECT * FROM control_board_entry_model_relation ORDER BY 1")), "2/1 59/1");
        EXPECT_EQ(ids(QStringLiteral("SELECT id FROM user")), "1");
        EXPECT_EQ(ids(QStringLiteral("SELECT id FROM control_board_model")), "1");
        EXPECT_EQ(sql(QStringLiteral("SELECT name, address FROM control_board_entry WHERE id = 59")).rows.at(0),
                  (std::vector<SqlValue>{QStringLiteral("Entry 59"), QString(900, QLatin1Char('x'))}));
        if (c.version >= 3) {
            EXPECT_EQ(ids(QStringLiteral("SELECT id, control_board_model FROM gateways ORDER BY id")), "2/null 59/null");
            EXPECT_EQ(sql(QStringLiteral("SELECT gateway_id FROM gateways WHERE id = 2")).rows.at(0).at(0),
                      SqlValue(QStringLiteral("GW2-") + QString(900, QLatin1Char('g'))));
        }
        const DamagedFileReport report = db->damagedFile();
        EXPECT_EQ(report.read, DamagedFileReport::Read::Partly);
        EXPECT_EQ(report.unsentKept, c.version >= 3 ? 4 : 2);
        EXPECT_TRUE(QFileInfo::exists(report.keptAt));
        RawDb raw(path());
        EXPECT_EQ(raw.userVersion(), 16);
    }
}

// Damage that a statement meets while the program runs is handled as at
// opening: that statement fails, and before the next one the file is set
// aside with what was never uploaded carried over.
TEST_F(OpeningTest, DamageMetByAStatementSetsTheFileAsideBeforeTheNext)
{
    db.reset();
    ASSERT_TRUE(DamagedDatabase::writeWhole(path()));
    db = makeDb();
    QSignalSpy setAside(db.get(), &AppDatabase::damagedFileSetAside);
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM control_board_entry")), 60);
    ASSERT_TRUE(DamagedDatabase::damage(path()));
    EXPECT_EQ(failureOf([&] { sql(QStringLiteral("SELECT count(*) FROM control_board_entry")); }),
              QStringLiteral("SQLite %1").arg(SQLITE_CORRUPT));
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM control_board_entry WHERE id IN (2, 59)")), 2);
    ASSERT_EQ(setAside.count(), 1);
    EXPECT_EQ(db->damagedFile().read, DamagedFileReport::Read::Partly);
    EXPECT_EQ(db->damagedFile().unsentKept, 3);
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM control_board_entry")), 2);
}

// A file that cannot be read as a database is kept aside (renamed, never
// deleted), said once, and a new database takes its place at once: the
// statement that found it runs on the new one.
TEST_F(OpeningTest, DamagedFileIsKeptAsideAndANewDatabaseTakesItsPlace)
{
    const auto writeFile = [](const QString &file, const QByteArray &bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    // A good file of a few pages, then damaged by `damage`.
    const auto goodFile = [&] {
        RawDb raw(path());
        raw.exec(QStringLiteral("CREATE TABLE big (data BLOB)"));
        raw.exec(QStringLiteral("INSERT INTO big VALUES (zeroblob(20000))"));
        raw.setUserVersion(16);
    };
    struct Case {
        const char *what;
        std::function<void()> damage;
    };
    const std::vector<Case> cases = {
        {"garbage", [&] { writeFile(path(), QByteArray("this is no database\n").repeated(300)); }},
        {"short garbage", [&] { writeFile(path(), "x"); }},
        {"cut short at a page",
         [&] {
             goodFile();
             QFile::resize(path(), 4096 * 2);
         }},
        {"cut short inside a page",
         [&] {
             goodFile();
             QFile::resize(path(), 5000);
         }},
        {"damaged schema page",
         [&] {
             goodFile();
             QFile f(path());
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.seek(100);
             f.write(QByteArray(3000, char(0xa5)));
         }},
        {"a folder in its place",
         [&] {
             ASSERT_TRUE(QDir().mkpath(path()));
             writeFile(path() + "/inside.txt", "kept");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db.reset();
        QDir folder(QFileInfo(path()).absolutePath());
        folder.removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder.path()));
        c.damage();
        const bool wasFolder = QFileInfo(path()).isDir();
        QByteArray before;
        if (!wasFolder) {
            QFile f(path());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            before = f.readAll();
        }

        db = makeDb();
        QSignalSpy setAside(db.get(), &AppDatabase::damagedFileSetAside);
        EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM user")), 0);
        ASSERT_EQ(setAside.count(), 1);
        EXPECT_EQ(db->damagedFile().read, DamagedFileReport::Read::Nothing) << "no table of this schema in it";
        EXPECT_EQ(db->damagedFile().unsentKept, 0);
        const QString keptAt = setAside.at(0).at(0).toString();
        EXPECT_EQ(db->damagedFileKeptAt(), keptAt);
        EXPECT_TRUE(keptAt.startsWith(path() + ".damaged-")) << qPrintable(keptAt);
        if (wasFolder) {
            QFile inside(keptAt + "/inside.txt");
            ASSERT_TRUE(inside.open(QIODevice::ReadOnly));
            EXPECT_EQ(inside.readAll(), "kept");
        } else {
            QFile kept(keptAt);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), before);
        }
        // The new database is whole and is not set aside again (nor told
        // again, once the notice was shown).
        sql(QStringLiteral("CREATE TABLE probe (x INTEGER)"));
        sql(QStringLiteral("INSERT INTO probe VALUES (1)"));
        run(db->damagedFileNoticeShown(keptAt));
        db.reset();
        db = makeDb();
        QSignalSpy again(db.get(), &AppDatabase::damagedFileSetAside);
        EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM probe")), 1);
        EXPECT_EQ(again.count(), 0);
        RawDb raw(path());
        EXPECT_EQ(raw.userVersion(), 16);
        EXPECT_EQ(raw.tables().size(), kAllTables.size() + 1);
    }
}

TEST(OpeningPreparation, PreparationFailureFailsEveryStatementWithTheSameError)
{
    AppDatabase::Options options;
    options.filePath = []() -> QString { throw std::runtime_error("no application folder"); };
    AppDatabase db(std::move(options));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(errorOf([&] { TestEnv::run(db.execute(QStringLiteral("SELECT 1"))); }),
                  QStringLiteral("no application folder"));
}

TEST_F(OpeningTest, StatementsRunInIssueOrderWithoutWaitingForEachOther)
{
    std::vector<QCoro::Task<SqlResult>> tasks;
    for (int i = 0; i < 50; ++i)
        tasks.push_back(db->execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES (?)"),
                                    sqlParams(QStringLiteral("k%1").arg(i))));
    std::optional<qint64> count;
    auto counted = track(db->execute(QStringLiteral("SELECT count(*) FROM \"sync_status\"")), count);
    for (auto &t : tasks)
        run(std::move(t));
    run(std::move(counted));
    EXPECT_EQ(count, 50);
    EXPECT_EQ(integer(QStringLiteral("SELECT max(\"id\") FROM \"sync_status\" WHERE \"entity\" = 'k49'")), 50);
}

TEST_F(OpeningTest, ClosingRunsWhatWasIssuedAndLeavesTheFileWhole)
{
    sql(QStringLiteral("SELECT 1"));
    // Issued and not yet awaited when the program ends.
    std::vector<QCoro::Task<SqlResult>> tasks;
    for (int i = 0; i < 30; ++i)
        tasks.push_back(db->execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES (?)"),
                                    sqlParams(QStringLiteral("k%1").arg(i))));
    db->close();

    for (const char *journal : {"-journal", "-wal", "-shm"})
        EXPECT_FALSE(QFileInfo::exists(path() + QLatin1String(journal))) << journal;
    RawDb raw(path());
    EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM \"sync_status\" WHERE \"entity\" LIKE 'k%'")), 30);
    // A statement issued after the close never runs, and nothing breaks.
    auto late = db->execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('late')"));
    TestEnv::drainEvents();
    EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM \"sync_status\" WHERE \"entity\" = 'late'")), 0);
}

TEST_F(OpeningTest, DaoAccessorGivesOneObjectAndSeedsEachKeyOnce)
{
    EXPECT_EQ(&db->controlBoardDao(), &db->controlBoardDao());
    db->controlBoardDao();
    db->controlBoardModelDao();
    db->userDao();
    db->gatewayDao();
    db->memoryDao();
    db->memoryTypeDao();
    db->remoteDao();
    db->remoteButtonDao();
    db->fileDao();
    const auto keys = [&] {
        QStringList out;
        for (const auto &row : sql(QStringLiteral("SELECT \"entity\" FROM \"sync_status\" ORDER BY \"entity\"")).rows)
            out << std::get<QString>(row[0]);
        return out;
    };
    const QStringList expected = {QStringLiteral("control-board-models"), QStringLiteral("control-boards"),
                                  QStringLiteral("memories"), QStringLiteral("memory-types"),
                                  QStringLiteral("remote-buttons"), QStringLiteral("remotes")};
    EXPECT_EQ(keys(), expected);
    run(db->memoryDao().updateServerSyncDate(now));

    // The next process creates the DAOs again.
    db = makeDb();
    db->memoryDao();
    db->controlBoardDao();
    EXPECT_EQ(keys(), expected);
    EXPECT_EQ(run(db->memoryDao().getServerSyncDate()), now);
}

// A DAO's first use seeds its kind's sync_status row without its caller
// waiting. When that meets a failing disk it is no crash (the crash reports
// hear of nothing), and the row is not lost for the rest of the run: the
// next pull mark makes it, so the last pull dates are kept. The same for
// every kind; and a database that cannot be prepared at all fails its
// statements, not the crash reports.
TEST_F(OpeningTest, FailedSeedingIsNoCrashAndTheNextPullMarkMakesTheRow)
{
    auto reporter = std::make_shared<RecordingCrashReporter>();
    ScopedServiceContainer overlay(ScopedServiceContainer::OverCurrent{});
    overlay->registerShared<CrashReporter>(reporter);
    FailingDisk disk;
    const auto check = [&](auto accessor, const QString &key) {
        SCOPED_TRACE(key.toStdString());
        db.reset();
        QFile::remove(path());
        db = makeDb();
        sql(QStringLiteral("SELECT 1")); // the file is made while the disk works
        disk.setFailing(true);
        auto &dao = ((*db).*accessor)();
        // Behind the seeding: it has run (and failed) when this has.
        EXPECT_ANY_THROW(sql(QStringLiteral("SELECT count(*) FROM \"sync_status\"")));
        disk.setFailing(false);
        const QString row = QStringLiteral("SELECT count(*) FROM \"sync_status\" WHERE \"entity\" = ?");
        EXPECT_EQ(integer(row, sqlParams(key)), 0) << "the seeding met the failing disk";
        EXPECT_TRUE(reporter->reports.isEmpty()) << reporter->reports.constFirst().error.toStdString();

        run(dao.updateServerSyncDate(now));
        EXPECT_EQ(run(dao.getServerSyncDate()), now);
        EXPECT_EQ(integer(row, sqlParams(key)), 1);
        run(dao.updateServerSyncDate(now.addSecs(60)));
        EXPECT_EQ(run(dao.getServerSyncDate()), now.addSecs(60));
        EXPECT_EQ(integer(row, sqlParams(key)), 1) << "one row per kind";
    };
    check(&AppDatabase::controlBoardDao, QStringLiteral("control-boards"));
    check(&AppDatabase::controlBoardModelDao, QStringLiteral("control-board-models"));
    check(&AppDatabase::memoryDao, QStringLiteral("memories"));
    check(&AppDatabase::memoryTypeDao, QStringLiteral("memory-types"));
    check(&AppDatabase::remoteDao, QStringLiteral("remotes"));
    check(&AppDatabase::remoteButtonDao, QStringLiteral("remote-buttons"));
    db.reset();

    AppDatabase::Options options;
    options.filePath = []() -> QString { throw std::runtime_error("no folder"); };
    {
        AppDatabase broken(std::move(options));
        broken.remoteDao();
        EXPECT_ANY_THROW(TestEnv::run(broken.execute(QStringLiteral("SELECT 1"))));
    }
    EXPECT_TRUE(reporter->reports.isEmpty());
}

using TransactionTest = DbTest;

TEST_F(TransactionTest, CommitsAndGivesTheBodysResult)
{
    const qint64 id = run(db->transaction([](Tx &tx) -> QCoro::Task<qint64> {
        const SqlResult r = co_await tx.execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('a')"));
        co_return r.lastInsertRowId;
    }));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM \"sync_status\"")), 1);
}

TEST_F(TransactionTest, FailingBodyRollsBackAndPassesTheError)
{
    const QString error = errorOf([&] {
        run(db->transaction([](Tx &tx) -> QCoro::Task<void> {
            co_await tx.execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('a')"));
            co_await tx.execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('a')")); // UNIQUE
        }));
    });
    EXPECT_TRUE(error.contains(QStringLiteral("UNIQUE"))) << error.toStdString();
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM \"sync_status\"")), 0);
    // The connection is usable afterwards.
    run(db->transaction([](Tx &tx) -> QCoro::Task<void> {
        co_await tx.execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('b')"));
    }));
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM \"sync_status\"")), 1);
}

TEST_F(TransactionTest, OtherStatementsAndTransactionsWaitUntilItEnds)
{
    sql(QStringLiteral("SELECT 1"));
    Gate release; // e.g. a backend request
    bool holding = false;
    bool firstDone = false;
    auto first = db->transaction([&](Tx &tx) -> QCoro::Task<void> {
        co_await tx.execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('in-tx')"));
        holding = true;
        co_await release.future();
        co_await tx.execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('in-tx-2')"));
        firstDone = true;
    });
    std::optional<qint64> outsideCount;
    auto outside = track(db->execute(QStringLiteral("SELECT count(*) FROM \"sync_status\"")), outsideCount);
    std::optional<qint64> secondSaw;
    auto second = db->transaction([&](Tx &tx) -> QCoro::Task<void> {
        const SqlResult r = co_await tx.execute(QStringLiteral("SELECT count(*) FROM \"sync_status\""));
        secondSaw = std::get<qint64>(r.rows[0][0]);
    });

    // One worker answers in order: once the transaction's own statement is
    // answered, so would be anything handed to the worker before it.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return holding; }));
    TestEnv::drainEvents();
    EXPECT_FALSE(outsideCount.has_value()) << "ran inside another transaction";
    EXPECT_FALSE(secondSaw.has_value());

    release.open();
    run(std::move(first));
    run(std::move(outside));
    run(std::move(second));
    EXPECT_TRUE(firstDone);
    EXPECT_EQ(outsideCount, 2);
    EXPECT_EQ(secondSaw, 2);
}

TEST_F(TransactionTest, NestedTransactionIsASavepoint)
{
    run(db->transaction([](Tx &tx) -> QCoro::Task<void> {
        co_await tx.execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('outer')"));
        try {
            co_await tx.transaction([](Tx &inner) -> QCoro::Task<void> {
                co_await inner.execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('inner')"));
                throw std::runtime_error("inner failed");
            });
        } catch (const std::runtime_error &) {
        }
        co_await tx.transaction([](Tx &inner) -> QCoro::Task<void> {
            co_await inner.execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('kept')"));
        });
    }));
    const SqlResult r = sql(QStringLiteral("SELECT \"entity\" FROM \"sync_status\" ORDER BY \"entity\""));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(std::get<QString>(r.rows[0][0]), QStringLiteral("kept"));
    EXPECT_EQ(std::get<QString>(r.rows[1][0]), QStringLiteral("outer"));
}

TEST_F(TransactionTest, DaoTransactionInsideACallersTransactionRollsBackWithIt)
{
    const qint64 entry = run(db->controlBoardDao().insert(QStringLiteral("e"), QStringLiteral("a"), {}, {}));
    EXPECT_ANY_THROW(run(db->transaction([&](Tx &tx) -> QCoro::Task<void> {
        co_await db->controlBoardDao().insertOrReplaceUser(entry, 5, &tx);
        throw std::runtime_error("later step failed");
    })));
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM \"control_board_entry_user_relation\"")), 0);
}

namespace {

/// Collects the messages of the database's log category (any thread).
class DbLog {
public:
    DbLog()
    {
        s_current = this;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &message) {
            if (qstrcmp(context.category, "orvapp.db") != 0)
                return;
            std::lock_guard lock(s_current->m_mutex);
            s_current->m_lines << message;
        });
    }
    ~DbLog()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList lines()
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    static inline DbLog *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    std::mutex m_mutex;
    QStringList m_lines;
};

/// Refuses to prepare ROLLBACK and ROLLBACK TO while `refuse` is set: the
/// undo of a failed transaction then fails.
int refuseRollback(void *refuse, int action, const char *operation, const char *, const char *, const char *)
{
    if (!static_cast<std::atomic<bool> *>(refuse)->load())
        return SQLITE_OK;
    if ((action == SQLITE_TRANSACTION || action == SQLITE_SAVEPOINT) && qstrcmp(operation, "ROLLBACK") == 0)
        return SQLITE_DENY;
    return SQLITE_OK;
}

QStringList entities(AppDatabase &db)
{
    const SqlResult r = TestEnv::run(db.execute(QStringLiteral("SELECT \"entity\" FROM \"sync_status\" ORDER BY \"entity\"")));
    QStringList out;
    for (const auto &row : r.rows)
        out << std::get<QString>(row[0]);
    return out;
}

} // namespace

// Two DAO calls that each open a savepoint, issued together inside one
// caller transaction: each is whole or undone on its own, never mixed.
TEST_F(TransactionTest, NestedTransactionsIssuedTogetherRunOneAfterAnother)
{
    sql(QStringLiteral("INSERT INTO \"control_board_entry\" (\"name\", \"address\") VALUES ('e', 'a')"));
    sql(QStringLiteral("INSERT INTO \"control_board_entry_model_relation\" VALUES (1, 1)"));
    sql(QStringLiteral("INSERT INTO \"control_board_entry_user_relation\" VALUES (1, 1)"));
    sql(QStringLiteral("CREATE TRIGGER refuse_model BEFORE INSERT ON \"control_board_entry_model_relation\" "
                       "WHEN NEW.\"control_board_model\" = 999 BEGIN SELECT RAISE(ABORT, 'model refused'); END"));
    struct Case {
        const char *name;
        qint64 model;
        bool modelFails;
        qint64 storedModel;
    };
    const Case cases[] = {{"both succeed", 2, false, 2}, {"the first fails", 999, true, 2}};
    qint64 user = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++user;
        bool modelFailed = false;
        run(db->transaction([&](Tx &tx) -> QCoro::Task<void> {
            auto model = db->controlBoardDao().insertOrReplaceModel(1, c.model, &tx);
            auto owner = db->controlBoardDao().insertOrReplaceUser(1, user, &tx);
            try {
                co_await std::move(model);
            } catch (const std::exception &) {
                modelFailed = true;
            }
            co_await std::move(owner);
        }));
        EXPECT_EQ(modelFailed, c.modelFails);
        EXPECT_EQ(integer(QStringLiteral("SELECT \"user\" FROM \"control_board_entry_user_relation\"")), user);
        EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM \"control_board_entry_model_relation\"")), 1);
        EXPECT_EQ(integer(QStringLiteral("SELECT \"control_board_model\" FROM \"control_board_entry_model_relation\"")),
                  c.storedModel);
    }
}

TEST_F(TransactionTest, StatementOfTheCallerWaitsForItsNestedTransaction)
{
    run(db->transaction([](Tx &tx) -> QCoro::Task<void> {
        auto inner = tx.transaction([](Tx &in) -> QCoro::Task<void> {
            co_await in.execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('inner')"));
            throw std::runtime_error("inner failed");
        });
        // Issued while the savepoint is open: it must not be undone with it.
        auto outer = tx.execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('outer')"));
        try {
            co_await std::move(inner);
        } catch (const std::runtime_error &) {
        }
        co_await std::move(outer);
    }));
    EXPECT_EQ(entities(*db), QStringList{QStringLiteral("outer")});
}

TEST_F(TransactionTest, SavepointNamesAreOnePerDepth)
{
    QStringList savepoints;
    std::mutex mutex;
    db = makeDb([&](const QString &s) {
        std::lock_guard lock(mutex);
        if (s.startsWith(QStringLiteral("SAVEPOINT")) && !savepoints.contains(s))
            savepoints << s;
    });
    run(db->transaction([](Tx &tx) -> QCoro::Task<void> {
        for (int i = 0; i < 3; ++i) {
            co_await tx.transaction([](Tx &inner) -> QCoro::Task<void> {
                co_await inner.transaction([](Tx &innermost) -> QCoro::Task<void> {
                    co_await innermost.execute(QStringLiteral("SELECT 1"));
                });
            });
        }
    }));
    std::lock_guard lock(mutex);
    EXPECT_EQ(savepoints, (QStringList{QStringLiteral("SAVEPOINT \"sp1\""), QStringLiteral("SAVEPOINT \"sp2\"")}));
}

TEST_F(TransactionTest, FailedRollbackIsLoggedAndLeavesNoTransactionOpen)
{
    std::atomic<bool> refuse = true;
    db = makeDbWith([&refuse](AppDatabase::Options &options) {
        options.connectionOpened = [&refuse](sqlite3 *c) { sqlite3_set_authorizer(c, refuseRollback, &refuse); };
    });
    DbLog log;
    EXPECT_ANY_THROW(run(db->transaction([](Tx &tx) -> QCoro::Task<void> {
        co_await tx.execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('lost')"));
        throw std::runtime_error("body failed");
    })));
    refuse = false;
    EXPECT_TRUE(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("ROLLBACK"))) << log.lines().join('\n').toStdString();

    run(db->transaction([](Tx &tx) -> QCoro::Task<void> {
        co_await tx.execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('kept')"));
    }));
    RawDb raw(path());
    EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM \"sync_status\" WHERE \"entity\" = 'kept'")), 1);
    EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM \"sync_status\" WHERE \"entity\" = 'lost'")), 0);
}

// A savepoint that cannot be undone must not let its half-done writes be
// committed by the caller that went on after its failure.
TEST_F(TransactionTest, NestedPartThatCannotBeUndoneRollsBackTheWholeTransaction)
{
    std::atomic<bool> refuse = true;
    db = makeDbWith([&refuse](AppDatabase::Options &options) {
        options.connectionOpened = [&refuse](sqlite3 *c) { sqlite3_set_authorizer(c, refuseRollback, &refuse); };
    });
    DbLog log;
    EXPECT_ANY_THROW(run(db->transaction([](Tx &tx) -> QCoro::Task<void> {
        co_await tx.execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('outer')"));
        try {
            co_await tx.transaction([](Tx &inner) -> QCoro::Task<void> {
                co_await inner.execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('half')"));
                throw std::runtime_error("inner failed");
            });
        } catch (const std::runtime_error &) {
        }
    })));
    refuse = false;
    EXPECT_FALSE(log.lines().isEmpty());
    EXPECT_EQ(entities(*db), QStringList{});
    run(db->transaction([](Tx &tx) -> QCoro::Task<void> {
        co_await tx.execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('next')"));
    }));
    EXPECT_EQ(entities(*db), QStringList{QStringLiteral("next")});
}

// The same with two savepoints of one caller, the first failing halfway.
TEST_F(TransactionTest, FailedNestedTransactionIssuedBesideAnotherUndoesOnlyItself)
{
    sql(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('taken')"));
    bool firstFailed = false;
    run(db->transaction([&](Tx &tx) -> QCoro::Task<void> {
        auto first = tx.transaction([](Tx &in) -> QCoro::Task<void> {
            co_await in.execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('a1')"));
            co_await in.execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('taken')")); // UNIQUE
        });
        auto second = tx.transaction([](Tx &in) -> QCoro::Task<void> {
            co_await in.execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('b1')"));
            co_await in.execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('b2')"));
        });
        try {
            co_await std::move(first);
        } catch (const SqliteError &) {
            firstFailed = true;
        }
        co_await std::move(second);
    }));
    EXPECT_TRUE(firstFailed);
    EXPECT_EQ(entities(*db), (QStringList{QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("taken")}));
}
