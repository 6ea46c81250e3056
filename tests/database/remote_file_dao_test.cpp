// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db_fixture.h"

namespace {
// The unnamed namespace gives this helper internal linkage, so a function of the same name in
// another test file does not clash with it at link time.
QDateTime at(qint64 secs) { return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC); }
} // namespace

// Keeps the two data access objects at hand and adds a helper for linked buttons. Memories are
// plain numbers here, such as 1 or 10: the tests create no memory rows, because the queries are
// checked through the ids stored in the buttons and links.
class RemoteDaoTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base has to run first because it provides db. The pointers below are borrowed from
        // it, so a test that replaced db would have to fetch them again.
        DbTest::SetUp();
        remotes = &db->remoteDao();
        buttons = &db->remoteButtonDao();
    }
    // Makes a button in two steps, first the bare row and then its links, and returns its id. Each
    // call adds a new row, even for the same remote and memory.
    qint64 button(qint64 remote, qint64 memory)
    {
        const qint64 id = run(buttons->insert(1, 2));
        run(buttons->insertRelationships(id, remote, memory));
        return id;
    }
    RemoteDao *remotes = nullptr;
    RemoteButtonDao *buttons = nullptr;
};

// The queries return one row for each pair of remote and button, so the number of rows counts
// buttons, with a single row for a remote that has none.
TEST_F(RemoteDaoTest, FindOneAndByCodeIncludeButtonsOfEveryMemory)
{
    const qint64 r = run(remotes->insert(QStringLiteral("r"), QStringLiteral("C"), QStringLiteral("12"), QStringLiteral("physical")));
    // Shares the code "C" with the first remote but gets no buttons, so a search by code has to
    // return both remotes.
    const qint64 twin = run(remotes->insert(QStringLiteral("t"), QStringLiteral("C"), std::nullopt, QStringLiteral("virtual")));
    const qint64 bare = run(remotes->insert(QStringLiteral("b"), QStringLiteral("D"), std::nullopt, QStringLiteral("virtual")));
    button(r, 1);
    button(r, 1);
    button(r, 2);
    // Two buttons in memory 1 and one in memory 2 give three rows: the lookup does not narrow by
    // memory.
    EXPECT_EQ(run(remotes->findOne(r)).size(), 3u);
    const auto lonely = run(remotes->findOne(bare));
    // A remote without buttons must still be found, as one row whose button part is empty.
    ASSERT_EQ(lonely.size(), 1u);
    EXPECT_FALSE(lonely.front().button.has_value());
    EXPECT_EQ(lonely.front().remote.type, QStringLiteral("virtual"));
    // Three rows for the first remote plus one for its twin without buttons.
    EXPECT_EQ(run(remotes->findOneByCode(QStringLiteral("C"))).size(), 4u);

    // After the soft delete, a lookup by id or by code must return no rows, not even the one
    // without a button.
    sql(QStringLiteral("UPDATE \"remote\" SET \"is_deleted\" = 1 WHERE \"id\" IN (?, ?)"), sqlParams(twin, bare));
    EXPECT_TRUE(run(remotes->findOne(bare)).empty());
    EXPECT_TRUE(run(remotes->findOneByCode(QStringLiteral("D"))).empty());
}

// The answer depends on the link table, the exact code and the remote's deleted mark. Each check
// changes one of these.
TEST_F(RemoteDaoTest, ExistsInMemory)
{
    const qint64 linked = run(remotes->insert(QStringLiteral("r"), QStringLiteral("C"), std::nullopt, QStringLiteral("physical")));
    const qint64 elsewhere = run(remotes->insert(QStringLiteral("s"), QStringLiteral("E"), std::nullopt, QStringLiteral("physical")));
    // Without column names the values follow the table's order, memory first and then remote. This
    // links the first remote to memory 1 and the second to memory 2.
    sql(QStringLiteral("INSERT INTO \"memory_remote_relation\" VALUES (1, ?), (2, ?)"), sqlParams(linked, elsewhere));
    EXPECT_TRUE(run(remotes->existsInMemory(QStringLiteral("C"), 1))) << "even without buttons";
    // The remote "E" exists, but its link is to memory 2.
    EXPECT_FALSE(run(remotes->existsInMemory(QStringLiteral("E"), 1)));
    // Codes are compared with regard to case, so "c" does not find "C".
    EXPECT_FALSE(run(remotes->existsInMemory(QStringLiteral("c"), 1)));
    // The link row stays in place, so the next check shows that the deleted mark alone is enough
    // to hide the remote.
    sql(QStringLiteral("UPDATE \"remote\" SET \"is_deleted\" = 1 WHERE \"id\" = ?"), sqlParams(linked));
    EXPECT_FALSE(run(remotes->existsInMemory(QStringLiteral("C"), 1)));
}

// Local writes mark the row for export and move the sync date. Writes from the server leave it
// unmarked and keep the stored code.
TEST_F(RemoteDaoTest, LocalAndServerWrites)
{
    now = at(100);
    const qint64 id = run(remotes->insert(QStringLiteral("r"), QStringLiteral("C"), QStringLiteral("7"), QStringLiteral("physical")));
    now = at(200);
    // A local update replaces all the values it is given, so nullopt here erases the counter "7"
    // instead of leaving it alone.
    run(remotes->updateLocal(id, QStringLiteral("s"), QStringLiteral("D"), std::nullopt, QStringLiteral("virtual")));
    auto row = run(remotes->findOneBy(id, db->remote().id));
    EXPECT_FALSE(row->counter.has_value()) << "a missing counter clears it";
    EXPECT_EQ(row->code, QStringLiteral("D"));
    EXPECT_TRUE(row->toExport);
    // The newest local write counts: the update at 200, not the insert at 100.
    EXPECT_EQ(run(remotes->getLastSyncDate()), at(200));

    const qint64 pulled = run(remotes->insertFromServer(RemoteCompanion{.serverId = 2, .serverDocumentId = QStringLiteral("d"),
                                                                        .createdAtServer = at(1), .name = QStringLiteral("p"),
                                                                        .code = QStringLiteral("P"), .counter = QStringLiteral("3"), .type = QStringLiteral("physical")}));
    row = run(remotes->findOneBy(QStringLiteral("d"), db->remote().serverDocumentId));
    EXPECT_FALSE(row->createdAtServer.has_value());
    // A row that has just come from the server has nothing to send back.
    EXPECT_FALSE(row->toExport);
    EXPECT_EQ(run(remotes->updateFromServer(RemoteCompanion{.id = pulled, .name = QStringLiteral("q"), .code = QStringLiteral("Q")})), pulled);
    row = run(remotes->findOneBy(pulled, db->remote().id));
    EXPECT_EQ(row->name, QStringLiteral("q"));
    // The update carried "Q", yet the code from the insert stays while the name changes.
    EXPECT_EQ(row->code, QStringLiteral("P"));
}

// Follows buttons through linking, deletion by remote and memory, and insertion from the server.
TEST_F(RemoteDaoTest, Buttons)
{
    const qint64 a = button(1, 10);
    button(1, 10);
    const qint64 other = button(1, 11);
    auto row = run(buttons->findOneBy(a, db->remoteButton().id));
    EXPECT_TRUE(row->toExport) << "insertRelationships keeps the mark";
    EXPECT_EQ(row->remote, 1);
    EXPECT_EQ(row->memory, 10);

    // Removes both buttons of remote 1 in memory 10. The one in memory 11 belongs to the same
    // remote and must stay, so the delete has to test both ids.
    run(buttons->deleteAllByRemoteAndMemory(1, 10));
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM \"remote_button\"")), 1);
    EXPECT_TRUE(run(buttons->findOneBy(other, db->remoteButton().id)));

    const qint64 pulled = run(buttons->insertFromServer(RemoteButtonCompanion{.serverDocumentId = QStringLiteral("b"), .order = 3, .channel = 4,
                                                                              .remote = 1, .memory = 12}));
    row = run(buttons->findOneBy(pulled, db->remoteButton().id));
    EXPECT_EQ(row->order, 3);
    EXPECT_FALSE(row->toExport);
    // Without insertRelationships a button has neither a remote nor a memory, and both read back
    // as empty.
    const qint64 loose = run(buttons->insert(5, 5));
    row = run(buttons->findOneBy(loose, db->remoteButton().id));
    EXPECT_FALSE(row->remote.has_value());
    EXPECT_FALSE(row->memory.has_value());
}

using FileDaoTest = DbTest;

// The path filter is a plain text prefix in which SQL wildcards have no special meaning. Results
// come newest first and leave out soft-deleted files.
TEST_F(FileDaoTest, ListsByFolderPrefixNewestFirst)
{
    auto &dao = db->fileDao();
    // "aXb.hex" would match a search for "a_b" if the underscore were a wildcard, and "a/bc/d.hex"
    // begins with "a/b" without lying in a folder of that name.
    QStringList paths = {QStringLiteral("a/b.hex"), QStringLiteral("a/bc/d.hex"), QStringLiteral("aXb.hex"), QStringLiteral("z.hex"),
                         QStringLiteral("a_b.hex")};
    qint64 secs = 100;
    std::vector<qint64> ids;
    for (const QString &p : paths) {
        // Each file gets its own second, from 100 to 104. Equal times would leave the expected
        // order undefined.
        now = at(secs++);
        ids.push_back(run(dao.insert(p)));
    }
    const auto listed = [&](const QVariantMap &filters) {
        QStringList out;
        for (const FileData &f : run(dao.findAll(filters)))
            out << f.path;
        return out;
    };
    // Both paths begin with "a/b". The one inserted at 101 comes before the one inserted at 100.
    EXPECT_EQ(listed({{QStringLiteral("path"), QStringLiteral("a/b")}}), (QStringList{QStringLiteral("a/bc/d.hex"), QStringLiteral("a/b.hex")}));
    EXPECT_EQ(listed({{QStringLiteral("path"), QStringLiteral("a_b")}}), QStringList{QStringLiteral("a_b.hex")}) << "_ is no wildcard";
    // Taken as a wildcard this would list all five files. As plain text no path begins with it.
    EXPECT_EQ(listed({{QStringLiteral("path"), QStringLiteral("%")}}), QStringList{});
    // A null path means no path filter, so all five files of the firmware scope come back.
    EXPECT_EQ(listed({{QStringLiteral("path"), QVariant()}, {QStringLiteral("scope"), QStringLiteral("firmware")}}).size(), 5);
    EXPECT_EQ(listed({{QStringLiteral("scope"), QStringLiteral("none")}}), QStringList{});

    // The result counts the rows matched, not the rows changed. Marking the same file again gives
    // 1 once more, and only an unknown id gives 0.
    EXPECT_EQ(run(dao.markAsDeleted(ids[1])), 1);
    EXPECT_EQ(run(dao.markAsDeleted(ids[1])), 1);
    EXPECT_EQ(run(dao.markAsDeleted(999)), 0);
    // Two paths begin with "a/", but "a/bc/d.hex" has just been marked as deleted.
    EXPECT_EQ(listed({{QStringLiteral("path"), QStringLiteral("a/")}}), QStringList{QStringLiteral("a/b.hex")});
    EXPECT_FALSE(run(dao.findOneBy(ids[1], db->file().id)).has_value()) << "soft-deleted files are not found";
    const auto kept = run(dao.findOneBy(ids[0], db->file().id));
    ASSERT_TRUE(kept);
    // insert takes only a path. The firmware scope and the cleared export mark are what it fills
    // in itself.
    EXPECT_EQ(kept->scope, FileScope::firmware);
    EXPECT_FALSE(kept->toExport);
}

TEST_F(FileDaoTest, FindOneMatchesThePathExactly)
{
    auto &dao = db->fileDao();
    // These two rows are decoys: the first would match "fw_1.hex" if the underscore were a
    // wildcard, the second would match "v1/fw.hex" if a prefix were enough.
    run(dao.insert(QStringLiteral("fwX1.hex")));
    run(dao.insert(QStringLiteral("v1/fw.hex.bak")));
    EXPECT_FALSE(run(dao.findOne(QStringLiteral("fw_1.hex"))).has_value());
    EXPECT_FALSE(run(dao.findOne(QStringLiteral("v1/fw.hex"))).has_value());
    const qint64 id = run(dao.insert(QStringLiteral("fw_1.hex")));
    EXPECT_EQ(run(dao.findOne(QStringLiteral("fw_1.hex")))->id, id);
    // The path still matches, but findOne looks only at firmware files, so changing the scope
    // hides the row.
    sql(QStringLiteral("UPDATE \"file\" SET \"scope\" = 'none' WHERE \"id\" = ?"), sqlParams(id));
    EXPECT_FALSE(run(dao.findOne(QStringLiteral("fw_1.hex"))).has_value());
}

TEST_F(FileDaoTest, RefusesPathsThatLeaveTheFirmwareFolder)
{
    // Covers an empty path, an absolute one, a leading "..", a path that enters a folder and then
    // climbs out above it, an empty segment, a backslash and a "." segment.
    for (const QString &bad : {QString(), QStringLiteral("/etc/passwd"), QStringLiteral("../x.hex"), QStringLiteral("a/../../x.hex"),
                               QStringLiteral("a//b.hex"), QStringLiteral("a\\b.hex"), QStringLiteral("./a.hex")})
        EXPECT_THROW(run(db->fileDao().insert(bad)), DaoError) << bad.toStdString();
    // The refusal must come before the insert, so none of the bad paths leaves a row.
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM \"file\"")), 0);
    // Dots inside a name are fine: "v1.2" is an ordinary segment, unlike "." or "..".
    EXPECT_NO_THROW(run(db->fileDao().insert(QStringLiteral("v1.2/board_x/fw.hex"))));
}
