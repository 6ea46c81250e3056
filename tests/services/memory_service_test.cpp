// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services_fixture.h"

#include "repositories/remote_repository/remote_repository.h"

namespace {

// The arguments are order, then channel: button(2, 3) is the second button on channel 3. It
// carries no id, as a button not yet stored.
RemoteButton button(qint64 order, qint64 channel)
{
    return RemoteButton(std::nullopt, order, channel, {}, {});
}

// Without an id this is a remote still to be created, with one it stands for a stored row. The
// name follows from the code, "R 222" for 222.
Remote remote(std::optional<qint64> id, const QString &code, QList<RemoteButton> buttons)
{
    return Remote(id, QStringLiteral("R ") + code, code, std::nullopt, RemoteType::physical, std::move(buttons), {}, {});
}

} // namespace

class MemoryServiceTest : public DataServicesTest {
protected:
    // The base fixture comes first, because signing in and pulling the type already use its
    // database and services. Both return local ids, which newMemory() and the filters need.
    void SetUp() override
    {
        DataServicesTest::SetUp();
        userId = signIn(ada);
        typeId = run(service<MemoryTypeService>().pullOne(MemoryTypeApiDTO::fromJson(type30)));
    }

    // The owner is whoever is signed in at the time of the call, so a memory made after
    // signIn(bob) is Bob's. `remotes` without a value means that none are given, which is not the
    // same as an empty list.
    Memory newMemory(const QString &name, std::optional<QList<Remote>> remotes)
    {
        const User me = run(service<UserService>().findMe());
        return Memory(std::nullopt, name, QStringLiteral("Via Po 2"), MemoryType(typeId, 30, QStringLiteral("std")), me,
                      std::move(remotes), {}, {}, false, false);
    }

    MemoryService &memories() { return service<MemoryService>(); }

    const QJsonObject type30 = DataBackend::memoryType(QStringLiteral("mt-30"), 30);
    qint64 userId = 0;
    qint64 typeId = 0;
};

TEST_F(MemoryServiceTest, SaveWithNewAndStoredRemotesRoundTrips)
{
    // Remote 111 is stored beforehand without buttons. The memory below then names it twice by its
    // id, now with one button, so the save must reuse the row, link it once and add the button.
    const qint64 stored = run(service<RemoteService>().create(remote(std::nullopt, QStringLiteral("111"), {})));
    const qint64 id = run(memories().create(newMemory(
        QStringLiteral("Garage"),
        QList<Remote>{remote(std::nullopt, QStringLiteral("222"), {button(1, 1), button(2, 3)}),
                      remote(stored, QStringLiteral("111"), {button(1, 2)}),
                      remote(stored, QStringLiteral("111"), {button(1, 2)})})));

    const Memory memory = run(memories().findOne(id));
    EXPECT_EQ(memory.name(), QStringLiteral("Garage"));
    ASSERT_TRUE(memory.remotes());
    ASSERT_EQ(memory.remotes()->size(), 2) << "a remote listed twice is linked once";
    EXPECT_EQ(rows(QStringLiteral("remote")), 2);
    EXPECT_EQ(rows(QStringLiteral("memory_remote_relation")), 2);
    // The order in which the remotes come back is not relied on; the new one is picked out by its
    // code.
    const Remote &fresh = memory.remotes()->at(0).code() == QStringLiteral("222") ? memory.remotes()->at(0) : memory.remotes()->at(1);
    EXPECT_EQ(fresh.remoteButtons(), (QList<RemoteButton>{button(1, 1), button(2, 3)}));
    EXPECT_EQ(rows(QStringLiteral("memory"), QStringLiteral("to_export = 1")), 1);

    // Only name and address: remotes, buttons and links stay.
    run(memories().update(memory.copyWith({.name = QStringLiteral("Garage 2"), .remotes = std::optional<QList<Remote>>()}), true));
    // An empty list does not clear the links either: both stay, and so do the three buttons, two
    // of 222 and one of 111. In a pull it is different, where a memory that arrives without
    // remotes loses its links.
    run(memories().update(memory.copyWith({.name = QStringLiteral("Garage 3"), .remotes = QList<Remote>{}})));
    EXPECT_EQ(rows(QStringLiteral("memory_remote_relation")), 2);
    EXPECT_EQ(rows(QStringLiteral("remote_button")), 3);
    EXPECT_EQ(run(memories().findOne(id)).name(), QStringLiteral("Garage 3"));

    // "222" occurs only as a remote's code, the memory being called "Garage 3" by now. It is
    // therefore found with remoteCodeSearch and not found without it.
    const auto listed = run(memories().findAll(FindAllRequest(
        0, std::nullopt, FilterMap{{QStringLiteral("userId"), userId}, {QStringLiteral("search"), QStringLiteral("222")},
                                   {QStringLiteral("remoteCodeSearch"), true}})));
    EXPECT_EQ(listed.size(), 1u);
    EXPECT_TRUE(run(memories().findAll(FindAllRequest(0, std::nullopt, FilterMap{{QStringLiteral("search"), QStringLiteral("222")}}))).empty());
    EXPECT_TRUE(run(service<RemoteService>().existsInMemory(QStringLiteral("222"), id)));
    EXPECT_EQ(run(service<RemoteService>().findOneByCode(QStringLiteral("222"))).remoteButtons()->size(), 2);
}

TEST_F(MemoryServiceTest, SearchTakesTheTypedTextLiterally)
{
    // The names hold the characters that mean something in an SQL LIKE pattern, the wildcards %
    // and _, and the backslash that is commonly used to escape them.
    for (const char *name : {"Sale 50% off", "Gate A_B", "Gate AxB", "Back\\slash"})
        run(memories().create(newMemory(QString::fromLatin1(name), std::nullopt)));
    run(memories().create(newMemory(QStringLiteral("Codes"), QList<Remote>{remote(std::nullopt, QStringLiteral("1%2"), {})})));
    struct Case {
        const char *search;
        bool remoteCodes;
        QStringList names;
    };
    // Taken as a wildcard, "_" would match every name and "A_B" would match "Gate AxB" too. "%"
    // with remote codes finds "Codes" through its code 1%2 and still finds "Sale 50% off" by name,
    // so codes widen the search rather than replace it. "gate a" shows that case is ignored.
    for (const Case &c : {Case{"%", false, {"Sale 50% off"}}, Case{"%", true, {"Codes", "Sale 50% off"}},
                          Case{"A_B", true, {"Gate A_B"}}, Case{"_", false, {"Gate A_B"}},
                          Case{"\\", true, {"Back\\slash"}}, Case{"gate a", false, {"Gate A_B", "Gate AxB"}}}) {
        SCOPED_TRACE(c.search);
        const auto listed = run(memories().findAll(FindAllRequest(
            0, std::nullopt, FilterMap{{QStringLiteral("search"), QString::fromLatin1(c.search)},
                                       {QStringLiteral("remoteCodeSearch"), c.remoteCodes}})));
        QStringList names;
        for (const MemorySimple &m : listed)
            names << m.name();
        // Sorted because the order of the listing is not what is tested; the expected names are
        // written in sorted order.
        names.sort();
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(MemoryServiceTest, AFailedSaveLeavesNothingWritten)
{
    // The first button is inserted while the table is empty and passes; the second finds one row
    // and is refused. The save thus fails after it has begun writing, and what it wrote must be
    // undone in all four tables.
    RawSql(dbPath).exec(QStringLiteral("CREATE TRIGGER no_second_button BEFORE INSERT ON remote_button "
                                       "WHEN (SELECT COUNT(*) FROM remote_button) >= 1 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_ANY_THROW(run(memories().create(newMemory(
        QStringLiteral("Garage"), QList<Remote>{remote(std::nullopt, QStringLiteral("222"), {button(1, 1), button(2, 1)})}))));
    for (const char *table : {"memory", "remote", "remote_button", "memory_remote_relation"})
        EXPECT_EQ(rows(QLatin1String(table)), 0) << table;

    // newMemory() gives no id, and an update has no row to go to without one. The lookups after it
    // each name the missing key in their message.
    EXPECT_EQ(errorOf<std::invalid_argument>([&] { run(memories().update(newMemory(QStringLiteral("x"), std::nullopt))); }),
              "Memory id cannot be null for update operation.");
    EXPECT_EQ(errorOf<std::runtime_error>([&] { run(service<RemoteService>().findOneByCode(QStringLiteral("999"))); }),
              "Remote with code 999 not found");
    EXPECT_EQ(errorOf<DbNotFoundFailure>([&] { run(service<MemoryTypeService>().findOneBySize(12)); }),
              "Memory type with size 12 not found in local database.");
    EXPECT_EQ(errorOf<DbNotFoundFailure>([&] { run(memories().findOne(77)); }), "Memory with id 77 not found in local database.");
}

TEST_F(MemoryServiceTest, VirtualRemotesAreStoredAllOrNothing)
{
    for (int i = 1; i <= 3; ++i)
        data.virtualRemotes.append(DataBackend::remote(QStringLiteral("v-%1").arg(i), QStringLiteral("90%1").arg(i), {}, QStringLiteral("virtual")));
    const auto created = run(service<RemoteService>().createVirtuals(3));
    ASSERT_EQ(created.size(), 3u);
    EXPECT_EQ(created[0].code(), QStringLiteral("901"));
    EXPECT_EQ(created[2].code(), QStringLiteral("903"));
    EXPECT_TRUE(created[0].id().has_value());
    EXPECT_EQ(created[0].type(), RemoteType::virtualRemote);
    // The request carries only the number wanted; the codes are chosen by the backend.
    EXPECT_EQ(harness.backend.requests("POST", QStringLiteral("/remotes/create-virtual"))[0].body, QByteArray(R"({"count":3})"));

    for (int i = 4; i <= 6; ++i)
        data.virtualRemotes.append(DataBackend::remote(QStringLiteral("v-%1").arg(i), QStringLiteral("90%1").arg(i), {}, QStringLiteral("virtual")));
    // The last remote of the second batch is refused, when 904 and 905 could already have been
    // written. The count staying at 3 shows that they are not kept, and that the first batch is
    // untouched.
    RawSql(dbPath).exec(QStringLiteral("CREATE TRIGGER no_906 BEFORE INSERT ON remote WHEN NEW.code = '906' "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const std::string message = errorOf<std::runtime_error>([&] { run(service<RemoteService>().createVirtuals(3)); });
    EXPECT_EQ(message.rfind("Failed to create virtual remote: ", 0), 0u) << message;
    EXPECT_EQ(rows(QStringLiteral("remote")), 3);
}

TEST_F(MemoryServiceTest, PullStoresMemoriesWithRemotesAndReplacesTheirButtons)
{
    data.users = {ada};
    data.memoryTypes = {type30};
    const QJsonObject r1 = DataBackend::remote(QStringLiteral("r-1"), QStringLiteral("123"),
                                               {DataBackend::button(QStringLiteral("b-1"), 1, 1), DataBackend::button(QStringLiteral("b-2"), 2, 2)});
    data.remotes = {r1};
    // The memory brings r1 along although r1 is also pulled by itself; both must end up in the
    // same row.
    data.memories = {DataBackend::memory(QStringLiteral("m-1"), QStringLiteral("Gate"), type30, ada, {r1})};

    // Types and remotes are pulled ahead of the memories that refer to them.
    run(service<MemoryTypeService>().pull());
    run(service<RemoteService>().pull());
    run(memories().pull());
    run(memories().pull()); // the known buttons replace themselves: still exactly two
    EXPECT_EQ(rows(QStringLiteral("memory")), 1);
    EXPECT_EQ(rows(QStringLiteral("remote")), 1);
    EXPECT_EQ(rows(QStringLiteral("remote_button")), 2);
    EXPECT_EQ(rows(QStringLiteral("memory_remote_relation")), 1);
    // SetUp has already stored this type, so pulling it again must find that row and not add
    // another.
    EXPECT_EQ(rows(QStringLiteral("memory_type")), 1);

    // The backend drops the remote from the memory: no link is left.
    data.memories = {DataBackend::memory(QStringLiteral("m-1"), QStringLiteral("Gate"), type30, ada, {})};
    run(memories().pull());
    EXPECT_EQ(rows(QStringLiteral("memory_remote_relation")), 0);

    const auto types = run(service<MemoryTypeService>().findAll(FindAllRequest(-1)));
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].size(), 30);
}

TEST_F(MemoryServiceTest, UploadSendsOnlyTheSignedInUsersMemoriesAndStoresTheIds)
{
    data.memoryTypes = {type30};
    run(memories().create(newMemory(QStringLiteral("Ada's"), QList<Remote>{remote(std::nullopt, QStringLiteral("5"), {button(1, 1)})})));
    signIn(bob);
    run(memories().create(newMemory(QStringLiteral("Bob's"), std::nullopt)));
    // Ada's memory is marked for upload as well, but Bob is signed in now, so it must stay behind.
    run(memories().upload());
    auto posts = harness.backend.requests("POST", QStringLiteral("/memories"));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].json().toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Bob's"));
    // The type is sent by its id on the backend, not by the local `typeId`.
    EXPECT_EQ(posts[0].json().toObject().value(QStringLiteral("memoryType")).toString(), QStringLiteral("mt-30"));

    signIn(ada);
    harness.backend.setFault("POST", QStringLiteral("/memories"), {500, 0, false, false, 1});
    // A refused request does not make upload() throw; the mark left on the row is what brings the
    // memory up again on the next call.
    run(memories().upload());
    EXPECT_EQ(rows(QStringLiteral("memory"), QStringLiteral("name = 'Ada''s' AND to_export = 1")), 1) << "a failed upload stays marked";
    run(memories().upload());
    posts = harness.backend.requests("POST", QStringLiteral("/memories"));
    // The log holds Bob's post, Ada's failed one and her second try, so index 2 is the one that
    // succeeded.
    ASSERT_EQ(posts.size(), 3);
    EXPECT_EQ(posts[2].json().toObject().value(QStringLiteral("remotes")).toArray().size(), 1);
    EXPECT_EQ(rows(QStringLiteral("memory"), QStringLiteral("to_export = 0 AND server_document_id IS NOT NULL")), 2);
}

TEST_F(MemoryServiceTest, ListsShowOnlyTheSignedInUsersMemoriesWhateverTheFilterAsks)
{
    run(memories().create(newMemory(QStringLiteral("Ada's garage"), std::nullopt)));
    const qint64 bobId = signIn(bob);
    run(memories().create(newMemory(QStringLiteral("Bob's garage"), std::nullopt)));
    // Back to Ada before listing, so that Bob's memory is in the database but not hers to see.
    signIn(ada);
    const auto names = [&](FilterMap filters) {
        QStringList out;
        for (const MemorySimple &m : run(memories().findAll(FindAllRequest(-1, std::nullopt, std::move(filters)))))
            out << m.name();
        return out;
    };
    const QStringList adas{QStringLiteral("Ada's garage")};
    EXPECT_EQ(names({}), adas);
    // Asking for Bob's id neither shows his memories nor empties the list: the filter gives way to
    // the signed-in user.
    EXPECT_EQ(names({{QStringLiteral("userId"), bobId}}), adas);
    // Both names contain "garage", so only the owner can keep Bob's out of the result.
    EXPECT_EQ(names({{QStringLiteral("search"), QStringLiteral("garage")}}), adas);
}

TEST_F(MemoryServiceTest, AnEditSavedWhileTheUploadRunsGoesUpNext)
{
    data.memoryTypes = {type30};
    const qint64 id = run(memories().create(newMemory(QStringLiteral("First"), std::nullopt)));
    // This copy is taken before the first upload and so has no backend id. Both edits below start
    // from it, and saving them must not wipe the id that the upload has put into the row.
    const Memory stored = run(memories().findOne(id));

    // Renamed while the create is on its way: the backend got "First" only.
    editWhileRequestWaits("POST", QStringLiteral("/memories"), memories().upload(), [&]() -> QCoro::Task<void> {
        co_await memories().update(stored.copyWith({.name = QStringLiteral("Second")}), true);
    });
    EXPECT_EQ(data.memories.last().value(QStringLiteral("name")).toString(), QStringLiteral("First"));
    // The upload stores the backend's id but must leave the mark alone, since the row no longer
    // holds what was sent. Clearing it here would mean that "Second" is never uploaded.
    EXPECT_EQ(rows(QStringLiteral("memory"), QStringLiteral("name = 'Second' AND to_export = 1 AND server_document_id IS NOT NULL")), 1);

    // Renamed while the update is on its way.
    const QString documentId = data.memories.last().value(QStringLiteral("documentId")).toString();
    editWhileRequestWaits("PUT", QStringLiteral("/memories/") + documentId, memories().upload(), [&]() -> QCoro::Task<void> {
        co_await memories().update(stored.copyWith({.name = QStringLiteral("Third")}), true);
    });
    EXPECT_EQ(rows(QStringLiteral("memory"), QStringLiteral("name = 'Third' AND to_export = 1")), 1);

    run(memories().upload());
    const auto puts = harness.backend.requests("PUT", QStringLiteral("/memories/") + documentId);
    // The id from the create was kept, so both later names go up as updates of the same document:
    // "Second" was in the request that waited, "Third" goes with the upload after it.
    ASSERT_EQ(puts.size(), 2);
    EXPECT_EQ(puts[0].json().toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Second"));
    EXPECT_EQ(puts[1].json().toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Third"));
    EXPECT_EQ(rows(QStringLiteral("memory"), QStringLiteral("to_export = 1")), 0);
}

TEST_F(MemoryServiceTest, RemoteEditsGoUpWithTheirMemoryAndLaterBackendChangesArrive)
{
    data.users = {ada};
    data.memoryTypes = {type30};
    const QJsonObject r1 = DataBackend::remote(QStringLiteral("r-1"), QStringLiteral("123"), {DataBackend::button(QStringLiteral("b-1"), 1, 1)});
    data.remotes = {r1};
    data.memories = {DataBackend::memory(QStringLiteral("m-1"), QStringLiteral("Gate"), type30, ada, {r1})};
    run(service<RemoteService>().pull());
    run(memories().pull());
    // A pull returns no local id, so the row is looked up by its backend id; count() serves here
    // to read that single number.
    const qint64 memoryId = RawSql(dbPath).count(QStringLiteral("SELECT id FROM memory WHERE server_document_id = 'm-1'"));
    const Memory pulled = run(memories().findOne(memoryId));
    ASSERT_EQ(pulled.remotes()->size(), 1);

    // The stored remote renamed with another button, and a new remote.
    const Remote mine = pulled.remotes()->at(0).copyWith(
        {.name = QStringLiteral("Mine"), .remoteButtons = QList<RemoteButton>{button(1, 1), button(2, 4)}});
    run(memories().update(pulled.copyWith({.remotes = QList<Remote>{mine, remote(std::nullopt, QStringLiteral("456"), {button(1, 2)})}})));
    run(memories().upload());

    const auto puts = harness.backend.requests("PUT", QStringLiteral("/memories/m-1"));
    ASSERT_EQ(puts.size(), 1);
    const QJsonArray sent = puts[0].json().toObject().value(QStringLiteral("remotes")).toArray();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].toObject().value(QStringLiteral("id")).toString(), QStringLiteral("r-1"));
    EXPECT_EQ(sent[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Mine"));
    EXPECT_EQ(sent[0].toObject().value(QStringLiteral("buttons")).toArray().size(), 2);
    // The new remote must be sent with an explicit null as its id: a missing key would read as
    // undefined, for which isNull() is false.
    EXPECT_TRUE(sent[1].toObject().value(QStringLiteral("id")).isNull());
    for (const char *table : {"memory", "remote", "remote_button"})
        EXPECT_EQ(rows(QLatin1String(table), QStringLiteral("to_export = 1")), 0) << table << ": sent, so no longer marked";
    EXPECT_EQ(rows(QStringLiteral("remote"), QStringLiteral("code = '456' AND server_document_id IS NOT NULL")), 1)
        << "the remote the backend created keeps its ids";

    // Changed on the backend afterwards: the next pulls bring it, and the
    // remote created by the upload is found again, not copied.
    for (QJsonObject &r : data.remotes) {
        // Only r-1 is altered, in the backend's own data. The remote with code 456 stays as the
        // upload created it, so that the pulls have to recognise it.
        if (r.value(QStringLiteral("documentId")).toString() == QStringLiteral("r-1")) {
            r.insert(QStringLiteral("name"), QStringLiteral("Theirs"));
            r.insert(QStringLiteral("updatedAt"), DataBackend::time(9));
        }
    }
    run(service<RemoteService>().pull());
    // The local name "Mine" has been sent and is no longer marked, so the backend's newer name may
    // replace it.
    EXPECT_EQ(rows(QStringLiteral("remote"), QStringLiteral("server_document_id = 'r-1' AND name = 'Theirs'")), 1);
    run(memories().pull());
    // A third row would be a second copy of 456, stored because its backend id had not been kept
    // after the upload.
    EXPECT_EQ(rows(QStringLiteral("remote")), 2);

    // The next update names every remote by its id.
    run(memories().update(run(memories().findOne(memoryId)).copyWith({.name = QStringLiteral("Gate 2")})));
    run(memories().upload());
    const QJsonArray again = harness.backend.requests("PUT", QStringLiteral("/memories/m-1")).last().json().toObject().value(
        QStringLiteral("remotes")).toArray();
    ASSERT_EQ(again.size(), 2);
    // In the first update the id of 456 was null; if it were null again, the backend would create
    // that remote once more.
    for (const QJsonValue &r : again)
        EXPECT_TRUE(r.toObject().value(QStringLiteral("id")).isString());
    EXPECT_EQ(data.remotes.size(), 2) << "no remote created twice on the backend";
}

// Remotes are stored together; when that fails, one by one, so that only the
// refused one is missing and the table's mark stays back for it.
TEST_F(MemoryServiceTest, RemotePullFallsBackToOneByOneWhenStoringTogetherFails)
{
    // The refused remote stands between two good ones, so r-3 being stored shows that the
    // one-by-one pass goes on after a failure.
    data.remotes = {DataBackend::remote(QStringLiteral("r-1"), QStringLiteral("111")),
                    DataBackend::remote(QStringLiteral("r-2"), QStringLiteral("666")),
                    DataBackend::remote(QStringLiteral("r-3"), QStringLiteral("333"))};
    RawSql(dbPath).exec(QStringLiteral("CREATE TRIGGER no_666 BEFORE INSERT ON remote WHEN NEW.code = '666' "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    run(service<RemoteService>().pull());
    EXPECT_EQ(rows(QStringLiteral("remote")), 2);
    EXPECT_EQ(rows(QStringLiteral("remote"), QStringLiteral("code = '666'")), 0);
    // The pull as a whole does not throw, so the missing sync date is the trace it leaves. Were
    // the date set now, the next pull could pass over 666 as already fetched.
    EXPECT_FALSE(run(RemoteRepository::offline().getLastSyncDate()).has_value());

    RawSql(dbPath).exec(QStringLiteral("DROP TRIGGER no_666"));
    run(service<RemoteService>().pull());
    // The second pull brings 666 and meets the other two again; a count of 3 means that they were
    // not stored twice.
    EXPECT_EQ(rows(QStringLiteral("remote")), 3);
    EXPECT_TRUE(run(RemoteRepository::offline().getLastSyncDate()).has_value());
}
