// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The machines of the saved memories: the list (the signed-in user's only,
// paging, search, the user looked up once), the detail (occupancy) and the
// edit (name and address of the memory's own row), on the real services.
#include "features/saved_records_fixture.h"

#include "platform/secure_storage/secure_storage_service.h"
#include "features/memories/presentation/bloc/memories_detail_bloc.h"
#include "features/memories/presentation/bloc/memories_edit_bloc.h"
#include "features/memories/presentation/cubit/memories_list_cubit.h"

namespace {

using MemoriesTest = SavedRecordsTest;

TEST_F(MemoriesTest, TheListPagesThroughTheSignedInUsersMemoriesOnly)
{
    for (int i = 0; i < 10; ++i)
        addMemory(QStringLiteral("Garage %1").arg(i));
    // With the ten garages this makes eleven, one more than a page of ten. The name carries % and
    // _, which are wildcards in an SQL LIKE, for the searches below; the last argument picks the
    // 120-slot type.
    addMemory(QStringLiteral("Gate_100%"), std::nullopt, true);
    // A memory is stored for whoever is signed in at that moment, so bob gets this one, and ada is
    // signed in again before the list is read.
    signIn(bob);
    addMemory(QStringLiteral("Bob's garage"));
    signIn(ada);

    MemoriesListCubit page(clock);
    SearchPagedList &list = *page.list();
    // The first two numbers add up to ada's eleven memories; bob's would have made them twelve.
    EXPECT_EQ(pageThrough(list), (std::vector<int>{10, 1, 0}));
    EXPECT_FALSE(column(list, "name").contains(QStringLiteral("Bob's garage")));
    const QList<QVariant> items = list.records()->items();
    const auto gate = std::find_if(items.begin(), items.end(), [](const QVariant &v) {
        return v.value<MemoriesRow>().name == QStringLiteral("Gate_100%");
    });
    // Fatal, because the lines below dereference the iterator.
    ASSERT_NE(gate, items.end());
    EXPECT_EQ(gate->value<MemoriesRow>().memoryTypeSize, 120);
    EXPECT_EQ(gate->value<MemoriesRow>().memoryTypeKey, QStringLiteral("models.memory_type.type.plus"));
    EXPECT_EQ(gate->value<MemoriesRow>().address, QString()) << "no address: the card shows no location";

    struct Case {
        QString typed;
        QStringList names;
    };
    // Blanks around the text and its case do not matter. % and _ must match themselves: taken as
    // wildcards, either would bring back all of ada's names. Bob finds nothing although his memory
    // is in the same store.
    const std::vector<Case> cases = {
        {" garage 1 ", {"Garage 1"}},
        {"%", {"Gate_100%"}},
        {"_", {"Gate_100%"}},
        {"Bob", {}},
    };
    for (const Case &c : cases) {
        list.setSearchText(c.typed);
        // The search starts after a pause in typing, measured on the injected clock, so the test
        // moves the time itself.
        clock.advance(500ms);
        ASSERT_TRUE(settled(list));
        EXPECT_EQ(column(list, "name"), c.names) << '"' << c.typed.toStdString() << '"';
    }
}

TEST_F(MemoriesTest, AFailedUserLookupFailsThePageAndTheNextRequestLooksAgain)
{
    addMemory(QStringLiteral("Garage"));
    // The signed-in user is an entry of the secure store. Removing it makes the user lookup fail
    // while the memory stays in the database.
    run(harness.store().remove(SecureKeys::currentUser));
    MemoriesListCubit page(clock);
    SearchPagedList &list = *page.list();
    list.start();
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(list.records()->status(), PagedListModel::FirstPageError);
    EXPECT_EQ(list.records()->error()->className(), QStringLiteral("StorageNotFoundFailure"));

    run(service<AppService>().setCurrentUserEmail(QStringLiteral("ada@x.io")));
    // The same list is asked again, so the failed lookup must not have been kept as an answer.
    list.refresh();
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(column(list, "name"), QStringList{"Garage"});
}

TEST_F(MemoriesTest, TheDetailCountsVirtualFreeAndUsedSlots)
{
    // Numbers the remotes from 1000, the virtual ones first: remotes(3, 2) makes 1000 and 1001
    // virtual and 1002 to 1004 physical.
    const auto remotes = [](int physical, int virtuals) {
        QList<Remote> out;
        for (int i = 0; i < physical + virtuals; ++i)
            out << remote(QString::number(1000 + i), i < virtuals ? RemoteType::virtualRemote : RemoteType::physical);
        return out;
    };
    struct Case {
        const char *what;
        bool large;
        // A memory can come without a remote list at all, which counts as no slot used.
        std::optional<QList<Remote>> remotes;
        std::optional<QString> address;
        // In order: name, address as stored, address as shown, slots, type key, then virtual, free
        // and used slots. A blank address stays as stored, and its shown form is a dash.
        MemoriesView view;
    };
    const std::vector<Case> cases = {
        {"120 slots, 5 remotes, 2 virtual", true, remotes(3, 2), QStringLiteral("Via Po 2"),
         {"M", "Via Po 2", "Via Po 2", 120, "models.memory_type.type.plus", 2, 115, 5}},
        {"no remote list", false, std::nullopt, QStringLiteral("Via Po 2"),
         {"M", "Via Po 2", "Via Po 2", 30, "models.memory_type.type.std", 0, 30, 0}},
        {"no address", false, remotes(1, 0), std::nullopt, {"M", "", "-", 30, "models.memory_type.type.std", 0, 29, 1}},
        {"blank address", false, remotes(0, 1), QStringLiteral("  "), {"M", "  ", "-", 30, "models.memory_type.type.std", 1, 29, 1}},
    };
    for (const Case &c : cases) {
        // The memories all share one name, which does no harm because the detail loads by id.
        const qint64 id = addMemory(QStringLiteral("M"), c.address, c.large, c.remotes);
        MemoriesDetailBloc detail;
        StateRecorder states(*detail.record());
        detail.record()->load(int(id));
        ASSERT_TRUE(states.waitForStatus(ScreenStatus::Success)) << c.what;
        EXPECT_EQ(detail.memory(), c.view) << c.what;
    }

    MemoriesDetailBloc missing;
    StateRecorder failed(*missing.record());
    // The few memories stored above leave this id unused, so the load ends in the not-found
    // failure.
    missing.record()->load(999);
    ASSERT_TRUE(failed.waitForStatus(ScreenStatus::Failure));
    EXPECT_EQ(missing.record()->state().errorText(), QStringLiteral("T:failures.db_not_found"));
}

TEST_F(MemoriesTest, TheEditNeedsANameOnlyAndSavesTheMemorysOwnRowKeepingItsRemotes)
{
    MemoriesEditBloc edit;
    const QString required = QStringLiteral("T:miscellaneous.validations.required{field=T:models.memory.name}");
    // A field is judged with the whole form's values at hand. A name of one blank counts as
    // missing, and the field's label inside the message is translated as well.
    EXPECT_EQ(edit.editor()->fieldError("name", {{"name", " "}, {"address", "Via Po 2"}}), required);
    EXPECT_EQ(edit.editor()->fieldError("address", {{"name", "M"}, {"address", ""}}), QString()) << "the address may stay empty";

    const qint64 id = addMemory(QStringLiteral("Garage"), QStringLiteral("Via Po 2"), false,
                                QList<Remote>{remote(QStringLiteral("11")), remote(QStringLiteral("12"), RemoteType::virtualRemote)});
    // Counted before the save and compared after it, to show that saving name and address neither
    // drops nor duplicates the remotes' buttons.
    const qint64 buttonsBefore = rows(QStringLiteral("remote_button"));
    edit.loader()->record()->load(int(id));
    // The editor can save once the loaded record has reached it. The recorder is attached after
    // that, so the states compared below come from saving.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return edit.editor()->canSave(); }));
    StateRecorder states(*edit.editor());
    edit.editor()->save({{"name", "Garage north"}, {"address", ""}});
    edit.editor()->save({{"name", "Garage north"}, {"address", ""}}); // pressed twice
    ASSERT_TRUE(states.waitForStatus(ScreenStatus::Success));
    // Lets a second save, had one started, deliver its states before the comparison. The press
    // made while the first save runs is dropped, which leaves one loading and one success.
    TestEnv::drainEvents();
    EXPECT_EQ(states.statuses(), (QList<ScreenStatus::Status>{ScreenStatus::Loading, ScreenStatus::Success}));

    MemoriesDetailBloc detail;
    StateRecorder loaded(*detail.record());
    detail.record()->load(int(id));
    ASSERT_TRUE(loaded.waitForStatus(ScreenStatus::Success));
    EXPECT_EQ(detail.memory().name, QStringLiteral("Garage north"));
    EXPECT_EQ(detail.memory().addressText, QStringLiteral("-")) << "an address saved empty shows as none";
    EXPECT_EQ(detail.memory().usedSpace, 2);
    EXPECT_EQ(detail.memory().virtualRemotes, 1);
    EXPECT_EQ(rows(QStringLiteral("remote_button")), buttonsBefore);
    // The save marks the row for the next upload, so the change is not lost when there is no
    // connection.
    EXPECT_EQ(rows(QStringLiteral("memory"), QStringLiteral("to_export = 1")), 1);
}

TEST_F(MemoriesTest, AMemoryEditedOfflineReachesTheBackendAtTheNextUpload)
{
    const QJsonObject type = DataBackend::memoryType("mt-30", 30, "std");
    data.users = {ada};
    data.memoryTypes = {type};
    data.memories = {DataBackend::memory(QStringLiteral("m-1"), QStringLiteral("Garage"), type, ada)};
    // The pull stores the backend's memory locally together with its backend id, which the later
    // PUT needs. The user and the type are set up first because the memory refers to them.
    run(service<MemoryService>().pull());
    MemoriesListCubit page(clock);
    SearchPagedList &list = *page.list();
    list.start();
    ASSERT_TRUE(settled(list));
    ASSERT_EQ(list.records()->rowCount(), 1);
    // This is the local row's id, which the editor loads by; the backend knows the memory as m-1.
    const int id = list.records()->items().first().value<MemoriesRow>().id;
    // Drops the pull's requests, so the log tells whether the offline save sent anything.
    harness.backend.clearLog();

    connectivity->kinds = {ConnectivityKind::none};
    MemoriesEditBloc edit;
    edit.loader()->record()->load(id);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return edit.editor()->canSave(); }));
    StateRecorder states(*edit.editor());
    edit.editor()->save({{"name", "Garage north"}, {"address", "Via Po 4"}});
    ASSERT_TRUE(states.waitForStatus(ScreenStatus::Success));
    EXPECT_TRUE(harness.backend.requests().isEmpty());

    connectivity->kinds = {ConnectivityKind::wifi};
    run(service<MemoryService>().upload());
    // One request in all: the edited memory goes out as an update of m-1, with no other call
    // beside it.
    ASSERT_EQ(harness.backend.requests().size(), 1);
    const QList<QJsonObject> puts = bodies("PUT", QStringLiteral("/memories/m-1"));
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(puts[0].value("name").toString(), QStringLiteral("Garage north"));
    EXPECT_EQ(puts[0].value("address").toString(), QStringLiteral("Via Po 4"));
    // A successful upload takes the mark off again, so the next one has nothing to send for this
    // memory.
    EXPECT_EQ(rows(QStringLiteral("memory"), QStringLiteral("to_export = 1")), 0);
}

} // namespace
