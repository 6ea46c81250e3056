// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db_fixture.h"

namespace {

QDateTime at(qint64 secs) { return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC); }

} // namespace

// Gives each test two users and two board models to link entries to. The first of each is the
// usual link, and the others serve for replacing links and for the board filter.
class ControlBoardDaoTest : public DbTest {
protected:
    void SetUp() override
    {
        // Has to come first, because it makes the database that the lines below write to.
        DbTest::SetUp();
        // Points into the database held by the fixture, so a test that replaces db has to fetch it
        // again.
        dao = &db->controlBoardDao();
        user = run(db->userDao().insertFromServer(UserCompanion{.firstname = QStringLiteral("F"), .lastname = QStringLiteral("L"),
                                                                .email = QStringLiteral("u@x"), .role = Role::technician}));
        otherUser = run(db->userDao().insertFromServer(UserCompanion{.firstname = QStringLiteral("G"), .lastname = QStringLiteral("M"),
                                                                     .email = QStringLiteral("v@x"), .role = Role::administrator}));
        model = run(db->controlBoardModelDao().insertFromServer(
            ControlBoardModelCompanion{.externalCode = QStringLiteral("B1"), .settings = QStringLiteral("{}"), .name = QStringLiteral("M1")}));
        otherModel = run(db->controlBoardModelDao().insertFromServer(
            ControlBoardModelCompanion{.externalCode = QStringLiteral("B2"), .settings = QStringLiteral("{}"), .name = QStringLiteral("M2")}));
    }

    /// An entry linked to the user and `modelId`, changed locally at `secs`.
    qint64 addEntry(const QString &name, qint64 secs, qint64 modelId = 0, const QString &address = QStringLiteral("addr"))
    {
        // Set before anything is written, since the writes take their local times from this clock.
        // Tests choose the listing order through it.
        now = at(secs);
        return run(db->transaction([&](Tx &tx) -> QCoro::Task<qint64> {
            const qint64 id = co_await dao->insert(name, address, QStringLiteral("cfg"), QStringLiteral("1.0"), &tx);
            co_await dao->insertOrReplaceUser(id, user, &tx);
            co_await dao->insertOrReplaceModel(id, modelId ? modelId : model, &tx);
            co_return id;
        }));
    }
    // Keeps the order of the rows, so comparing the result checks the sorting as well as the
    // content.
    QStringList names(const std::vector<ControlBoardJoinedRow> &rows)
    {
        QStringList out;
        for (const auto &r : rows)
            out << r.entry.name;
        return out;
    }

    ControlBoardDao *dao = nullptr;
    qint64 user = 0, otherUser = 0, model = 0, otherModel = 0;
};

TEST_F(ControlBoardDaoTest, PagesNewestFirst)
{
    run(db->transaction([&](Tx &tx) -> QCoro::Task<void> {
        for (int i = 0; i < 25; ++i) {
            // Moves the clock on by a second for each entry. With equal times the order of the
            // pages would not be determined.
            now = at(1000 + i);
            const qint64 id = co_await dao->insert(QStringLiteral("e%1").arg(i), QStringLiteral("a"), {}, {}, &tx);
            co_await dao->insertOrReplaceUser(id, user, &tx);
            co_await dao->insertOrReplaceModel(id, model, &tx);
        }
    }));
    const auto page0 = run(dao->findAll(0));
    // Pages count from 0 and hold ten rows: page 0 has e24 to e15, page 1 has e14 to e5, page 2
    // the five that are left, and page 3 is empty without being an error.
    ASSERT_EQ(page0.size(), 10u);
    EXPECT_EQ(page0.front().entry.name, QStringLiteral("e24"));
    EXPECT_EQ(page0.front().user.id, user);
    EXPECT_EQ(page0.front().model.externalCode, QStringLiteral("B1"));
    const auto page2 = run(dao->findAll(2));
    EXPECT_EQ(names(page2), (QStringList{QStringLiteral("e4"), QStringLiteral("e3"), QStringLiteral("e2"), QStringLiteral("e1"), QStringLiteral("e0")}));
    EXPECT_TRUE(run(dao->findAll(3)).empty());
    // A page of -1 means no paging, and the order stays newest first.
    const auto all = run(dao->findAll(-1));
    EXPECT_EQ(all.size(), 25u);
    EXPECT_EQ(all.back().entry.name, QStringLiteral("e0"));
}

TEST_F(ControlBoardDaoTest, ServerChangeTimeWinsOverLocalOne)
{
    const qint64 a = addEntry(QStringLiteral("a"), 5000);
    addEntry(QStringLiteral("b"), 3000);
    // Entry a now counts as changed at 2000, although its local time is 5000, and b has only its
    // local 3000, so b comes first. Taking the later of the two times would put a first.
    sql(QStringLiteral("UPDATE \"control_board_entry\" SET \"updated_at_server\" = 2000 WHERE \"id\" = ?"), sqlParams(a));
    EXPECT_EQ(names(run(dao->findAll(-1))), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
}

TEST_F(ControlBoardDaoTest, SearchAndBoardFilter)
{
    // The times rise by one from entry to entry, so any result with several names lists them in
    // reverse of this order.
    addEntry(QStringLiteral("xABCy"), 100);
    addEntry(QStringLiteral("a_c"), 101, otherModel);
    addEntry(QStringLiteral("100%"), 102);

    struct Case {
        // No value and a null text both mean that nothing is searched.
        std::optional<QString> search;
        QVariantMap filters;
        QStringList expected;
    };
    const QVariantMap none;
    // Matching ignores case, so "abc" finds "xABCy". The names are chosen so that a wildcard would
    // show: with "_" standing for any character, "a_c" would find "xABCy" too, and "1%0" would
    // find "100%". The filter boardId is compared with the model's external code, while a null
    // boardId and an unknown key filter nothing.
    const std::vector<Case> cases = {
        {std::nullopt, none, {QStringLiteral("100%"), QStringLiteral("a_c"), QStringLiteral("xABCy")}},
        {QString(), none, {QStringLiteral("100%"), QStringLiteral("a_c"), QStringLiteral("xABCy")}},
        {QStringLiteral("abc"), none, {QStringLiteral("xABCy")}},
        // What is typed is searched as it stands: % and _ are plain characters.
        {QStringLiteral("%"), none, {QStringLiteral("100%")}},
        {QStringLiteral("a_c"), none, {QStringLiteral("a_c")}},
        {QStringLiteral("_"), none, {QStringLiteral("a_c")}},
        {QStringLiteral("0%"), none, {QStringLiteral("100%")}},
        {QStringLiteral("1%0"), none, {}},
        {QStringLiteral("\\"), none, {}},
        {QStringLiteral("'; DROP TABLE \"user\"; --"), none, {}},
        {std::nullopt, {{QStringLiteral("boardId"), QStringLiteral("B2")}}, {QStringLiteral("a_c")}},
        {std::nullopt, {{QStringLiteral("boardId"), QStringLiteral("nope")}}, {}},
        {std::nullopt, {{QStringLiteral("boardId"), QVariant()}, {QStringLiteral("other"), 1}},
         {QStringLiteral("100%"), QStringLiteral("a_c"), QStringLiteral("xABCy")}},
        {QStringLiteral("x"), {{QStringLiteral("boardId"), QStringLiteral("B1")}}, {QStringLiteral("xABCy")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(names(run(dao->findAll(-1, c.search, c.filters))), c.expected) << c.search.value_or(QStringLiteral("<none>")).toStdString();
    // The table named in the DROP TABLE search still has the fixture's two users, so that text was
    // searched for and not run.
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM \"user\"")), 2);
}

TEST_F(ControlBoardDaoTest, SearchFindsTheAddressAsLiterallyAsTheName)
{
    addEntry(QStringLiteral("Main gate"), 100, 0, QStringLiteral("Via Roma 12"));
    // The only entry on the second model, and the only one with "_" or "%" in its address. The
    // board filter cases below rely on the first, the wildcard cases on the second.
    addEntry(QStringLiteral("Garage"), 101, otherModel, QStringLiteral("Corso_Italia 50%"));
    addEntry(QStringLiteral("Roma door"), 102, 0, QStringLiteral("Piazza Duomo"));

    struct Case {
        QString search;
        QVariantMap filters;
        QStringList expected;
    };
    // As a wildcard, "1%2" would find "Via Roma 12". Searching "corso" under board B1 must find
    // nothing: the name and address conditions have to be grouped before the filter is added, or
    // an address match would get round it.
    const std::vector<Case> cases = {
        {QStringLiteral("via roma"), {}, {QStringLiteral("Main gate")}},
        // A name and an address may both match: each entry once.
        {QStringLiteral("roma"), {}, {QStringLiteral("Roma door"), QStringLiteral("Main gate")}},
        {QStringLiteral("duomo"), {}, {QStringLiteral("Roma door")}},
        // % and _ of the typed text are plain characters in the address too.
        {QStringLiteral("o_I"), {}, {QStringLiteral("Garage")}},
        {QStringLiteral("_"), {}, {QStringLiteral("Garage")}},
        {QStringLiteral("50%"), {}, {QStringLiteral("Garage")}},
        {QStringLiteral("%"), {}, {QStringLiteral("Garage")}},
        {QStringLiteral("1%2"), {}, {}},
        // The board filter still holds beside an address match.
        {QStringLiteral("corso"), {{QStringLiteral("boardId"), QStringLiteral("B1")}}, {}},
        {QStringLiteral("roma"), {{QStringLiteral("boardId"), QStringLiteral("B1")}},
         {QStringLiteral("Roma door"), QStringLiteral("Main gate")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(names(run(dao->findAll(-1, c.search, c.filters))), c.expected) << c.search.toStdString();
}

TEST_F(ControlBoardDaoTest, EntriesWithoutBothLinksAreNotListed)
{
    now = at(100);
    const qint64 lonely = run(dao->insert(QStringLiteral("lonely"), QStringLiteral("a"), {}, {}));
    // Only the user is linked and the model is left out, which is enough to drop the entry from
    // the joined queries.
    run(dao->insertOrReplaceUser(lonely, user));
    EXPECT_TRUE(run(dao->findAll(-1)).empty());
    EXPECT_FALSE(run(dao->findOne(lonely)).has_value());
    // A local insert marks its row for upload, yet the entry is not offered for export until it
    // has both links.
    EXPECT_TRUE(run(dao->findAllToExport()).empty());
}

TEST_F(ControlBoardDaoTest, LocalWritesSetTheirMarks)
{
    const qint64 id = addEntry(QStringLiteral("a"), 100);
    auto entry = run(dao->findOne(id))->entry;
    EXPECT_TRUE(entry.toExport);
    EXPECT_EQ(entry.createdAtLocal, at(100));
    EXPECT_EQ(entry.configuration, QStringLiteral("cfg"));
    EXPECT_FALSE(entry.serverId.has_value());

    // Clears the mark left by the insert, so that the check after the update shows what
    // updateLocal itself sets. The same is done again before the delete.
    sql(QStringLiteral("UPDATE \"control_board_entry\" SET \"to_export\" = 0"));
    now = at(200);
    EXPECT_EQ(run(dao->updateLocal(id, QStringLiteral("b"), QStringLiteral("c"))), id);
    entry = run(dao->findOne(id))->entry;
    EXPECT_EQ(entry.name, QStringLiteral("b"));
    // updateLocal takes only a name and an address, and must leave the other columns as they were.
    EXPECT_EQ(entry.configuration, QStringLiteral("cfg"));
    EXPECT_EQ(entry.updatedAtLocal, at(200));
    EXPECT_TRUE(entry.toExport);
    // An id that no row has is not an error: the call changes nothing and gives the id back, so
    // its result does not prove that a row exists.
    EXPECT_EQ(run(dao->updateLocal(999, QStringLiteral("b"), QStringLiteral("c"))), 999);

    sql(QStringLiteral("UPDATE \"control_board_entry\" SET \"to_export\" = 0"));
    now = at(300);
    // The row is only marked as deleted. It leaves the list, but findOne still gives it and it
    // stays due for export, so that the deletion can be passed on.
    run(dao->deleteLocal(id));
    EXPECT_TRUE(run(dao->findAll(-1)).empty());
    const auto deleted = run(dao->findOne(id));
    ASSERT_TRUE(deleted);
    EXPECT_TRUE(deleted->entry.isDeleted);
    EXPECT_EQ(run(dao->findAllToExport()).size(), 1u);
    // Nothing was exchanged with a server here: the date is the local change time that the delete
    // has just set.
    EXPECT_EQ(run(dao->getLastSyncDate()), at(300));
}

TEST_F(ControlBoardDaoTest, LinksAreReplacedAndSeveralLinksFailFindOne)
{
    const qint64 id = addEntry(QStringLiteral("a"), 100);
    run(dao->insertOrReplaceUser(id, otherUser));
    // The new link takes the place of the old one, so the count stays at 1.
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM \"control_board_entry_user_relation\" WHERE \"control_board_entry\" = ?"), sqlParams(id)), 1);
    EXPECT_EQ(run(dao->findOne(id))->user.id, otherUser);

    // Adds a second user directly, in column order: entry, then user. The table accepts it, so one
    // user per entry is a rule kept by insertOrReplaceUser and not by the schema.
    sql(QStringLiteral("INSERT INTO \"control_board_entry_user_relation\" VALUES (?, ?)"), sqlParams(id, user));
    // With two users the join gives two rows for one entry, and findOne throws instead of picking
    // one.
    EXPECT_THROW(run(dao->findOne(id)), DaoError);
}

TEST_F(ControlBoardDaoTest, ExportOperations)
{
    const qint64 a = addEntry(QStringLiteral("a"), 100);
    const qint64 b = addEntry(QStringLiteral("b"), 100);
    EXPECT_EQ(run(dao->updateServerMetadata(a, 7, QStringLiteral("doc-a"))), a);
    auto row = run(dao->findOne(a))->entry;
    EXPECT_EQ(row.serverId, 7);
    EXPECT_EQ(row.serverDocumentId, QStringLiteral("doc-a"));
    EXPECT_TRUE(row.toExport) << "entries keep the mark until markAsExported";

    now = at(500);
    // An empty list marks nothing. It must not be taken as a missing condition, which would clear
    // the mark on both entries.
    run(dao->markAsExported({}));
    EXPECT_EQ(run(dao->findAllToExport()).size(), 2u);
    run(dao->markAsExported({a}));
    row = run(dao->findOne(a))->entry;
    EXPECT_FALSE(row.toExport);
    // Marking as exported also moves the local change time to the clock's, and getLastSyncDate
    // below gives that 500 and not the 100 of entry b.
    EXPECT_EQ(row.updatedAtLocal, at(500));
    EXPECT_EQ(run(dao->findAllToExport()).front().entry.id, b);
    EXPECT_EQ(run(dao->getLastSyncDate()), at(500));
}

TEST_F(ControlBoardDaoTest, ServerWrites)
{
    // Without entries there is no date at all, which callers must tell apart from an early one.
    EXPECT_FALSE(run(dao->getLastSyncDate()).has_value());
    now = at(100);
    // The record asks for toExport to be true, but the insert overrules it.
    const qint64 id = run(dao->insertFromServer(ControlBoardEntryCompanion{
        .serverId = 4, .serverDocumentId = QStringLiteral("d4"), .updatedAtServer = at(50), .isDeleted = true,
        .toExport = true, .name = QStringLiteral("n"), .address = QStringLiteral("a")}));
    // The entry has no user or model link, so findOne would not give it. findOneBy reads the entry
    // alone, by whichever of its columns is passed.
    auto row = run(db->controlBoardDao().findOneBy(QStringLiteral("d4"), db->controlBoardEntry().serverDocumentId));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->id, id);
    EXPECT_TRUE(row->isDeleted);
    EXPECT_FALSE(row->toExport) << "rows from the backend are not marked for upload";
    EXPECT_EQ(row->createdAtLocal, at(100));

    EXPECT_EQ(run(dao->updateFromServer(ControlBoardEntryCompanion{.id = id, .updatedAtServer = at(60), .isDeleted = false,
                                                                   .name = QStringLiteral("m"), .address = QStringLiteral("b")})),
              id);
    row = run(dao->findOneBy(id, db->controlBoardEntry().id));
    EXPECT_EQ(row->name, QStringLiteral("m"));
    EXPECT_FALSE(row->isDeleted);
    EXPECT_EQ(row->updatedAtLocal, at(100));
    // An unknown id is given back without an error, as in updateLocal, but a record with no id at
    // all is refused, since nothing says which row is meant.
    EXPECT_EQ(run(dao->updateFromServer(ControlBoardEntryCompanion{.id = 999, .name = QStringLiteral("z")})), 999);
    EXPECT_THROW(run(dao->updateFromServer(ControlBoardEntryCompanion{.name = QStringLiteral("z")})), DaoError);
    EXPECT_THROW(run(dao->findOneBy(id, db->user().id)), std::invalid_argument) << "a column of another table";
}
