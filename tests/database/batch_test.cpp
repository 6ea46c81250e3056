// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db_fixture.h"

#include <mutex>

namespace {

QDateTime at(qint64 secs) { return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC); }

SqlStatement statement(const QString &sql)
{
    SqlStatement s;
    s.sql = sql;
    return s;
}

// Sorts by entity, so a comparison with a fixed list does not depend on the order of the inserts.
QStringList entities(AppDatabase &db)
{
    const SqlResult r = TestEnv::run(db.execute(QStringLiteral("SELECT \"entity\" FROM \"sync_status\" ORDER BY \"entity\"")));
    QStringList out;
    for (const auto &row : r.rows)
        out << std::get<QString>(row[0]);
    return out;
}

// Each record gets the server id 7, so records differ only by document id, name and the code made
// from the document id ("r-1" gives "C-r-1"). A test that tells rows apart must therefore do so by
// document id.
RemoteCompanion pulledRemote(const QString &documentId, const QString &name)
{
    RemoteCompanion c;
    c.serverId = qint64(7);
    c.serverDocumentId = documentId;
    c.createdAtServer = at(50);
    c.updatedAtServer = at(60);
    c.name = name;
    c.code = QStringLiteral("C-") + documentId;
    c.counter = std::nullopt;
    c.type = QStringLiteral("physical");
    return c;
}

} // namespace

using BatchTest = DbTest;

TEST_F(BatchTest, StatementsRunInOrderAndGiveTheirResults)
{
    std::vector<SqlStatement> statements;
    statements.push_back(statement(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('a')")));
    statements.push_back(statement(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('b')")));
    statements.push_back(statement(QStringLiteral("SELECT count(*) FROM \"sync_status\"")));
    const std::vector<SqlResult> results = run(db->executeBatch(std::move(statements)));
    ASSERT_EQ(results.size(), 3u);
    // The table starts empty, so the two inserts take row ids 1 and 2. Each result keeps the row
    // id of its own statement.
    EXPECT_EQ(results[1].lastInsertRowId, 2);
    // The count sees both inserts only because it runs after them in the same batch.
    EXPECT_EQ(std::get<qint64>(results[2].rows.at(0).at(0)), 2);
}

// A batch is all or nothing, on its own and inside a caller's transaction
// that goes on after its failure.
TEST_F(BatchTest, FailedBatchLeavesNoneOfItsWrites)
{
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "inside a transaction" : "on its own");
        // The first round ends with the row 'later' in the table, so the second has to start by
        // clearing it.
        sql(QStringLiteral("DELETE FROM \"sync_status\""));
        // Makes a fresh vector for each call, because the batch takes its statements over. The
        // third statement repeats 'a' and fails, at a time when two writes have already succeeded
        // and have to be undone.
        auto failing = [] {
            std::vector<SqlStatement> statements;
            statements.push_back(statement(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('a')")));
            statements.push_back(statement(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('b')")));
            statements.push_back(statement(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('a')")));
            return statements;
        };
        if (inTransaction) {
            bool failed = false;
            run(db->transaction([&](Tx &tx) -> QCoro::Task<void> {
                // The error is caught inside the transaction's body, so the body goes on to the
                // next insert and ends normally. If it got out of the body, 'after' would never be
                // written.
                try {
                    auto batch = tx.executeBatch(failing());
                    co_await std::move(batch);
                } catch (const SqliteError &) {
                    failed = true;
                }
                co_await tx.execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('after')"));
            }));
            EXPECT_TRUE(failed);
            // The failed batch took back 'a' and 'b' but not the transaction around it, whose own
            // later insert was committed.
            EXPECT_EQ(entities(*db), QStringList{QStringLiteral("after")});
        } else {
            EXPECT_THROW(run(db->executeBatch(failing())), SqliteError);
            EXPECT_EQ(entities(*db), QStringList{});
            // No transaction is left open: a later transaction commits.
            run(db->transaction([](Tx &tx) -> QCoro::Task<void> {
                co_await tx.execute(QStringLiteral("INSERT INTO \"sync_status\" (\"entity\") VALUES ('later')"));
            }));
            // Counts through a separate handle on the file, which shows committed rows only. Had
            // the failed batch left its transaction open, 'later' would not be visible here.
            RawDb raw(path());
            EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM \"sync_status\"")), 1);
        }
    }
}

TEST_F(BatchTest, InsertAllFromServerStoresWhatInsertFromServerStores)
{
    // The fixture's clock, held still so that the single and the batch inserts stamp their rows
    // with the same local time and can be compared whole.
    now = at(1000);
    ControlBoardEntryCompanion first;
    first.serverId = qint64(11);
    first.serverDocumentId = QStringLiteral("e-1");
    first.createdAtServer = at(10);
    first.updatedAtServer = at(20);
    first.isDeleted = true;
    first.name = QStringLiteral("Gate");
    first.address = QStringLiteral("Via Po 2");
    first.configuration = QStringLiteral("{}");
    // The copy carries other columns than the first record: it leaves out isDeleted and adds
    // firmwareVersion. The batch must not let a value of one record slip into the next.
    ControlBoardEntryCompanion second = first.copyWith([](ControlBoardEntryCompanion &c) {
        c.serverDocumentId = QStringLiteral("e-2");
        c.isDeleted = Value<bool>::absent();
        c.firmwareVersion = QStringLiteral("1.4.0");
    });
    auto &dao = db->controlBoardDao();
    // Both records are stored singly first, as rows 1 and 2, and serve as the pattern for the
    // batch, which then gets ids 3 and 4 in the order of its input.
    const qint64 one = run(dao.insertFromServer(first));
    const qint64 two = run(dao.insertFromServer(second));
    const std::vector<qint64> ids = run(dao.insertAllFromServer({first, second}));
    ASSERT_EQ(ids, (std::vector<qint64>{3, 4}));

    auto row = [&](qint64 id) {
        auto found = run(dao.findOneBy(id, db->controlBoardEntry().id));
        EXPECT_TRUE(found.has_value());
        ControlBoardEntryData data = found.value_or(ControlBoardEntryData{});
        // The id is the one field that must differ between the two ways of storing, so it is
        // zeroed before rows are compared. A row that is not found fails the expectation above and
        // is then compared as a default value.
        data.id = 0;
        return data;
    };
    EXPECT_EQ(row(ids[0]), row(one));
    EXPECT_EQ(row(ids[1]), row(two));
    EXPECT_TRUE(row(one).isDeleted);
    // An absent isDeleted is stored as false, even though the record before it in the same batch
    // carried true.
    EXPECT_FALSE(row(two).isDeleted);
    EXPECT_FALSE(row(one).toExport);
    EXPECT_EQ(row(two).createdAtLocal, at(1000));
}

// Rows whose carried columns change from one record to the next (each run
// of equal columns is one statement, bound row by row), with texts beyond
// ASCII: each batch row equals the row the single insert stores.
TEST_F(BatchTest, InsertAllFromServerStoresMixedColumnsAndTextsLikeSingleInserts)
{
    now = at(1000);
    const QStringList names = {QStringLiteral("Gate"), QStringLiteral("Cancello è"), QStringLiteral("門 \U0001F6AA"),
                               QString(), QStringLiteral("Porta"), QStringLiteral("x\u00A0y")};
    std::vector<ControlBoardEntryCompanion> records;
    // The conditions below give the runs 0, 1, 2-3, 4 and 5. Records 0, 2 and 3 carry a document
    // id, 1 does not, 4 has a firmware version but no document id, and 5 has both and a server id.
    // Only 2 and 3 share a statement, so the loop covers both a change of columns and a second
    // binding of the same ones.
    for (qsizetype i = 0; i < names.size(); ++i) {
        ControlBoardEntryCompanion c;
        c.name = names[i];
        c.address = QStringLiteral("Via Po %1").arg(i);
        if (i % 3 != 1)
            c.serverDocumentId = QStringLiteral("e-%1").arg(i);
        if (i >= 4)
            c.firmwareVersion = QStringLiteral("1.%1").arg(i);
        // An explicit null is not the same as an absent value: the column is carried, and null is
        // bound to it.
        if (i == 5)
            c.serverId = Value<qint64>::null();
        records.push_back(c);
    }
    auto &dao = db->controlBoardDao();
    std::vector<qint64> single;
    for (const ControlBoardEntryCompanion &c : records)
        single.push_back(run(dao.insertFromServer(c)));
    const std::vector<qint64> batch = run(dao.insertAllFromServer(records));
    ASSERT_EQ(batch.size(), records.size());
    auto row = [&](qint64 id) {
        auto found = run(dao.findOneBy(id, db->controlBoardEntry().id));
        EXPECT_TRUE(found.has_value());
        ControlBoardEntryData data = found.value_or(ControlBoardEntryData{});
        data.id = 0;
        return data;
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(names[qsizetype(i)].toStdString());
        // The six single inserts take ids 1 to 6, so batch row i must get 6 + i + 1, which is 7
        // for the first.
        EXPECT_EQ(batch[i], single.back() + qint64(i) + 1);
        const ControlBoardEntryData stored = row(batch[i]);
        EXPECT_EQ(stored, row(single[i]));
        // Compared with the input as well, since a text spoiled in the same way by both inserts
        // would pass the comparison above. For the null name at index 3 an empty text passes too,
        // because Qt holds null and empty strings equal.
        EXPECT_EQ(stored.name, names[qsizetype(i)]);
    }
}

TEST_F(BatchTest, InsertAllFromServerChecksEveryRecordBeforeAnyStatement)
{
    QStringList inserts;
    std::mutex mutex;
    // Replaces the fixture's database with one that reports its statements, and keeps the inserts
    // into the entries' table. The list is shared with this callback, hence the mutex.
    db = makeDb([&](const QString &s) {
        std::lock_guard lock(mutex);
        if (s.startsWith(QStringLiteral("INSERT INTO \"control_board_entry\"")))
            inserts << s;
    });
    ControlBoardEntryCompanion good;
    good.name = QStringLiteral("Gate");
    good.address = QStringLiteral("Via Po 2");
    const ControlBoardEntryCompanion nameless = good.copyWith([](ControlBoardEntryCompanion &c) { c.name = Value<QString>::absent(); });
    // The valid record comes first on purpose: a check made record by record, just before each
    // insert, would already have sent one statement.
    EXPECT_THROW(run(db->controlBoardDao().insertAllFromServer({good, nameless})), InvalidDataException);
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM \"control_board_entry\"")), 0);
    // Taken only after the last database call. The callback locks the same mutex, which is not
    // recursive, so a statement run while it is held here could not get past the callback.
    std::lock_guard lock(mutex);
    EXPECT_TRUE(inserts.isEmpty());
}

// Pulled remotes stored together: updates by document id, inserts, a row
// waiting for upload kept, a repeated document id updating the row just
// inserted.
TEST_F(BatchTest, StoreAllFromServerUpdatesInsertsAndKeepsLocalChanges)
{
    auto &dao = db->remoteDao();
    const qint64 known = run(dao.insertFromServer(pulledRemote(QStringLiteral("r-1"), QStringLiteral("Old"))));
    const qint64 edited = run(dao.insertFromServer(pulledRemote(QStringLiteral("r-2"), QStringLiteral("Mine"))));
    // Marks r-2 as changed locally by plain SQL, which leaves its name and everything else as
    // inserted.
    sql(QStringLiteral("UPDATE \"remote\" SET \"to_export\" = 1 WHERE \"id\" = ?"), sqlParams(edited));

    const auto stored = run(dao.storeAllFromServer({pulledRemote(QStringLiteral("r-1"), QStringLiteral("New")),
                                                    pulledRemote(QStringLiteral("r-2"), QStringLiteral("Theirs")),
                                                    pulledRemote(QStringLiteral("r-3"), QStringLiteral("Fresh")),
                                                    pulledRemote(QStringLiteral("r-3"), QStringLiteral("Fresher"))}));
    using W = StoredFromServer::Write;
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0], (StoredFromServer{known, W::Updated}));
    EXPECT_EQ(stored[1], (StoredFromServer{edited, W::KeptLocalChange}));
    // The id of a new row is not fixed beforehand. It is checked through the next result, which
    // must name the same row.
    EXPECT_EQ(stored[2].write, W::Inserted);
    EXPECT_EQ(stored[3], (StoredFromServer{stored[2].id, W::Updated}));

    auto name = [&](qint64 id) {
        return std::get<QString>(sql(QStringLiteral("SELECT \"name\" FROM \"remote\" WHERE \"id\" = ?"), sqlParams(id)).rows.at(0).at(0));
    };
    EXPECT_EQ(name(known), QStringLiteral("New"));
    EXPECT_EQ(name(edited), QStringLiteral("Mine"));
    EXPECT_EQ(name(stored[2].id), QStringLiteral("Fresher"));
    // Four records on top of two rows give three: r-1 and r-2 were there already, and r-3 came
    // twice.
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM \"remote\"")), 3);
    // As insertFromServer: the backend's times are not stored on insert.
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM \"remote\" WHERE \"updated_at_server\" IS NULL")), 3);
}

TEST_F(BatchTest, StoreAllFromServerFailureStoresNothing)
{
    auto &dao = db->remoteDao();
    const qint64 known = run(dao.insertFromServer(pulledRemote(QStringLiteral("r-1"), QStringLiteral("Old"))));
    // Made after r-1 is stored, and fires only for the name 'bad'. ABORT undoes just the statement
    // that failed, so taking back the records before it is left to storeAllFromServer.
    sql(QStringLiteral("CREATE TRIGGER refuse_bad BEFORE INSERT ON \"remote\" WHEN NEW.\"name\" = 'bad' "
                       "BEGIN SELECT RAISE(ABORT, 'bad remote'); END"));
    // The order matters: one update and one insert have succeeded when the third record is
    // refused, so both kinds of write have to be rolled back.
    EXPECT_THROW(run(dao.storeAllFromServer({pulledRemote(QStringLiteral("r-1"), QStringLiteral("New")),
                                             pulledRemote(QStringLiteral("r-2"), QStringLiteral("Fine")),
                                             pulledRemote(QStringLiteral("r-3"), QStringLiteral("bad"))})),
                 SqliteError);
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM \"remote\"")), 1);
    EXPECT_EQ(std::get<QString>(sql(QStringLiteral("SELECT \"name\" FROM \"remote\" WHERE \"id\" = ?"), sqlParams(known)).rows.at(0).at(0)),
              QStringLiteral("Old"));
}
