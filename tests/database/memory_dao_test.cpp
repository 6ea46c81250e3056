// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db_fixture.h"

namespace {
// Whole seconds in UTC, the same form as the fixture's clock, so stored times can be compared with
// it directly.
QDateTime at(qint64 secs) { return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC); }
} // namespace

// Adds the rows a memory refers to: one memory type and two users. The helpers build remotes and
// buttons through the DAOs, so the tests exercise the same write paths they later query.
class MemoryDaoTest : public DbTest {
protected:
    void SetUp() override
    {
        // Has to come first, because it creates the database that the lines below take the DAO
        // from and write to.
        DbTest::SetUp();
        dao = &db->memoryDao();
        type = run(db->memoryTypeDao().insertFromServer(MemoryTypeCompanion{.size = 64, .type = QStringLiteral("t")}));
        user = run(db->userDao().insertFromServer(UserCompanion{.firstname = QStringLiteral("F"), .lastname = QStringLiteral("L"),
                                                                .email = QStringLiteral("u@x"), .role = Role::technician}));
        // Differs from the first user by email alone; it exists so that the userId filter has
        // something to leave out.
        other = run(db->userDao().insertFromServer(UserCompanion{.firstname = QStringLiteral("F"), .lastname = QStringLiteral("L"),
                                                                 .email = QStringLiteral("v@x"), .role = Role::technician}));
    }
    qint64 remote(const QString &code)
    {
        return run(db->remoteDao().insert(QStringLiteral("r"), code, std::nullopt, QStringLiteral("physical")));
    }
    qint64 button(qint64 remoteId, qint64 memoryId, qint64 order)
    {
        // The button row carries neither remote nor memory. The second call stores both links, and
        // joins find the button through them.
        const qint64 id = run(db->remoteButtonDao().insert(order, 1));
        run(db->remoteButtonDao().insertRelationships(id, remoteId, memoryId));
        return id;
    }
    QStringList names(const std::vector<MemoryJoinedRow> &rows)
    {
        QStringList out;
        for (const auto &r : rows)
            out << r.memory.name;
        return out;
    }

    // Borrowed from `db`, so it is valid only as long as that object lives.
    MemoryDao *dao = nullptr;
    qint64 type = 0, user = 0, other = 0;
};

// Alpha ends up with four remotes and seven buttons, beta with none. A plain join would repeat
// alpha and an inner join would lose beta, so the expected lists check both the grouping and the
// optional joins.
TEST_F(MemoryDaoTest, FindAllGivesEachMemoryOnceWithFiltersAndSearch)
{
    now = at(100);
    const qint64 a = run(dao->insert(QStringLiteral("alpha"), QStringLiteral("addr"), type, user, false));
    // The later time puts beta ahead of alpha in the expected lists, which run from newest to
    // oldest.
    now = at(200);
    const qint64 b = run(dao->insert(QStringLiteral("beta"), std::nullopt, type, other, false));
    const qint64 x1 = remote(QStringLiteral("X1"));
    const qint64 y2 = remote(QStringLiteral("Y_2"));
    for (const qint64 r : {x1, y2}) {
        button(r, a, 1);
        button(r, a, 2);
    }
    const qint64 r1 = remote(QStringLiteral("K7"));
    const qint64 r2 = remote(QStringLiteral("Z9"));
    run(dao->insertRemotes(a, {x1, y2, r1, r2}));
    button(r1, a, 1);
    button(r1, a, 2);
    button(r2, a, 1);

    // One call of findAll: the search text, the column filters, whether remote codes are searched
    // too, and the names expected in order.
    struct Case {
        std::optional<QString> search;
        QVariantMap filters;
        bool codes;
        QStringList expected;
    };
    // A null search and an empty one both mean no search. "z9" occurs only in a remote code, so it
    // finds alpha only with the codes flag set, and "ETA" finds beta inside the word and without
    // regard to case. "X_" would find X1 if the underscore were a wildcard, so its empty result
    // proves the escaping. In the last case both names contain "a", and the user filter alone
    // removes beta.
    const std::vector<Case> cases = {
        {std::nullopt, {}, false, {QStringLiteral("beta"), QStringLiteral("alpha")}},
        {QString(), {}, false, {QStringLiteral("beta"), QStringLiteral("alpha")}},
        {QStringLiteral("z9"), {}, false, {}},
        {QStringLiteral("z9"), {}, true, {QStringLiteral("alpha")}},
        {QStringLiteral("ETA"), {}, true, {QStringLiteral("beta")}},
        // % and _ are plain characters, in names and in remote codes.
        {QStringLiteral("%"), {}, true, {}},
        {QStringLiteral("_"), {}, false, {}},
        {QStringLiteral("_"), {}, true, {QStringLiteral("alpha")}},
        {QStringLiteral("y_"), {}, true, {QStringLiteral("alpha")}},
        {QStringLiteral("X_"), {}, true, {}},
        // The address is searched as the name is, with or without the codes;
        // a memory without an address is simply not matched by it.
        {QStringLiteral("ADDR"), {}, false, {QStringLiteral("alpha")}},
        {QStringLiteral("dd"), {}, true, {QStringLiteral("alpha")}},
        {std::nullopt, {{QStringLiteral("userId"), other}}, false, {QStringLiteral("beta")}},
        {QStringLiteral("a"), {{QStringLiteral("userId"), user}}, false, {QStringLiteral("alpha")}},
    };
    // Page -1 asks for all rows. The search text goes into the failure message, with "-" for a
    // null search, to tell which case failed.
    for (const Case &c : cases)
        EXPECT_EQ(names(run(dao->findAll(-1, c.search, c.filters, c.codes))), c.expected) << c.search.value_or(QStringLiteral("-")).toStdString();

    // The row stays in the table with its flag set, so this checks that the list query itself
    // skips deleted memories.
    sql(QStringLiteral("UPDATE \"memory\" SET \"is_deleted\" = 1 WHERE \"id\" = ?"), sqlParams(b));
    EXPECT_EQ(names(run(dao->findAll(0))), QStringList{QStringLiteral("alpha")});
}

// Guards the page limit against being applied to joined rows. If buttons were joined by remote
// alone, each memory would yield 12 rows and the first page of ten would hold a single memory.
TEST_F(MemoryDaoTest, FindAllPagesGroupedMemories)
{
    const qint64 r = remote(QStringLiteral("C"));
    for (int i = 0; i < 12; ++i) {
        // A separate second for each memory makes the newest-first order certain.
        now = at(100 + i);
        const qint64 m = run(dao->insert(QStringLiteral("m%1").arg(i), std::nullopt, type, user, false));
        run(dao->insertRemotes(m, {r}));
        button(r, m, 1);
    }
    // Every memory has the remote, and the remote has 12 buttons in all.
    EXPECT_EQ(names(run(dao->findAll(0))).size(), 10);
    // Pages count from zero and hold ten: m11 down to m2 fill page 0, which leaves m1 and m0.
    EXPECT_EQ(names(run(dao->findAll(1))), (QStringList{QStringLiteral("m1"), QStringLiteral("m0")}));
    EXPECT_EQ(run(dao->findAll(-1)).size(), 12u);
}

// findOne returns flat rows, one for each button of a linked remote, and one without a button for
// a linked remote that has none here.
TEST_F(MemoryDaoTest, FindOneAssemblesRemotesWithTheirButtonsInThisMemory)
{
    const qint64 m = run(dao->insert(QStringLiteral("m"), QStringLiteral("a"), type, user, true));
    const qint64 elsewhere = run(dao->insert(QStringLiteral("n"), std::nullopt, type, user, false));
    const qint64 first = remote(QStringLiteral("A"));
    const qint64 second = remote(QStringLiteral("B"));
    run(dao->insertRemotes(m, {first, second}));
    for (int order = 1; order <= 3; ++order)
        button(first, m, order);
    // Same remote but another memory. Were buttons matched by remote only, this one would add a
    // fifth row below.
    button(first, elsewhere, 9);

    const auto rows = run(dao->findOne(m));
    // Three rows for the buttons of the first remote plus one for the second, which has no button.
    ASSERT_EQ(rows.size(), 4u);
    int firstRows = 0;
    for (const auto &row : rows) {
        EXPECT_EQ(row.memory.id, m);
        EXPECT_TRUE(row.memory.isBlocked);
        EXPECT_EQ(row.memoryType.size, 64);
        ASSERT_TRUE(row.remote.has_value());
        if (row.remote->id == first) {
            ++firstRows;
            // Asserted rather than expected, since the next line dereferences the optional.
            ASSERT_TRUE(row.button.has_value());
            EXPECT_EQ(row.button->memory, m);
        } else {
            EXPECT_FALSE(row.button.has_value());
        }
    }
    EXPECT_EQ(firstRows, 3);

    // This memory has a button but was never given to insertRemotes. It still comes back as one
    // row, with the relation and the remote empty, so remotes are reached through the link table
    // and not through buttons.
    const auto bare = run(dao->findOne(elsewhere));
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_FALSE(bare.front().relation.has_value());
    EXPECT_FALSE(bare.front().remote.has_value());
    EXPECT_TRUE(run(dao->findOne(999)).empty());
    // Unlike remotes and buttons, the user is required: without its row the memory is not returned
    // at all.
    sql(QStringLiteral("DELETE FROM \"user\""));
    EXPECT_TRUE(run(dao->findOne(m)).empty()) << "a memory whose user row is missing";
}

TEST_F(MemoryDaoTest, LocalWritesAndRemoteLinks)
{
    now = at(100);
    const qint64 m = run(dao->insert(QStringLiteral("m"), std::nullopt, type, user, false));
    EXPECT_FALSE(run(dao->findOneBy(m, db->memory().id))->address.has_value());
    now = at(200);
    run(dao->updateLocal(m, QStringLiteral("n"), QStringLiteral("addr"), type, true));
    // Same call with no address. Passing nullopt means "leave as it is", so this update cannot
    // clear a stored address.
    run(dao->updateLocal(m, QStringLiteral("n"), std::nullopt, type, true));
    auto row = run(dao->findOneBy(m, db->memory().id));
    EXPECT_EQ(row->address, QStringLiteral("addr")) << "a missing address keeps the stored one";
    EXPECT_EQ(row->updatedAtLocal, at(200));
    EXPECT_TRUE(row->toExport);
    // updateLocal takes no user, and the one given at insert stays.
    EXPECT_EQ(row->user, user);

    // The repeated 5 collapses into one link, so two rows remain. No remote exists in this test,
    // which shows that links are stored without a check that the remote is there.
    run(dao->insertRemotes(m, {5, 5, 7}));
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM \"memory_remote_relation\" WHERE \"memory\" = ?"), sqlParams(m)), 2);
    // insertRemotes replaces the whole set instead of adding to it, so an empty list removes the
    // links.
    run(dao->insertRemotes(m, {}));
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM \"memory_remote_relation\"")), 0);
}

// Follows the export mark from a local insert to its clearing, then checks which fields of a
// server row are taken over and which are ignored.
TEST_F(MemoryDaoTest, ExportAndServerWrites)
{
    now = at(100);
    const qint64 a = run(dao->insert(QStringLiteral("a"), std::nullopt, type, user, false));
    const qint64 b = run(dao->insert(QStringLiteral("b"), std::nullopt, type, user, false));
    // A local insert sets the mark without being asked to.
    EXPECT_EQ(run(dao->findAllToExport()).size(), 2u);
    // The server ids alone leave the mark: only the clearing of what was sent does.
    EXPECT_EQ(run(dao->updateServerMetadata(a, 11, QStringLiteral("doc"))), a);
    EXPECT_EQ(run(dao->findAllToExport()).size(), 2u);
    EXPECT_EQ(run(dao->findOneBy(a, db->memory().id))->serverDocumentId, QStringLiteral("doc"));
    // Called without a stamp, it clears the mark and returns the ids it cleared.
    EXPECT_EQ(run(dao->markAsExported({a})), std::vector<qint64>{a});
    auto rows = run(dao->findAllToExport());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().memory.id, b);
    EXPECT_EQ(rows.front().user.id, user);
    EXPECT_TRUE(run(dao->markAsExported({})).empty());
    // Moves the clock well past the insert, so that a changed local time would show. Clearing the
    // mark is not an edit and must leave updatedAtLocal at 100.
    now = at(900);
    run(dao->markAsExported({b}));
    EXPECT_TRUE(run(dao->findAllToExport()).empty());
    EXPECT_EQ(run(dao->findOneBy(b, db->memory().id))->updatedAtLocal, at(100));

    const qint64 type2 = run(db->memoryTypeDao().insertFromServer(MemoryTypeCompanion{.size = 32, .type = QStringLiteral("u")}));
    // Passes toExport as true on purpose: a row that came from the server must be stored unmarked,
    // or it would be sent straight back.
    const qint64 pulled = run(dao->insertFromServer(MemoryCompanion{.serverDocumentId = QStringLiteral("p"), .toExport = true, .name = QStringLiteral("p"),
                                                                    .address = QStringLiteral("x"), .memoryType = type, .user = user, .isBlocked = true}));
    auto row = run(dao->findOneBy(QStringLiteral("p"), db->memory().serverDocumentId));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->toExport);
    EXPECT_TRUE(row->isBlocked) << "the backend's blocked flag is kept";
    // Of the three changed fields only the memory type is applied. The name stays "p" and the row
    // stays undeleted, though the call still returns the id.
    EXPECT_EQ(run(dao->updateFromServer(MemoryCompanion{.id = pulled, .isDeleted = true, .name = QStringLiteral("changed"), .memoryType = type2})), pulled);
    row = run(dao->findOneBy(pulled, db->memory().id));
    EXPECT_EQ(row->memoryType, type2);
    EXPECT_EQ(row->name, QStringLiteral("p"));
    EXPECT_FALSE(row->isDeleted);
}

// With the size 64 type from SetUp there are three types, one of them deleted below.
TEST_F(MemoryDaoTest, MemoryTypesBySizeWithSearch)
{
    auto &types = db->memoryTypeDao();
    run(types.insertFromServer(MemoryTypeCompanion{.size = 8, .type = QStringLiteral("xaby")}));
    const qint64 gone = run(types.insertFromServer(MemoryTypeCompanion{.size = 16, .type = QStringLiteral("ab")}));
    sql(QStringLiteral("UPDATE \"memory_type\" SET \"is_deleted\" = 1 WHERE \"id\" = ?"), sqlParams(gone));
    const auto sizes = [&](const std::vector<MemoryTypeData> &rows) {
        std::vector<qint64> out;
        for (const auto &r : rows)
            out.push_back(r.size);
        return out;
    };
    // Sorted by size and not by insertion, since 64 was stored first. The deleted 16 is missing.
    EXPECT_EQ(sizes(run(types.findAll(-1))), (std::vector<qint64>{8, 64}));
    // "AB" matches inside "xaby" whatever the case. The deleted "ab" would match as well, so its
    // absence shows that the search keeps the deleted filter.
    EXPECT_EQ(sizes(run(types.findAll(0, QStringLiteral("AB")))), (std::vector<qint64>{8}));
    // Both remaining types fit on page 0, so the next page is empty rather than an error.
    EXPECT_EQ(sizes(run(types.findAll(1))), (std::vector<qint64>{}));

    EXPECT_EQ(run(types.updateFromServer(MemoryTypeCompanion{.id = gone, .updatedAtServer = at(5), .size = 4, .type = QStringLiteral("z")})), gone);
    // findOneBy also returns deleted rows, unlike findAll, which is what lets the test read this
    // one back.
    const auto row = run(types.findOneBy(gone, db->memoryType().id));
    EXPECT_EQ(row->size, 4);
    EXPECT_TRUE(row->isDeleted) << "the backend's update does not revive a type";
}

// Covers edits made while an upload is under way. A mark may be cleared only if the row has not
// been edited since the stamp was taken; otherwise the newer version would never be sent.
TEST_F(MemoryDaoTest, AMarkIsClearedOnlyForTheVersionThatWasSent)
{
    // All in one second: the stored times cannot tell the versions apart.
    now = at(100);
    const qint64 kept = run(dao->insert(QStringLiteral("First"), std::nullopt, type, user, false));
    const qint64 sent = run(dao->insert(QStringLiteral("Other"), std::nullopt, type, user, false));
    const qint64 linked = run(dao->insert(QStringLiteral("Linked"), std::nullopt, type, user, false));
    const qint64 r = remote(QStringLiteral("R1"));
    const qint64 b = button(r, sent, 1);

    const LocalEdits::Stamp readAt = db->localEdits().now(); // the upload reads its rows here
    // Three edits after the stamp: a memory's own fields, a memory's links, and a remote. The
    // memory `sent` and its button stay untouched.
    run(dao->updateLocal(kept, QStringLiteral("Second"), std::nullopt, type, false));
    run(dao->insertRemotes(linked, {r}));
    run(db->remoteDao().updateLocal(r, QStringLiteral("r2"), QStringLiteral("R1"), std::nullopt, QStringLiteral("physical")));

    // Refused ids are left out of the result without an error, so a caller learns from the
    // returned list which marks were cleared.
    EXPECT_EQ(run(dao->markAsExported({kept, sent, linked}, readAt)), std::vector<qint64>{sent});
    EXPECT_TRUE(run(dao->findOneBy(kept, db->memory().id))->toExport);
    EXPECT_TRUE(run(dao->findOneBy(linked, db->memory().id))->toExport) << "its remote links changed";
    EXPECT_TRUE(run(db->remoteDao().markAsExported({r}, readAt)).empty());
    // The button is cleared although its remote was edited after the stamp, so an edit of the
    // remote does not count as one of its buttons.
    EXPECT_EQ(run(db->remoteButtonDao().markAsExported({b}, readAt)), std::vector<qint64>{b});
    EXPECT_FALSE(run(db->remoteButtonDao().findOneBy(b, db->remoteButton().id))->toExport);

    // A later upload reads the new versions and clears them.
    EXPECT_EQ(run(dao->markAsExported({kept, linked}, db->localEdits().now())), (std::vector<qint64>{kept, linked}));
    // No stamp is given here, and the mark goes although the same remote was refused with `readAt`
    // above.
    EXPECT_EQ(run(db->remoteDao().markAsExported({r})), std::vector<qint64>{r});
    EXPECT_TRUE(run(dao->findAllToExport()).empty());
}
