// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The machines of the saved board configurations: the list (paging, search,
// reload), the detail (load, reload after an edit), the delete and the edit,
// on the real services and database.
#include "features/saved_records_fixture.h"

#include "features/control_boards_entries/presentation/bloc/control_boards_entries_detail_bloc.h"
#include "features/control_boards_entries/presentation/bloc/control_boards_entries_edit_bloc.h"
#include "features/control_boards_entries/presentation/cubit/control_boards_entries_list_cubit.h"

#include <QSignalSpy>

namespace {

using EntriesTest = SavedRecordsTest;

// Stands in for the confirmation question: it counts the call and gives its answer without
// waiting. An empty optional is a question dismissed without an answer. `asked` is a plain
// pointer, so the counter must outlive the task.
QCoro::Task<std::optional<bool>> answer(std::optional<bool> value, int *asked)
{
    ++*asked;
    co_return value;
}

TEST_F(EntriesTest, ElevenEntriesLoadAsPagesOfTenAndOneThenAnEmptyPageEndsTheList)
{
    // Eleven is one more than a page holds, so the second page comes back short.
    for (int i = 0; i < 11; ++i)
        addEntry(QStringLiteral("Gate %1").arg(i));
    ControlBoardsEntriesListCubit page(clock);
    SearchPagedList &list = *page.list();
    // The short page of one does not end the list; only the empty page after it does, which is why
    // a third load is expected.
    EXPECT_EQ(pageThrough(list), (std::vector<int>{10, 1, 0}));
    EXPECT_EQ(list.records()->status(), PagedListModel::Completed);
    EXPECT_EQ(list.records()->nextPageKey(), 3) << "pages 1 and 2 came; page 3 was empty";

    const QVariant first = list.records()->items().first();
    // value() on a variant of another type would quietly give a default row, so the type is
    // checked first.
    ASSERT_TRUE(first.canConvert<ControlBoardsEntriesRow>());
    const auto row = first.value<ControlBoardsEntriesRow>();
    EXPECT_EQ(row.modelName, QStringLiteral("Duo"));
    EXPECT_EQ(row.address, QStringLiteral("Via Roma 1"));
}

TEST_F(EntriesTest, SearchMatchesNamesContainingTheTypedTextWithPercentAndUnderscoreAsPlainCharacters)
{
    for (const QString &name : {QStringLiteral("Gate 100%"), QStringLiteral("Gate_1"), QStringLiteral("Gate 1"),
                                QStringLiteral("Door"), QStringLiteral("Back\\door")})
        addEntry(name);
    struct Case {
        QString typed;
        QStringList names;
    };
    // The expected names are in sorted order, not the order they were added in. "gate 1" also
    // finds "Gate 100%", which begins with the same six characters, but not "Gate_1", where an
    // underscore stands in place of the blank. With _ as a wildcard, "e_1" would find "Gate 1" and
    // "Gate 100%" as well.
    const std::vector<Case> cases = {
        {"", {"Back\\door", "Door", "Gate 1", "Gate 100%", "Gate_1"}},
        {"   ", {"Back\\door", "Door", "Gate 1", "Gate 100%", "Gate_1"}}, // blanks list everything
        {" gate 1 ", {"Gate 1", "Gate 100%"}},                           // trimmed, any case
        {"%", {"Gate 100%"}},
        {"_", {"Gate_1"}},
        {"e_1", {"Gate_1"}},
        {"0%", {"Gate 100%"}},
        {"\\", {"Back\\door"}},
        {"'; DROP TABLE control_board_entry; --", {}},
    };
    ControlBoardsEntriesListCubit page(clock);
    SearchPagedList &list = *page.list();
    list.start();
    ASSERT_TRUE(settled(list));
    for (const Case &c : cases) {
        list.setSearchText(c.typed);
        // The test clock never moves in this test, so the typing delay cannot run out: every
        // result here comes from submitting.
        list.submitSearch();
        ASSERT_TRUE(settled(list));
        EXPECT_EQ(column(list, "name"), c.names) << '"' << c.typed.toStdString() << '"';
    }
    EXPECT_EQ(clock.pendingCount(), 0u) << "finishing the entry cancels the delay";
}

TEST_F(EntriesTest, TypingReloadsOnce500msAfterTheLastChange)
{
    addEntry(QStringLiteral("Gate"));
    addEntry(QStringLiteral("Door"));
    ControlBoardsEntriesListCubit page(clock);
    SearchPagedList &list = *page.list();
    int firstPageLoads = 0;
    // Each load from page 1 passes through FirstPageLoading once, so counting that status counts
    // reloads. The comparison adds 1 or 0. It is connected before start() so that the opening load
    // is counted too.
    QObject::connect(list.records(), &PagedListModel::statusChanged, list.records(), [&] {
        firstPageLoads += list.records()->status() == PagedListModel::FirstPageLoading;
    });
    list.start();
    ASSERT_TRUE(settled(list));
    ASSERT_EQ(firstPageLoads, 1);

    // The changes come at 0, 200 and 400 ms, and each starts the delay afresh. The clock then
    // stands at 899 ms, one short of 400 + 500. If the first change's delay had kept running, a
    // load would have started at 500 ms.
    list.setSearchText(QStringLiteral("g"));
    clock.advance(200ms);
    list.setSearchText(QStringLiteral("ga"));
    clock.advance(200ms);
    list.setSearchText(QStringLiteral("gat"));
    clock.advance(499ms);
    // Lets a load that started too early show itself in the count.
    TestEnv::drainEvents();
    EXPECT_EQ(firstPageLoads, 1) << "still typing";
    clock.advance(1ms);
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(firstPageLoads, 2);
    EXPECT_EQ(column(list, "name"), QStringList{"Gate"});
}

TEST_F(EntriesTest, OnlyTheSignedInUsersEntriesAreListedAndTheReturnFromADetailReloadsFromTheFirstPage)
{
    addEntry(QStringLiteral("Ada's gate"));
    // An entry belongs to whoever is signed in when it is added, so the user is switched around
    // this one and back before the list is made.
    signIn(bob);
    addEntry(QStringLiteral("Bob's gate"));
    signIn(ada);

    ControlBoardsEntriesListCubit page(clock);
    SearchPagedList &list = *page.list();
    EXPECT_EQ(pageThrough(list), (std::vector<int>{1, 0}));
    EXPECT_EQ(column(list, "name"), QStringList{"Ada's gate"});
    // Bob's entry is stored in the same database and matches the text, so an empty result shows
    // that the search stays within Ada's entries.
    list.setSearchText(QStringLiteral("Bob"));
    list.submitSearch();
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(list.records()->status(), PagedListModel::Empty);

    // Back from a detail page, whatever happened there: from page 1 again.
    list.setSearchText(QString());
    list.submitSearch();
    ASSERT_TRUE(settled(list));
    // Added without telling the list, so it can appear only through a reload; by name it sorts
    // before "Ada's gate".
    addEntry(QStringLiteral("Ada's door"));
    list.setSearchText(QStringLiteral("Ada")); // typed, the delay still running
    list.detailClosed();
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(column(list, "name"), (QStringList{"Ada's door", "Ada's gate"}));
    EXPECT_EQ(clock.pendingCount(), 0u) << "the reload asked with the text of now";
}

TEST_F(EntriesTest, DetailLoadsTheEntryAndAMissingOneFailsWithNotFound)
{
    const qint64 id = addEntry(QStringLiteral("Villa Rossi"), QStringLiteral("Via Roma 12"));
    ControlBoardsEntriesDetailBloc detail;
    // The recorder is attached before load(), or the Loading state could pass unseen.
    StateRecorder states(*detail.record());
    detail.record()->load(int(id));
    ASSERT_TRUE(states.waitForStatus(ScreenStatus::Success));
    EXPECT_EQ(states.statuses(), (QList<ScreenStatus::Status>{ScreenStatus::Loading, ScreenStatus::Success}));
    EXPECT_EQ(detail.entry(), (ControlBoardsEntriesView{"Villa Rossi", "Duo", "1.4.0", "Via Roma 12"}));

    ControlBoardsEntriesDetailBloc missing;
    StateRecorder failed(*missing.record());
    // Only one entry was added here, so an id 100 higher belongs to none.
    missing.record()->load(int(id) + 100);
    ASSERT_TRUE(failed.waitForStatus(ScreenStatus::Failure));
    EXPECT_EQ(missing.record()->state().exception->className(), QStringLiteral("DbNotFoundFailure"));
    EXPECT_EQ(missing.record()->state().errorText(), QStringLiteral("T:failures.db_not_found"));
    // After a failure the view is a default one with empty texts, so there is nothing half loaded
    // to show.
    EXPECT_EQ(missing.entry(), ControlBoardsEntriesView{});
}

TEST_F(EntriesTest, TheDetailReloadsOnlyWhenItsEditPagePopsWithRefresh)
{
    const qint64 id = addEntry(QStringLiteral("Gate"));
    struct Case {
        const char *what;
        QVariant popValue;
        bool reloads;
    };
    // Only a map whose "refresh" is a real bool counts. The text "true" is listed because QVariant
    // would convert it to true with toBool(), so the type has to be looked at as well as the
    // value.
    const std::vector<Case> cases = {
        {"saved", QVariantMap{{"refresh", true}}, true},
        {"back", QVariant(), false},
        {"refresh false", QVariantMap{{"refresh", false}}, false},
        {"refresh as text", QVariantMap{{"refresh", "true"}}, false},
        {"another value", QVariant(3), false},
    };
    for (const Case &c : cases) {
        ControlBoardsEntriesDetailBloc detail;
        StateRecorder states(*detail.record());
        detail.record()->load(int(id));
        ASSERT_TRUE(states.waitForStatus(ScreenStatus::Success));
        detail.record()->editClosed(c.popValue);
        // Four of the five cases expect nothing to happen, so there is no state to wait for;
        // pending work is run out instead.
        TestEnv::drainEvents();
        if (c.reloads) {
            ASSERT_TRUE(TestEnv::waitUntil([&] { return states.size() == 4; })) << c.what;
        }
        // A load records two states, Loading and Success: 2 is the first load alone, 4 is the
        // first load and one reload.
        EXPECT_EQ(states.size(), c.reloads ? 4 : 2) << c.what;
    }
}

TEST_F(EntriesTest, DeleteRunsOnlyAfterTheUserConfirmsAndOncePerPress)
{
    struct Case {
        const char *what;
        std::optional<bool> answer;
        bool deleted;
    };
    const std::vector<Case> cases = {
        {"confirmed", true, true},
        {"cancelled", false, false},
        {"dismissed", std::nullopt, false},
    };
    for (const Case &c : cases) {
        const qint64 id = addEntry(QStringLiteral("Gate"));
        ControlBoardsEntriesDetailBloc deleter;
        StateRecorder states(deleter.deletion());
        QSignalSpy left(&deleter, &ControlBoardsEntriesDetailBloc::back);
        int asked = 0;
        // Holds the answer back until open(), so that the second press surely falls while the
        // question is still waiting.
        Gate reply;
        deleter.setConfirmation([&]() -> QCoro::Task<std::optional<bool>> {
            ++asked;
            auto opened = reply.future();
            co_await opened;
            co_return c.answer;
        });
        deleter.remove(int(id));
        deleter.remove(int(id)); // a second press while the question is open
        reply.open();
        if (c.deleted) {
            ASSERT_TRUE(states.waitForStatus(ScreenStatus::Success)) << c.what;
        }
        TestEnv::drainEvents();
        EXPECT_EQ(asked, 1) << c.what;
        // Loading begins only after a yes. A question cancelled or dismissed leaves no state at
        // all, not even a failure.
        EXPECT_EQ(states.statuses(), c.deleted ? (QList<ScreenStatus::Status>{ScreenStatus::Loading, ScreenStatus::Success})
                                               : QList<ScreenStatus::Status>{})
            << c.what;
        EXPECT_EQ(left.count(), c.deleted ? 1 : 0) << c.what << ": the page leaves once the entry is gone";
        // A delete keeps the row and sets two marks: is_deleted hides it and to_export queues it
        // for the next upload. The id is part of the filter because the confirmed case leaves its
        // marked row behind for the later turns.
        EXPECT_EQ(rows(QStringLiteral("control_board_entry"), QStringLiteral("is_deleted = 1 AND to_export = 1 AND id = ")
                                                                   + QString::number(id)),
                  c.deleted ? 1 : 0)
            << c.what;
    }
}

TEST_F(EntriesTest, AFailedDeleteIsReportedAndTheEntryStays)
{
    const qint64 id = addEntry(QStringLiteral("Gate"));
    // The delete is an UPDATE that sets is_deleted, so a trigger on just that change makes the
    // database refuse it. It is created after the entry is added.
    RawSql(dbPath).exec(QStringLiteral("CREATE TRIGGER no_delete BEFORE UPDATE ON control_board_entry "
                                       "WHEN NEW.is_deleted = 1 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    ControlBoardsEntriesDetailBloc deleter;
    int asked = 0;
    deleter.setConfirmation([&] { return answer(true, &asked); });
    StateRecorder states(deleter.deletion());
    QSignalSpy told(&deleter, &ControlBoardsEntriesDetailBloc::deleteFailed);
    QSignalSpy left(&deleter, &ControlBoardsEntriesDetailBloc::back);
    deleter.remove(int(id));
    ASSERT_TRUE(states.waitForStatus(ScreenStatus::Failure));
    EXPECT_EQ(states.failures(), 1);
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(left.count(), 0) << "the page stays";
    EXPECT_EQ(deleter.deleteState().errorText(), QStringLiteral("T:failures.unknown"));
    // The refused update left the row as it was, still unmarked.
    EXPECT_EQ(rows(QStringLiteral("control_board_entry"), QStringLiteral("is_deleted = 0")), 1);
}

TEST_F(EntriesTest, TheEditFormNeedsANameAndAnAddress)
{
    ControlBoardsEntriesEditBloc edit;
    // The expected message carries its field label as an argument, and the label is a translated
    // text too, hence the second "T:".
    const QString required = QStringLiteral("T:miscellaneous.validations.required{field=T:%1}");
    struct Case {
        QVariantMap values;
        QString nameError;
        QString addressError;
    };
    // A name made only of blanks counts as missing. Each field is judged by itself: an empty name
    // leaves the address without an error, and the other way round.
    const std::vector<Case> cases = {
        {{{"name", "Gate"}, {"address", "Via Po 2"}}, "", ""},
        {{{"name", ""}, {"address", "Via Po 2"}}, required.arg("models.control_board_entry.name"), ""},
        {{{"name", "   "}, {"address", "Via Po 2"}}, required.arg("models.control_board_entry.name"), ""},
        {{{"name", "Gate"}, {"address", ""}}, "", required.arg("models.control_board_entry.address")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(edit.editor()->fieldError("name", c.values), c.nameError) << c.values.value("name").toString().toStdString();
        EXPECT_EQ(edit.editor()->fieldError("address", c.values), c.addressError);
    }
}

TEST_F(EntriesTest, SaveWritesNameAndAddressOverTheLoadedEntryOncePerPress)
{
    const qint64 id = addEntry(QStringLiteral("Gate"), QStringLiteral("Via Roma 1"));
    ControlBoardsEntriesEditBloc edit;
    StateRecorder states(*edit.editor());
    const QVariantMap values{{"name", "Main gate"}, {"address", "Via Po 2"}};

    // Without a loaded entry there is nothing to write over, so save() returns without recording
    // any state.
    edit.editor()->save(values); // nothing loaded yet
    TestEnv::drainEvents();
    EXPECT_FALSE(edit.editor()->canSave());
    EXPECT_TRUE(states.states().isEmpty());

    edit.loader()->record()->load(int(id));
    // Saving becomes possible once the loader has handed its entry to the editor.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return edit.editor()->canSave(); }));
    // save() does not rely on the page having checked the fields: an empty name stops it before
    // Loading.
    edit.editor()->save({{"name", ""}, {"address", "Via Po 2"}}); // the form is checked again
    TestEnv::drainEvents();
    EXPECT_TRUE(states.states().isEmpty());

    edit.editor()->save(values);
    // Checked with no wait in between: the editor is already busy when save() returns, and that is
    // what makes the second press do nothing.
    EXPECT_FALSE(edit.editor()->canSave()) << "no action while the save runs";
    edit.editor()->save(values); // pressed twice
    ASSERT_TRUE(states.waitForStatus(ScreenStatus::Success));
    TestEnv::drainEvents();
    EXPECT_EQ(states.statuses(), (QList<ScreenStatus::Status>{ScreenStatus::Loading, ScreenStatus::Success}));
    // This is the value the edit page pops with, the same map that makes the detail reload in the
    // "saved" case above.
    EXPECT_EQ(edit.editor()->savedResult(), (QVariantMap{{"refresh", true}}));

    const ControlBoardEntry saved = run(service<ControlBoardEntryService>().findOne(id));
    EXPECT_EQ(saved.name(), QStringLiteral("Main gate"));
    EXPECT_EQ(saved.address(), QStringLiteral("Via Po 2"));
    // The form has no field for the version or the configuration; both must come through from the
    // loaded entry unchanged.
    EXPECT_EQ(saved.firmwareVersion(), QStringLiteral("1.4.0"));
    EXPECT_EQ(saved.configuration(), QStringLiteral(R"({"parameters":["0a"],"parametersM2":null})"));
    // One marked row in all: the save updated the entry and did not add a second one.
    EXPECT_EQ(rows(QStringLiteral("control_board_entry"), QStringLiteral("to_export = 1")), 1);
}

TEST_F(EntriesTest, AFailedSaveIsReportedOnce)
{
    const qint64 id = addEntry(QStringLiteral("Gate"));
    ControlBoardsEntriesEditBloc edit;
    StateRecorder states(*edit.editor());
    edit.loader()->record()->load(int(id));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return edit.editor()->canSave(); }));
    // Created only after the entry has loaded. It has no WHEN clause, so it refuses every update
    // of the table, whatever the save changes.
    RawSql(dbPath).exec(QStringLiteral("CREATE TRIGGER no_update BEFORE UPDATE ON control_board_entry "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    edit.editor()->save({{"name", "Main gate"}, {"address", "Via Po 2"}});
    ASSERT_TRUE(states.waitForStatus(ScreenStatus::Failure));
    EXPECT_EQ(states.failures(), 1);
    EXPECT_TRUE(edit.editor()->canSave()) << "the user may try again";
    // Read back from the database, because the editor's own state would not tell whether part of
    // the save was stored.
    EXPECT_EQ(run(service<ControlBoardEntryService>().findOne(id)).name(), QStringLiteral("Gate"));
}

TEST_F(EntriesTest, SavedEditedAndDeletedEntriesReachTheBackendAtTheNextUploadAndOnesNeverSentStayLocal)
{
    data.users = {ada};
    data.models = {duo};
    data.entries = {DataBackend::entry(QStringLiteral("e-1"), QStringLiteral("Gate"), ada, duo, 101),
                    DataBackend::entry(QStringLiteral("e-2"), QStringLiteral("Door"), ada, duo, 102)};
    // The pull makes both entries known to the backend under e-1 and e-2, so their later changes
    // go up as PUTs.
    run(service<ControlBoardEntryService>().pull());
    const auto stored = run(service<ControlBoardEntryService>().findAll(FindAllRequest(-1)));
    ASSERT_EQ(stored.size(), 2u);
    // Looks in the list read before the edits, so a name finds its entry even after it was
    // renamed. The name must be one of the two pulled, as there is no check for a miss.
    const auto idOf = [&](const QString &name) {
        return int(std::find_if(stored.begin(), stored.end(), [&](const auto &e) { return e.name() == name; })->id());
    };
    // Drops the requests of the pull, so that the later checks see only what follows.
    harness.backend.clearLog();

    // Offline: nothing here talks to the backend.
    connectivity->kinds = {ConnectivityKind::none};
    addEntry(QStringLiteral("Saved offline"));
    const qint64 unsent = addEntry(QStringLiteral("Saved and deleted"));
    ControlBoardsEntriesEditBloc edit;
    edit.loader()->record()->load(idOf(QStringLiteral("Gate")));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return edit.editor()->canSave(); }));
    StateRecorder saved(*edit.editor());
    edit.editor()->save({{"name", "Main gate"}, {"address", "Via Po 2"}});
    ASSERT_TRUE(saved.waitForStatus(ScreenStatus::Success));
    // The cast gives both ids one type, which a braced list in a range for needs. "Door" is known
    // to the backend; the other was never sent.
    for (const qint64 id : {qint64(idOf(QStringLiteral("Door"))), unsent}) {
        ControlBoardsEntriesDetailBloc deleter;
        int asked = 0;
        deleter.setConfirmation([&] { return answer(true, &asked); });
        StateRecorder deleted(deleter.deletion());
        deleter.remove(int(id));
        ASSERT_TRUE(deleted.waitForStatus(ScreenStatus::Success));
    }
    EXPECT_TRUE(harness.backend.requests().isEmpty());

    connectivity->kinds = {ConnectivityKind::wifi};
    run(service<ControlBoardEntryService>().upload());
    QStringList sent;
    for (const RecordedRequest &r : harness.backend.requests())
        sent << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
    // Sorted because the order in which the upload sends its requests is not part of what is
    // checked.
    sent.sort();
    // Four changed rows make three requests: the new entry a POST, the edited and the deleted one
    // a PUT each, and the one created and deleted offline none.
    EXPECT_EQ(sent, (QStringList{"POST /control-board-entries", "PUT /control-board-entries/e-1",
                                 "PUT /control-board-entries/e-2"}))
        << "the entry deleted before it was ever sent is never sent";
    const QList<QJsonObject> posts = bodies("POST", QStringLiteral("/control-board-entries"));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].value("name").toString(), QStringLiteral("Saved offline"));
    const QList<QJsonObject> puts = bodies("PUT", QStringLiteral("/control-board-entries/e-1"));
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(puts[0].value("name").toString(), QStringLiteral("Main gate"));
    EXPECT_EQ(puts[0].value("address").toString(), QStringLiteral("Via Po 2"));
    EXPECT_FALSE(puts[0].value("isDeleted").toBool());
    EXPECT_TRUE(bodies("PUT", QStringLiteral("/control-board-entries/e-2")).value(0).value("isDeleted").toBool());
    // A finished upload leaves no row marked, not even the deleted one it had no request for; the
    // second upload therefore finds nothing to send.
    EXPECT_EQ(rows(QStringLiteral("control_board_entry"), QStringLiteral("to_export = 1")), 0);

    harness.backend.clearLog();
    run(service<ControlBoardEntryService>().upload());
    EXPECT_TRUE(harness.backend.requests().isEmpty()) << "each change goes up once";
}

} // namespace
