// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/daos/control_board_dao.h"
#include "core/database/daos/file_dao.h"
#include "core/database/daos/memory_dao.h"
#include "db_fixture.h"

#include <QSet>

#include <unordered_set>

namespace {

// Builds a one-row result by hand so that the mapping can be tested without a database. Values
// belong to columns by position, so both lists must have the same length and order.
SqlResult resultOf(const QStringList &columns, std::vector<SqlValue> values)
{
    SqlResult r;
    r.setColumns(columns);
    r.rows.push_back(std::move(values));
    return r;
}

// Returns the message of an InvalidDataException, or a null string when nothing was thrown, so a
// comparison with the expected text then fails. Other exception types pass through and fail the
// test.
QString integrityMessage(const std::function<void()> &f)
{
    try {
        f();
    } catch (const InvalidDataException &e) {
        return e.message();
    }
    return {};
}

} // namespace

// Covers the value behaviour of the record types: printing, equality by instant, and a hash that
// agrees with equality.
TEST(Records, TextFormEqualityAndHash)
{
    // The fields are filled in declaration order, and the two empty optionals are expected to
    // print as "null".
    SyncStatusData status{3, QStringLiteral("remotes"), std::nullopt, std::nullopt};
    EXPECT_EQ(status.toString(), QStringLiteral("SyncStatusData(id: 3, entity: remotes, lastSyncServer: null, lastSyncLocal: null)"));

    UserData user;
    user.id = 1;
    // The 123 milliseconds give the ".zzz" part of the printed time something to show.
    user.createdAtLocal = QDateTime::fromMSecsSinceEpoch(1700000000123LL, Qt::UTC);
    user.updatedAtLocal = user.createdAtLocal;
    user.role = Role::technician;
    user.hasCloud = true;
    const QString text = user.toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("UserData(id: 1, serverId: null, serverDocumentId: null, createdAtLocal: ")));
    // Times are printed in local time although this one was set in UTC. The expected text goes
    // through the same conversion, so the check holds in any time zone.
    EXPECT_TRUE(text.contains(QStringLiteral("createdAtLocal: ") + user.createdAtLocal.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))));
    EXPECT_TRUE(text.contains(QStringLiteral("isDeleted: false")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("role: Role.technician, hasCloud: true)")));

    FileData file;
    file.scope = FileScope::firmware;
    EXPECT_TRUE(file.toString().contains(QStringLiteral("scope: FileScope.firmware")));

    UserData same = user;
    // Only the time zone of the value changes. Equality has to go by the instant, and the hash has
    // to follow it, or equal records could end up in different buckets of a hashed container.
    same.createdAtLocal = user.createdAtLocal.toLocalTime(); // same instant, other zone
    EXPECT_EQ(same, user);
    EXPECT_EQ(qHash(same), qHash(user));
    UserData other = user;
    other.updatedAtLocal = user.updatedAtLocal.addSecs(1);
    EXPECT_NE(other, user);
    // Uses the std::hash side as well as qHash. Of the three records, user and same fall together
    // and other differs by one second, so two remain.
    std::unordered_set<UserData> set{user, same, other};
    EXPECT_EQ(set.size(), 2u);
}

// Rows are mapped by column name, with or without a table prefix. What happens to a missing or
// null value depends on whether the field is nullable.
TEST(Records, MapReadsPrefixedKeysAndRejectsBadData)
{
    // memory_type.size style keys for joins, bare keys otherwise.
    const SqlResult joined = resultOf({QStringLiteral("sync_status.id"), QStringLiteral("sync_status.entity"),
                                       QStringLiteral("sync_status.last_sync_server")},
                                      {qint64(4), QStringLiteral("memories"), qint64(1700000000)});
    // The prefix is passed without the dot: "sync_status" and the column "id" together read the
    // key "sync_status.id".
    const SyncStatusData s = SyncStatusTable::map(joined.row(0), QStringLiteral("sync_status"));
    EXPECT_EQ(s.id, 4);
    EXPECT_EQ(s.lastSyncServer, QDateTime::fromSecsSinceEpoch(1700000000));
    EXPECT_FALSE(s.lastSyncLocal.has_value()) << "a missing key in a nullable field is null";

    // The entity column is left out altogether. The field is not nullable, so mapping throws
    // instead of filling in an empty text.
    const SqlResult missing = resultOf({QStringLiteral("id")}, {qint64(1)});
    EXPECT_THROW(SyncStatusTable::map(missing.row(0)), DataMappingError);
    // Here the column exists but holds null, which must fail in the same way as a missing one.
    const SqlResult nullEntity = resultOf({QStringLiteral("id"), QStringLiteral("entity")}, {qint64(1), SqlValue{}});
    EXPECT_THROW(SyncStatusTable::map(nullEntity.row(0)), DataMappingError);

    // An outer join without a partner gives a row of nulls like this. mapIfPresent turns it into
    // an empty optional, where a mandatory field would otherwise make the mapping throw.
    const SqlResult relation = resultOf({QStringLiteral("memory_remote_relation.memory"), QStringLiteral("memory_remote_relation.remote")},
                                        {SqlValue{}, SqlValue{}});
    EXPECT_FALSE(MemoryRemoteRelationTable::mapIfPresent(relation.row(0), QStringLiteral("memory_remote_relation")));

    // Booleans: 0 is false, any other number true.
    const QStringList columns = {QStringLiteral("id"), QStringLiteral("created_at_local"), QStringLiteral("updated_at_local"),
                                 QStringLiteral("is_deleted"), QStringLiteral("to_export"), QStringLiteral("size"), QStringLiteral("type")};
    // Matched by position, is_deleted gets 2 and to_export gets 0. The 2 shows that a boolean is
    // not read by comparing with 1.
    const SqlResult flags = resultOf(columns, {qint64(1), qint64(0), qint64(0), qint64(2), qint64(0), qint64(8), QStringLiteral("t")});
    const MemoryTypeData type = MemoryTypeTable::map(flags.row(0));
    EXPECT_TRUE(type.isDeleted);
    EXPECT_FALSE(type.toExport);
}

using RecordsDbTest = DbTest;

// Checks the stored form of roles and times by mixing writes through the data access object with
// values set in plain SQL.
TEST_F(RecordsDbTest, StoredValuesReadBackInTheirEncodings)
{
    const qint64 user = run(db->userDao().insertFromServer(UserCompanion{
        .firstname = QStringLiteral("A"), .lastname = QStringLiteral("B"), .email = QStringLiteral("a@b.c"), .role = Role::technician}));
    // The time is written as a bare number of seconds, so the read below proves the unit and does
    // not merely undo the program's own encoding.
    sql(QStringLiteral("UPDATE \"user\" SET \"created_at_server\" = ? WHERE \"id\" = ?"),
        sqlParams(qint64(1700000000), user));
    const auto row = run(db->userDao().findOneBy(user, db->user().id));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->role, Role::technician);
    EXPECT_EQ(row->username, QStringLiteral("a@b.c"));
    EXPECT_EQ(row->createdAtServer, QDateTime::fromSecsSinceEpoch(1700000000));
    EXPECT_FALSE(row->serverId.has_value());
    // This can only match while the fixture's clock stands on a whole second, since fractions are
    // not stored.
    EXPECT_EQ(row->createdAtLocal, now);

    // The database accepts this text, so the error appears only when the row is read. It is
    // std::invalid_argument from turning the text into a Role, not a DataMappingError.
    sql(QStringLiteral("UPDATE \"user\" SET \"role\" = 'owner' WHERE \"id\" = ?"), sqlParams(user));
    EXPECT_THROW(run(db->userDao().findOneBy(user, db->user().id)), std::invalid_argument);
}

TEST_F(RecordsDbTest, DateTimesAreStoredInWholeSeconds)
{
    // The 999 milliseconds tell cutting off from rounding: 1700000000.999 must be stored as
    // 1700000000, whereas rounding would give 1700000001.
    now = QDateTime::fromMSecsSinceEpoch(1700000000999LL, Qt::UTC);
    const qint64 id = run(db->fileDao().insert(QStringLiteral("a.hex")));
    EXPECT_EQ(integer(QStringLiteral("SELECT \"created_at_local\" FROM \"file\" WHERE \"id\" = ?"), sqlParams(id)), 1700000000);
    const auto file = run(db->fileDao().findOneBy(id, db->file().id));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->createdAtLocal, QDateTime::fromSecsSinceEpoch(1700000000));
}

// A companion field has three states: absent, present with a value, and present with null. Only
// present fields become columns.
TEST(Companions, ToColumnsCopyWithAndTextForm)
{
    // Three fields are set, so three columns come out, in declaration order: id, updated_at_local,
    // to_export. The time becomes 100 seconds and true becomes 1.
    ControlBoardEntryCompanion c{.id = 5, .updatedAtLocal = QDateTime::fromSecsSinceEpoch(100), .toExport = true};
    const ColumnValues columns = c.toColumns();
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].first, QStringLiteral("id"));
    EXPECT_EQ(columns[1].first, QStringLiteral("updated_at_local"));
    EXPECT_EQ(columns[1].second, SqlValue(qint64(100)));
    EXPECT_EQ(columns[2].second, SqlValue(qint64(1)));

    // Assigning nullopt makes the field present and null, which is not the same as leaving it out.
    // One column with a null value comes out, so an update could clear the address.
    MemoryCompanion m{.address = std::nullopt};
    ASSERT_EQ(m.toColumns().size(), 1u);
    EXPECT_TRUE(isSqlNull(m.toColumns()[0].second));

    // The change is given as a function so that a field can be made absent as well as set. Here
    // the id is withdrawn, the name is added and toExport carries over.
    const auto copy = c.copyWith([](ControlBoardEntryCompanion &x) {
        x.id = Value<qint64>::absent();
        x.name = QStringLiteral("n");
    });
    EXPECT_FALSE(copy.id.present());
    EXPECT_EQ(copy.name.value(), QStringLiteral("n"));
    EXPECT_TRUE(copy.toExport.present());

    // The two required ids are plain arguments. The row id stays absent and is printed as such,
    // unlike the ids wrapped in Value(...).
    const auto link = ControlBoardEntryUserRelationCompanion::insert(2, 3);
    EXPECT_EQ(link.toString(), QStringLiteral("ControlBoardEntryUserRelationCompanion(controlBoardEntry: Value(2), "
                                              "user: Value(3), rowid: Value.absent())"));
}

TEST(Companions, IntegrityCheckMessages)
{
    ControlBoardEntryTable table;
    const ControlBoardEntryCompanion empty;
    // The second argument says that the record is meant for an insert, where required columns must
    // be present. Failures come in column order, name before address.
    const auto failures = table.validateIntegrity(empty, true);
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures[0], (IntegrityFailure{QStringLiteral("name"), QStringLiteral("This value was required, but isn't present")}));
    EXPECT_EQ(failures[1].field, QStringLiteral("address"));
    EXPECT_TRUE(table.validateIntegrity(empty, false).isEmpty()) << "updates need nothing";

    // A present null is refused even with the insert flag off, because it would be written. The
    // address is valid and adds no line to the message.
    ControlBoardEntryCompanion nullName{.name = std::nullopt, .address = QStringLiteral("x")};
    const QString message = integrityMessage([&] { table.checkIntegrity(nullName, false); });
    EXPECT_EQ(message, QStringLiteral("Sorry, ") + nullName.toString() + QStringLiteral(" cannot be used for that because: \n• name: This column is not nullable and doesn't have a default value. Null fields thus can't be inserted.\n"));

    // role and scope are left to the engine.
    UserTable users;
    // Passes without a role although this is checked as an insert. A caller therefore gets a
    // database error for a missing role, not an InvalidDataException.
    const auto userFailures = users.validateIntegrity(UserCompanion{.username = QStringLiteral("u"), .firstname = QStringLiteral("f"),
                                                                    .lastname = QStringLiteral("l"), .email = QStringLiteral("e")},
                                                      true);
    EXPECT_TRUE(userFailures.isEmpty());
}

// A refused record must be stopped before any SQL is sent. A counting hook on the statement text
// proves that, which the exception alone would not.
TEST_F(RecordsDbTest, RefusedWritesIssueNoStatement)
{
    sql(QStringLiteral("SELECT 1"));
    db.reset();
    // Atomic because the hook may be called from a thread other than the one running the test.
    std::atomic<int> writes = 0;
    db = makeDb([&](const QString &s) {
        // Writes to sync_status are not the ones under test, so they are left out of the count.
        if ((s.startsWith(QStringLiteral("INSERT")) || s.startsWith(QStringLiteral("UPDATE")))
            && !s.contains(QStringLiteral("sync_status")))
            ++writes;
    });
    // The address is missing, so the integrity check throws before an INSERT is built and run.
    EXPECT_THROW(run(db->controlBoardDao().insertFromServer(ControlBoardEntryCompanion{.name = QStringLiteral("n")})),
                 InvalidDataException);
    // The companion has a memory type but nothing that designates a row, so no UPDATE may go out.
    EXPECT_THROW(run(db->memoryDao().updateFromServer(MemoryCompanion{.memoryType = 2})), DaoError);
    // Shows that the database still takes statements after the refusals. A SELECT does not change
    // the count.
    sql(QStringLiteral("SELECT 1"));
    EXPECT_EQ(writes, 0);
}

// The one copy of what an insert from the backend writes.
TEST(Records, FromServerCopiesTheCarriedFieldsAndMarksTheRowAsReceived)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    MemoryCompanion record;
    // This id belongs to the sender's record and must not reach the new row, where it could
    // collide with a local one.
    record.id = qint64(99);
    record.serverId = qint64(5);
    record.serverDocumentId = QStringLiteral("m-1");
    record.updatedAtServer = now.addDays(-1);
    // The old local time and the export mark below are values that a received row must not keep.
    // They are expected to become now and false.
    record.createdAtLocal = now.addDays(-9);
    record.toExport = true;
    record.name = QStringLiteral("Gate");
    // A present null has to stay present and null. The memory type, which is never set here, has
    // to stay absent instead.
    record.address = Value<QString>::null();
    record.isBlocked = true;

    const MemoryCompanion values = MemoryCompanion::fromServer(record, now);
    EXPECT_FALSE(values.id.present()) << "the row gets its own id";
    EXPECT_EQ(values.serverId, record.serverId);
    EXPECT_EQ(values.serverDocumentId, record.serverDocumentId);
    EXPECT_EQ(values.updatedAtServer, record.updatedAtServer);
    EXPECT_FALSE(values.createdAtServer.present());
    EXPECT_EQ(values.createdAtLocal, Value<QDateTime>(now));
    EXPECT_EQ(values.updatedAtLocal, Value<QDateTime>(now));
    // The record says nothing about deletion at this point, so the row starts as not deleted. The
    // last check shows that a given true is kept.
    EXPECT_EQ(values.isDeleted, Value<bool>(false));
    EXPECT_EQ(values.toExport, Value<bool>(false));
    EXPECT_EQ(values.name, record.name);
    EXPECT_TRUE(values.address.isNull());
    EXPECT_EQ(values.isBlocked, Value<bool>(true));
    EXPECT_FALSE(values.memoryType.present());

    record.isDeleted = true;
    EXPECT_EQ(MemoryCompanion::fromServer(record, now).isDeleted, Value<bool>(true));
}
