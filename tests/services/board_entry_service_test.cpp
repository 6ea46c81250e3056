// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services_fixture.h"

#include "repositories/control_board_entry_repository/control_board_entry_repository.h"
#include "repositories/control_board_model_repository/control_board_model_repository.h"
#include "repositories/memory_repository/memory_repository.h"
#include "repositories/user_repository/user_repository.h"

namespace {

// The entry has no id and an empty user relation, as before its first save. create() needs a
// signed-in user and a local model with this board id; the default 12.2 is the code of the model
// duo.
ControlBoardEntry newEntry(const QString &name, const QString &boardId = QStringLiteral("12.2"))
{
    return ControlBoardEntry(std::nullopt, name, QStringLiteral("Via Roma 1"), {}, {}, false, UserRelation{},
                             ControlBoardModelRelation(boardId, QStringLiteral("Duo")),
                             QStringLiteral(R"({"parameters":["0a"],"parametersM2":null})"), QStringLiteral("1.4.0"));
}

// The tests pass -1 to list everything, while the filtered searches pass 0.
FindAllRequest allEntries()
{
    return FindAllRequest(-1);
}

} // namespace

// Tests here work on two sides: `data` is what the simulated backend holds, and rows() counts what
// the local database holds. The harness's request log shows what went between them.
class BoardEntryServiceTest : public DataServicesTest {
protected:
    /// The backend's models and users, with `count` entries of ada.
    void seedBackend(int count)
    {
        // Both users exist, but the entries belong to ada alone. With a count of 5 they run from
        // e-0 "Gate 0" to e-4 "Gate 4".
        data.users = {ada, bob};
        data.models = {duo};
        for (int i = 0; i < count; ++i)
            data.entries.append(DataBackend::entry(QStringLiteral("e-%1").arg(i), QStringLiteral("Gate %1").arg(i), ada, duo, 100 + i));
    }
    ControlBoardEntryService &entries() { return service<ControlBoardEntryService>(); }
};

TEST_F(BoardEntryServiceTest, PullReadsEveryPageAndStoresEntriesWithOwnerAndModel)
{
    seedBackend(5);
    // The backend caps a page at 2 even though the client asks for 2000, so five entries come as
    // 2, 2 and 1. The client must go by what the backend returns, not by the limit it sent.
    data.maxPageSize = 2;
    signIn(ada);
    run(service<ControlBoardModelService>().pull());
    run(entries().pull());

    const auto pages = harness.backend.requests("GET", QStringLiteral("/control-board-entries"));
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The offset is the number of the page, not of the row: 0, 1, 2 and not 0, 2, 4.
        EXPECT_EQ(pages[i].query.queryItemValue(QStringLiteral("offset")), QString::number(i));
        EXPECT_EQ(pages[i].query.queryItemValue(QStringLiteral("limit")), QStringLiteral("2000"));
        EXPECT_FALSE(pages[i].query.hasQueryItem(QStringLiteral("ts"))) << "first pull of an empty table";
    }
    const auto listed = run(entries().findAll(allEntries()));
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed.front().controlBoardModel().externalCode(), QStringLiteral("12.2"));
    const ControlBoardEntry full = run(entries().findOne(listed.front().id()));
    EXPECT_EQ(full.firmwareVersion(), QStringLiteral("1.4.0"));

    // A second pull sends "ts" and updates the same rows.
    harness.backend.clearLog();
    // Changes an entry the first pull already stored. One row must take the new name while the
    // table stays at 5 rows.
    data.entries[0].insert(QStringLiteral("name"), QStringLiteral("Renamed"));
    run(entries().pull());
    const auto again = harness.backend.requests("GET", QStringLiteral("/control-board-entries"));
    ASSERT_FALSE(again.isEmpty());
    // The first pull left a time mark, which now goes along as "ts".
    EXPECT_FALSE(again[0].query.queryItemValue(QStringLiteral("ts")).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("control_board_entry")), 5);
    EXPECT_EQ(rows(QStringLiteral("control_board_entry"), QStringLiteral("name = 'Renamed'")), 1);
    // The link tables are counted as well, since a repeated pull could add second links to rows it
    // had updated correctly.
    EXPECT_EQ(rows(QStringLiteral("control_board_entry_user_relation")), 5);
    EXPECT_EQ(rows(QStringLiteral("control_board_entry_model_relation")), 5);
}

TEST_F(BoardEntryServiceTest, PullSkipsAnEntryWhoseModelCannotBeFetched)
{
    seedBackend(2);
    // This model is not put into data.models, so the backend cannot deliver it.
    const QJsonObject ghost = DataBackend::model(QStringLiteral("mdl-9"), QStringLiteral("99.9"));
    // Placed ahead of the good entries, so the pull meets the failure first and has to carry on
    // with the two after it.
    data.entries.insert(0, DataBackend::entry(QStringLiteral("e-x"), QStringLiteral("Ghost"), ada, ghost, 99));
    signIn(ada);
    // No models were pulled beforehand, so the pull has to fetch the model of the two good entries
    // itself.
    run(entries().pull());
    EXPECT_EQ(rows(QStringLiteral("control_board_entry")), 2);
    EXPECT_EQ(rows(QStringLiteral("control_board_entry"), QStringLiteral("server_document_id = 'e-x'")), 0);
    EXPECT_EQ(rows(QStringLiteral("user"), QStringLiteral("email = 'ada@x.io'")), 1) << "the skipped item's owner was rolled back, not duplicated";
    EXPECT_EQ(rows(QStringLiteral("sync_status"), QStringLiteral("entity = 'control-boards' AND last_sync_server IS NOT NULL")), 0)
        << "the mark stays, so the next pull asks for the skipped entry again";
}

TEST_F(BoardEntryServiceTest, APageThatFailsFailsThePullWithNothingStored)
{
    struct Case {
        const char *name;
        TestBackend::Fault fault;
    };
    const Case cases[] = {
        {"server error", {500, 0, false, false, -1}},
        {"client error", {404, 0, false, false, -1}},
        {"malformed body", {std::nullopt, 0, true, false, -1}},
    };
    seedBackend(3);
    // Three causes raise different exceptions, so the check accepts any type. What counts is that
    // a page error ends the pull, unlike a single entry whose model is missing, which is skipped.
    // Each fault is removed before the next case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        harness.backend.setFault("GET", QStringLiteral("/control-board-entries"), c.fault);
        EXPECT_ANY_THROW(run(entries().pull()));
        harness.backend.clearFaults();
    }
    // The second page holds an item that cannot be read: the first page is not stored either.
    data.maxPageSize = 2;
    // With two entries to a page, e-0 and e-1 arrive intact on the first page and e-2, now without
    // its document id, on the second.
    data.entries[2].remove(QStringLiteral("documentId"));
    EXPECT_ANY_THROW(run(entries().pull()));
    // No request for e-0 by itself went out, so the pages are read completely before work on
    // single entries begins.
    EXPECT_EQ(harness.backend.count("GET", QStringLiteral("/control-board-entries/e-0")), 0);
    EXPECT_EQ(rows(QStringLiteral("control_board_entry")), 0);
    // The time mark is still unset, so the next pull asks for everything again.
    EXPECT_EQ(rows(QStringLiteral("sync_status"), QStringLiteral("entity = 'control-boards' AND last_sync_server IS NOT NULL")), 0);
}

TEST_F(BoardEntryServiceTest, SaveRenameDeleteRoundTrip)
{
    data.models = {duo};
    signIn(ada);
    // create() looks the model up in the local database, so it has to be stored there first.
    run(service<ControlBoardModelService>().pullOne(ControlBoardModelApiDTO::fromJson(duo)));

    const qint64 id = run(entries().create(newEntry(QStringLiteral("Gate A"))));
    ControlBoardEntry stored = run(entries().findOne(id));
    EXPECT_EQ(stored.name(), QStringLiteral("Gate A"));
    EXPECT_EQ(stored.controlBoardModel().name(), QStringLiteral("Duo"));

    // copyWith starts from the stored entry and so keeps its id, without which update() refuses
    // the entry.
    run(entries().update(stored.copyWith({.name = QStringLiteral("Gate B"), .address = QStringLiteral("Via Po 3")})));
    stored = run(entries().findOne(id));
    EXPECT_EQ(stored.name(), QStringLiteral("Gate B"));
    EXPECT_EQ(stored.address(), QStringLiteral("Via Po 3"));

    // "B" occurs in the new name "Gate B", so the search also shows that the rename reached the
    // list. The next search asks for board id 1.0, which an entry of model 12.2 does not have.
    const auto filtered = run(entries().findAll(FindAllRequest(0, std::nullopt, FilterMap{{QStringLiteral("search"), QStringLiteral("B")}})));
    EXPECT_EQ(filtered.size(), 1u);
    EXPECT_TRUE(run(entries().findAll(FindAllRequest(0, std::nullopt, FilterMap{{QStringLiteral("boardId"), QStringLiteral("1.0")}}))).empty());

    run(entries().remove(id));
    EXPECT_TRUE(run(entries().findAll(allEntries())).empty());
    // Removing keeps the row and marks it as deleted and due for export, so that the next upload
    // can tell the backend. The list above already hides it.
    EXPECT_EQ(rows(QStringLiteral("control_board_entry"), QStringLiteral("is_deleted = 1 AND to_export = 1")), 1);
}

TEST_F(BoardEntryServiceTest, SaveFailuresWriteNothing)
{
    // No current user.
    EXPECT_EQ(errorOf<StorageNotFoundFailure>([&] { run(entries().create(newEntry(QStringLiteral("A")))); }),
              "No current user email found in local storage.");
    // Signing in gets past the first failure; what is missing for the next call is the model for
    // board id 3.1.
    signIn(ada);
    // No local model of the board id.
    EXPECT_EQ(errorOf<DbNotFoundFailure>([&] { run(entries().create(newEntry(QStringLiteral("A"), QStringLiteral("3.1")))); }),
              "Control board model with boardId 3.1 not found in local database.");
    // newEntry has no id, so there is no row to update.
    EXPECT_EQ(errorOf<std::invalid_argument>([&] { run(entries().update(newEntry(QStringLiteral("A")))); }),
              "ControlBoardEntry id cannot be null for update.");
    EXPECT_EQ(errorOf<DbNotFoundFailure>([&] { run(entries().findOne(42)); }),
              "Control board entry with id 42 not found in local database.");
    // A link that fails inside the transaction leaves neither the row nor the user link.
    run(service<ControlBoardModelService>().pullOne(ControlBoardModelApiDTO::fromJson(duo)));
    // The trigger is stored in the database file, so it also applies to the connection the service
    // uses. It refuses the model link, one of the rows that belong to a new entry.
    RawSql(dbPath).exec(QStringLiteral("CREATE TRIGGER no_model_link BEFORE INSERT ON control_board_entry_model_relation "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_ANY_THROW(run(entries().create(newEntry(QStringLiteral("A")))));
    // RAISE(ABORT) undoes the failing statement alone and keeps earlier changes of the
    // transaction. The two counts are therefore zero only if the service rolls the whole save
    // back.
    EXPECT_EQ(rows(QStringLiteral("control_board_entry")), 0);
    EXPECT_EQ(rows(QStringLiteral("control_board_entry_user_relation")), 0);
}

TEST_F(BoardEntryServiceTest, UploadCreatesThenUpdatesAndStoresTheServerIds)
{
    data.models = {duo};
    data.users = {ada};
    signIn(ada);
    run(service<ControlBoardModelService>().pullOne(ControlBoardModelApiDTO::fromJson(duo)));
    const qint64 id = run(entries().create(newEntry(QStringLiteral("Gate A"))));

    run(entries().upload());
    const auto posts = harness.backend.requests("POST", QStringLiteral("/control-board-entries"));
    ASSERT_EQ(posts.size(), 1);
    // The body is compared byte by byte. The model goes out as its board id and not as a row or
    // document id, and the configuration is a string holding JSON, hence the escaped quotes. A
    // missing gateway is sent as null.
    EXPECT_EQ(posts[0].body,
              QByteArray(R"({"name":"Gate A","address":"Via Roma 1","controlBoardModel":"12.2","gatewayId":null,)"
                         R"("configuration":"{\"parameters\":[\"0a\"],\"parametersM2\":null}","firmwareVersion":"1.4.0"})"));
    // The answer to the POST supplies the document id. Storing it and clearing the export mark
    // decide what later uploads do.
    EXPECT_EQ(rows(QStringLiteral("control_board_entry"), QStringLiteral("to_export = 0 AND server_document_id LIKE 'e-%'")), 1);

    // Nothing marked: nothing sent.
    harness.backend.clearLog();
    // The log was cleared, so a count of zero here means that the entry just sent was not sent
    // again.
    run(entries().upload());
    EXPECT_EQ(harness.backend.count("POST", QStringLiteral("/control-board-entries")), 0);

    // A delete goes out as an update with the deletion mark, to the document id.
    run(entries().remove(id));
    // Removing sets the mark again. As the row now has a document id, the upload uses PUT on that
    // id and not a second POST.
    run(entries().upload());
    const QString documentId = data.entries.first().value(QStringLiteral("documentId")).toString();
    const auto puts = harness.backend.requests("PUT", QStringLiteral("/control-board-entries/") + documentId);
    ASSERT_EQ(puts.size(), 1);
    EXPECT_TRUE(puts[0].json().toObject().value(QStringLiteral("isDeleted")).toBool());
    // The document id stands in the body as well as in the path.
    EXPECT_EQ(puts[0].json().toObject().value(QStringLiteral("id")).toString(), documentId);
}

TEST_F(BoardEntryServiceTest, AnEditSavedWhileTheUploadRunsGoesUpNext)
{
    data.models = {duo};
    data.users = {ada};
    signIn(ada);
    run(service<ControlBoardModelService>().pullOne(ControlBoardModelApiDTO::fromJson(duo)));
    const qint64 id = run(entries().create(newEntry(QStringLiteral("First"))));
    // Read before the upload, so the copy saved below knows nothing of the id the backend is about
    // to assign.
    const ControlBoardEntry stored = run(entries().findOne(id));

    // The edit is saved while the POST is waiting: "First" is already on its way when the row
    // becomes "Second". When the answer arrives, the upload may store the server id but must not
    // clear the export mark, or the edit would stay on this machine.
    editWhileRequestWaits("POST", QStringLiteral("/control-board-entries"), entries().upload(), [&]() -> QCoro::Task<void> {
        co_await entries().update(stored.copyWith({.name = QStringLiteral("Second")}));
    });
    EXPECT_EQ(data.entries.last().value(QStringLiteral("name")).toString(), QStringLiteral("First"));
    EXPECT_EQ(rows(QStringLiteral("control_board_entry"), QStringLiteral("name = 'Second' AND to_export = 1")), 1)
        << "the backend has only the version sent before the edit";

    // A PUT is expected and not a POST, which proves that the id from the first answer was stored
    // although the mark stayed.
    run(entries().upload());
    const QString documentId = data.entries.last().value(QStringLiteral("documentId")).toString();
    const auto puts = harness.backend.requests("PUT", QStringLiteral("/control-board-entries/") + documentId);
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(puts[0].json().toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Second"));
    // This time nothing changed during the request, so the mark is cleared.
    EXPECT_EQ(rows(QStringLiteral("control_board_entry"), QStringLiteral("to_export = 1")), 0);
}

TEST_F(BoardEntryServiceTest, UploadFailuresKeepTheMarkAndUnsentDeletesAreDropped)
{
    data.models = {duo};
    signIn(ada);
    run(service<ControlBoardModelService>().pullOne(ControlBoardModelApiDTO::fromJson(duo)));
    // Created and removed before the first upload, so the backend has no record that could be
    // deleted.
    const qint64 gone = run(entries().create(newEntry(QStringLiteral("Gone"))));
    run(entries().remove(gone));
    run(entries().create(newEntry(QStringLiteral("Kept"))));

    harness.backend.setFault("POST", QStringLiteral("/control-board-entries"), {500, 0, false, false, -1});
    // The failed POST does not make upload() throw, in contrast to pull(). The failure shows in
    // the row, which keeps its mark.
    run(entries().upload());
    // The entry deleted before it reached the backend is never sent; its mark is cleared.
    EXPECT_EQ(harness.backend.count("POST", QStringLiteral("/control-board-entries")), 1);
    EXPECT_EQ(rows(QStringLiteral("control_board_entry"), QStringLiteral("name = 'Gone' AND to_export = 0")), 1);
    // The mark and the missing document id together make the next upload try the creation again.
    EXPECT_EQ(rows(QStringLiteral("control_board_entry"), QStringLiteral("name = 'Kept' AND to_export = 1 AND server_document_id IS NULL")), 1);

    harness.backend.clearFaults();
    // Nothing was edited in between; the mark that was kept is enough to send the entry.
    run(entries().upload());
    EXPECT_EQ(rows(QStringLiteral("control_board_entry"), QStringLiteral("name = 'Kept' AND to_export = 0")), 1);
}

TEST_F(BoardEntryServiceTest, AnotherAccountOnTheSameMachineNeitherSeesNorUploadsTheEntries)
{
    data.models = {duo};
    signIn(ada);
    run(service<ControlBoardModelService>().pullOne(ControlBoardModelApiDTO::fromJson(duo)));
    run(entries().create(newEntry(QStringLiteral("Ada's gate"))));

    signIn(bob);
    // The entry is still in the database file, but listing goes by the signed-in user.
    EXPECT_TRUE(run(entries().findAll(allEntries())).empty());
    // The row is marked for export, and bob's session still must not send it in his name.
    run(entries().upload());
    EXPECT_EQ(harness.backend.count("POST", QStringLiteral("/control-board-entries")), 0);

    signIn(ada);
    EXPECT_EQ(run(entries().findAll(allEntries())).size(), 1u);
    run(entries().upload());
    // The log was not cleared after bob's upload, so the single POST is the one made for ada.
    EXPECT_EQ(harness.backend.count("POST", QStringLiteral("/control-board-entries")), 1);
}

TEST_F(BoardEntryServiceTest, ModelsAreFoundByBoardIdAndARecreatedModelUpdatesItsRow)
{
    data.models = {duo};
    run(service<ControlBoardModelService>().pull());
    // The code 12.2 identifies a model here, while existsFromServer below asks by document id.
    const ControlBoardModel model = run(service<ControlBoardModelService>().findOneByBoardId(QStringLiteral("12.2")));
    EXPECT_EQ(model.name(), QStringLiteral("Duo"));
    EXPECT_TRUE(run(service<ControlBoardModelService>().existsFromServer(QStringLiteral("mdl-7"))));
    EXPECT_EQ(errorOf<DbNotFoundFailure>([&] { run(service<ControlBoardModelService>().findOneByBoardId(QStringLiteral("1.1"))); }),
              "Control board model with boardId 1.1 not found in local database.");

    // Deleted and re-created on the backend: new document id, same code.
    data.models = {DataBackend::model(QStringLiteral("mdl-70"), QStringLiteral("12.2"), QStringLiteral("Duo II"), 70)};
    // The document id mdl-70 is new to the local table, but the code 12.2 is not. Matching on the
    // code updates the row; matching on the id alone would have added a second one.
    run(service<ControlBoardModelService>().pull());
    EXPECT_EQ(rows(QStringLiteral("control_board_model")), 1);
    EXPECT_EQ(run(service<ControlBoardModelService>().findOneByBoardId(QStringLiteral("12.2"))).name(), QStringLiteral("Duo II"));
}

TEST_F(BoardEntryServiceTest, AModelRecreatedUnderNewIdsTakesThemSoLaterPullsFindItByThem)
{
    data.models = {duo};
    run(service<ControlBoardModelService>().pull());
    // Deleted and made again on the backend: new server id and document id, same code.
    data.models = {DataBackend::model(QStringLiteral("mdl-70"), QStringLiteral("12.2"), QStringLiteral("Duo II"), 70)};
    run(service<ControlBoardModelService>().pull());

    EXPECT_EQ(rows(QStringLiteral("control_board_model")), 1);
    // Besides the name, both server ids have to move to the existing row. If it kept mdl-7, a
    // later lookup by mdl-70 would not find it.
    EXPECT_EQ(rows(QStringLiteral("control_board_model"),
                   QStringLiteral("external_code = '12.2' AND server_id = 70 AND server_document_id = 'mdl-70'")),
              1);
    EXPECT_TRUE(run(service<ControlBoardModelService>().existsFromServer(QStringLiteral("mdl-70"))));
    // The former document id is given up, not kept next to the new one.
    EXPECT_FALSE(run(service<ControlBoardModelService>().existsFromServer(QStringLiteral("mdl-7"))));

    // The next change of the new record reaches the same row by its document id.
    data.models = {DataBackend::model(QStringLiteral("mdl-70"), QStringLiteral("12.2"), QStringLiteral("Duo III"), 70)};
    // A positive result is expected, and the count below stays at 1, so the change landed in the
    // existing row.
    EXPECT_GT(run(service<ControlBoardModelService>().pullOne(ControlBoardModelApiDTO::fromJson(data.models.first()))), 0);
    EXPECT_EQ(rows(QStringLiteral("control_board_model")), 1);
    EXPECT_EQ(run(service<ControlBoardModelService>().findOneByBoardId(QStringLiteral("12.2"))).name(),
              QStringLiteral("Duo III"));
}

TEST_F(BoardEntryServiceTest, OnlineRepositoryEncodesIdsAsOneSegment)
{
    data.models = {DataBackend::model(QStringLiteral("mdl-1"), QStringLiteral("0A1"))};
    (void)run(ControlBoardModelRepository::online().findOneByBoardId(QStringLiteral("0A1")));
    // The board id goes out as text, with its leading zero and upper-case letter intact.
    EXPECT_EQ(harness.backend.requests().last().path, QStringLiteral("/control-board-models/board-id/0A1"));
    // This address is made to answer. If "../users/me" were resolved as a path, the call would
    // succeed and be counted here; encoded as one segment it names an entry that does not exist.
    harness.backend.routeJson("GET", QStringLiteral("/users/me"), ada);
    EXPECT_ANY_THROW(run(ControlBoardEntryRepository::online().findOne(QStringLiteral("../users/me"))));
    EXPECT_EQ(harness.backend.count("GET", QStringLiteral("/users/me")), 0);

    // A dot segment would be resolved away by the network layer and reach the
    // list endpoint or the root instead; an empty id would name the list.
    harness.backend.routeJson("GET", QStringLiteral("/"), QJsonObject{});
    for (const QString &id : {QStringLiteral("."), QStringLiteral(".."), QString()}) {
        SCOPED_TRACE(id.toStdString());
        harness.backend.clearLog();
        // The same ids go through four repositories, and for entries through the update as well as
        // the read, because each builds an address from an id.
        EXPECT_THROW(run(ControlBoardEntryRepository::online().findOne(id)), std::invalid_argument);
        EXPECT_THROW(run(MemoryRepository::online().findOne(id)), std::invalid_argument);
        EXPECT_THROW(run(UserRepository::online().findOne(id)), std::invalid_argument);
        EXPECT_THROW(run(ControlBoardModelRepository::online().findOneByBoardId(id)), std::invalid_argument);
        EXPECT_THROW(run(ControlBoardEntryRepository::online().update(UpdateControlBoardEntryApiRequest{id, "n", "a", false})),
                     std::invalid_argument);
        // The exception alone is not enough: nothing may have been sent before it.
        EXPECT_TRUE(harness.backend.requests().isEmpty());
    }
    // Every other character is kept inside the one segment.
    harness.backend.clearLog();
    // Unencoded, "?" would start the query, "#" the fragment and "%" an escape. A dot inside a
    // longer id is allowed. The call still fails because the backend has no such memory.
    EXPECT_ANY_THROW(run(MemoryRepository::online().findOne(QStringLiteral("a.b c?d#e%f"))));
    EXPECT_EQ(harness.backend.requests().value(0).path, QStringLiteral("/memories/a.b c?d#e%f"));
}
