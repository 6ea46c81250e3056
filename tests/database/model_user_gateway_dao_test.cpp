// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db_fixture.h"

namespace {
// Builds whole-second UTC instants, so a value written to the database and read back compares
// equal, and small numbers such as at(100) and at(200) show the order of writes.
QDateTime at(qint64 secs) { return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC); }
} // namespace

// Adds one user factory to the database fixture. The tests write through the data access objects,
// then check the outcome by reading rows back or by counting them in plain SQL, so an assertion
// does not rest on the returned id alone.
class BackendDaoTest : public DbTest {
protected:
    // Returns the local id of the new row. Only the email varies, and the document id is built
    // from it: "a@x" gives "doc-a@x". Two users with different emails therefore differ in both
    // columns, while calling it twice with one email throws.
    qint64 addUser(const QString &email)
    {
        return run(db->userDao().insertFromServer(UserCompanion{.serverId = 9, .serverDocumentId = QStringLiteral("doc-") + email,
                                                                .firstname = QStringLiteral("F"), .lastname = QStringLiteral("L"),
                                                                .email = email, .role = Role::technician, .hasCloud = true}));
    }
};

// A model update finds its row by the external code, not by the id or document id that the
// companion also carries. Two rows are set up so that a lookup by the wrong key would hit b
// instead of a.
TEST_F(BackendDaoTest, ModelUpdateGoesByExternalCode)
{
    auto &dao = db->controlBoardModelDao();
    // With no rows there is no date, so the result is an empty optional rather than an epoch
    // value.
    EXPECT_FALSE(run(dao.getLastSyncDate()));
    // The fixture's clock supplies the local times. It has to be set before the write it should
    // date.
    now = at(100);
    // The server time is passed on purpose, so the check further down can show that it is dropped.
    const qint64 a = run(dao.insertFromServer(ControlBoardModelCompanion{.serverId = 1, .serverDocumentId = QStringLiteral("da"),
                                                                         .createdAtServer = at(5), .externalCode = QStringLiteral("A"),
                                                                         .settings = QStringLiteral("{}"), .name = QStringLiteral("a")}));
    now = at(200);
    // The second insert at 200 makes that the newest local time, which the sync date check below
    // relies on.
    const qint64 b = run(dao.insertFromServer(ControlBoardModelCompanion{.serverDocumentId = QStringLiteral("db"), .externalCode = QStringLiteral("B"),
                                                                         .settings = QStringLiteral("{}"), .name = QStringLiteral("b")}));
    auto row = run(dao.findOneBy(QStringLiteral("da"), db->controlBoardModel().serverDocumentId));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->createdAtServer.has_value()) << "server times are not kept for models";
    // The code "A" is already taken. The engine refuses the second row, so the error is
    // SqliteError and not one raised by the data access object.
    EXPECT_THROW(run(dao.insertFromServer(ControlBoardModelCompanion{.externalCode = QStringLiteral("A"), .settings = QStringLiteral("{}"),
                                                                     .name = QStringLiteral("dup")})),
                 SqliteError);

    // Soft-deletes row a so the update has something to bring back. The companion below does not
    // set isDeleted, yet the row is expected to be live afterwards.
    sql(QStringLiteral("UPDATE \"control_board_model\" SET \"is_deleted\" = 1 WHERE \"id\" = ?"), sqlParams(a));
    // The clock moves past both inserts. If the update touched the sync date, the check would see
    // 300 instead of 200.
    now = at(300);
    // The document id of another row does not matter: the code designates the row.
    EXPECT_EQ(run(dao.updateFromServer(ControlBoardModelCompanion{.id = b, .serverDocumentId = QStringLiteral("db"),
                                                                  .externalCode = QStringLiteral("A"), .settings = QStringLiteral("{\"x\":1}"),
                                                                  .name = QStringLiteral("a2")})),
              a);
    row = run(dao.findOneBy(QStringLiteral("A"), db->controlBoardModel().externalCode));
    EXPECT_EQ(row->settings, QStringLiteral("{\"x\":1}"));
    EXPECT_FALSE(row->isDeleted);
    // The companion carried "db", so this shows that the document id is neither used to find the
    // row nor written to it.
    EXPECT_EQ(row->serverDocumentId, QStringLiteral("da"));
    EXPECT_EQ(run(dao.getLastSyncDate()), at(200)) << "updates from the backend do not move it";

    // A code without a row is an error for the caller, not a silent insert or an update of zero
    // rows.
    EXPECT_THROW(run(dao.updateFromServer(ControlBoardModelCompanion{.externalCode = QStringLiteral("none"), .name = QStringLiteral("x")})),
                 DaoError);
    // The server sync date is kept apart from the local one: it holds the value stored here,
    // whatever the rows' times are.
    run(dao.updateServerSyncDate(at(400)));
    EXPECT_EQ(run(dao.getServerSyncDate()), at(400));
}

// Users are matched by email on update, and fields the companion leaves absent keep their stored
// value.
TEST_F(BackendDaoTest, UserWritesFromTheBackend)
{
    auto &dao = db->userDao();
    const qint64 id = addUser(QStringLiteral("a@x"));
    auto row = run(dao.findOneBy(QStringLiteral("a@x"), db->user().email));
    ASSERT_TRUE(row);
    // addUser passes no username, so the insert takes the email for it.
    EXPECT_EQ(row->username, QStringLiteral("a@x"));
    EXPECT_FALSE(row->serverId.has_value()) << "the backend's numeric id is not kept for users";
    EXPECT_TRUE(row->hasCloud);
    // The repeated email brings the same username and document id with it, so this proves the
    // refusal but not which column is the unique one.
    EXPECT_THROW(addUser(QStringLiteral("a@x")), SqliteError);
    // The missing role passes the check made before the statement and is only caught by the
    // database, hence SqliteError rather than InvalidDataException.
    EXPECT_THROW(run(dao.insertFromServer(UserCompanion{.firstname = QStringLiteral("F"), .lastname = QStringLiteral("L"),
                                                        .email = QStringLiteral("norole@x")})),
                 SqliteError)
        << "role is refused by the engine";

    // No id is given: the row is found through "a@x" and its local id comes back.
    EXPECT_EQ(run(dao.updateFromServer(UserCompanion{.updatedAtServer = at(9), .firstname = QStringLiteral("G"),
                                                     .email = QStringLiteral("a@x"), .role = Role::administrator})),
              id);
    row = run(dao.findOneBy(id, db->user().id));
    EXPECT_EQ(row->firstname, QStringLiteral("G"));
    // The last name was absent from the update, so it stays "L" while the first name changes from
    // "F" to "G".
    EXPECT_EQ(row->lastname, QStringLiteral("L"));
    EXPECT_EQ(row->role, Role::administrator);
    // No user has this email, so the update has no target and throws instead of creating one.
    EXPECT_THROW(run(dao.updateFromServer(UserCompanion{.firstname = QStringLiteral("G"), .email = QStringLiteral("b@x")})), DaoError);
}

// Two users get similar data around one shared remote. After the first is deleted, each count
// shows whether the delete went too far or left something behind.
TEST_F(BackendDaoTest, DeletingAUserTakesItsMemoriesAndEntriesOnly)
{
    const qint64 user = addUser(QStringLiteral("a@x"));
    const qint64 other = addUser(QStringLiteral("b@x"));
    const qint64 type = run(db->memoryTypeDao().insertFromServer(MemoryTypeCompanion{.size = 64, .type = QStringLiteral("t")}));
    const qint64 model = run(db->controlBoardModelDao().insertFromServer(
        ControlBoardModelCompanion{.externalCode = QStringLiteral("A"), .settings = QStringLiteral("{}"), .name = QStringLiteral("a")}));
    auto &memories = db->memoryDao();
    auto &entries = db->controlBoardDao();
    const qint64 mine = run(memories.insert(QStringLiteral("m"), std::nullopt, type, user, false));
    // This memory is soft-deleted before its user goes. It must be removed as well, otherwise the
    // memory count below would be 2 instead of 1.
    const qint64 mineDeleted = run(memories.insert(QStringLiteral("m2"), std::nullopt, type, user, false));
    sql(QStringLiteral("UPDATE \"memory\" SET \"is_deleted\" = 1 WHERE \"id\" = ?"), sqlParams(mineDeleted));
    const qint64 theirs = run(memories.insert(QStringLiteral("t"), std::nullopt, type, other, false));
    // Both memories link to this one remote, so the delete has to take the link of one memory and
    // leave the remote itself.
    const qint64 remote = run(db->remoteDao().insert(QStringLiteral("r"), QStringLiteral("C"), std::nullopt, QStringLiteral("physical")));
    run(memories.insertRemotes(mine, {remote}));
    run(memories.insertRemotes(theirs, {remote}));
    auto &buttons = db->remoteButtonDao();
    // Gives each memory its own button on the shared remote. Deleting by remote alone would remove
    // both buttons.
    for (const qint64 memory : {mine, theirs}) {
        const qint64 button = run(buttons.insert(1, 1));
        run(buttons.insertRelationships(button, remote, memory));
    }
    run(buttons.insert(2, 2)); // belongs to no memory
    // This entry has a user link and a model link, and both must go with it. The other user's
    // entry has no model link, which is why that relation table ends up empty.
    const qint64 entry = run(entries.insert(QStringLiteral("e"), QStringLiteral("a"), {}, {}));
    run(entries.insertOrReplaceUser(entry, user));
    run(entries.insertOrReplaceModel(entry, model));
    const qint64 theirEntry = run(entries.insert(QStringLiteral("f"), QStringLiteral("a"), {}, {}));
    run(entries.insertOrReplaceUser(theirEntry, other));

    run(db->userDao().deleteOne(user));

    // A table name cannot be bound as an SQL parameter, so it is put into the text. The names
    // passed in are the fixed ones listed below.
    const auto count = [&](const char *table) { return integer(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QLatin1String(table))); };
    EXPECT_EQ(count("user"), 1);
    EXPECT_EQ(count("memory"), 1);
    EXPECT_EQ(count("memory_remote_relation"), 1);
    // Three buttons existed. The one of the deleted user's memory is gone, leaving the other
    // user's and the one without a memory.
    EXPECT_EQ(count("remote_button"), 2);
    EXPECT_EQ(count("remote"), 1);
    EXPECT_EQ(count("control_board_entry"), 1);
    EXPECT_EQ(count("control_board_entry_user_relation"), 1);
    EXPECT_EQ(count("control_board_entry_model_relation"), 0);
    // The model outlives the entry that pointed at it.
    EXPECT_EQ(count("control_board_model"), 1);
    // The surviving memory still carries its export mark, so the delete did not alter the other
    // user's row on the way.
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM \"memory\" WHERE \"to_export\" = 1 AND \"user\" = ?"), sqlParams(other)), 1);

    // A user without rows: only the user goes.
    run(db->userDao().deleteOne(other + 100));
    // No user has the id other + 100. The call is expected to pass quietly and leave the remaining
    // user in place.
    EXPECT_EQ(count("user"), 1);
}

// Forces a failure in the middle of the delete and checks that both the user and the link row are
// still there.
TEST_F(BackendDaoTest, DeletingAUserIsAllOrNothing)
{
    const qint64 user = addUser(QStringLiteral("a@x"));
    const qint64 entry = run(db->controlBoardDao().insert(QStringLiteral("e"), QStringLiteral("a"), {}, {}));
    run(db->controlBoardDao().insertOrReplaceUser(entry, user));
    // RAISE(ABORT) undoes only the statement that fired the trigger and leaves an open transaction
    // open. Rows removed by earlier statements come back only if the whole delete is rolled back,
    // which is what the counts below test.
    sql(QStringLiteral("CREATE TRIGGER \"boom\" BEFORE DELETE ON \"control_board_entry\" BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    EXPECT_THROW(run(db->userDao().deleteOne(user)), SqliteError);
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM \"control_board_entry_user_relation\"")), 1);
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM \"user\"")), 1);
}

// A gateway is inserted with its gateway id but updated through its local id. The insert leaves
// out the model even when one is given.
TEST_F(BackendDaoTest, GatewayWrites)
{
    auto &dao = db->gatewayDao();
    const qint64 id = run(dao.insertFromServer(GatewaysCompanion{.serverId = 3, .serverDocumentId = QStringLiteral("g"), .updatedAtServer = at(1),
                                                                 .gatewayId = QStringLiteral("GW"), .controlBoardModel = 5}));
    auto row = run(dao.findOneBy(QStringLiteral("GW"), db->gateways().gatewayId));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->controlBoardModel.has_value()) << "the model comes with the first update";
    EXPECT_EQ(row->serverId, 3);
    // Needs no WHERE because the test has inserted a single gateway. The update below is expected
    // to clear the mark again.
    sql(QStringLiteral("UPDATE \"gateways\" SET \"is_deleted\" = 1"));
    EXPECT_EQ(run(dao.updateFromServer(GatewaysCompanion{.id = id, .updatedAtServer = at(2), .controlBoardModel = 5})), id);
    row = run(dao.findOneBy(id, db->gateways().id));
    EXPECT_EQ(row->controlBoardModel, 5);
    EXPECT_FALSE(row->isDeleted);
    EXPECT_EQ(row->updatedAtServer, at(2));
    // Without an id nothing designates a row, so the update throws instead of touching every
    // gateway.
    EXPECT_THROW(run(dao.updateFromServer(GatewaysCompanion{.controlBoardModel = 5})), DaoError);
    // The gateway id "GW" is already taken, and the engine refuses a second row with it.
    EXPECT_THROW(run(dao.insertFromServer(GatewaysCompanion{.gatewayId = QStringLiteral("GW")})), SqliteError);
}
