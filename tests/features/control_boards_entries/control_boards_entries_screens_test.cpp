// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// What a user does with the saved board configurations, through the real
// application in the sandbox world.
#include "features/saved_records_screens.h"
#include "platform/connectivity/connectivity_checker.h"
#include "services/control_board_entry_service.h"

namespace {

// These tests drive the screens as a user would, and reach past them to the same stored entries
// through ControlBoardEntryService. The service turns a name into a local id, changes an entry
// behind an open page, or checks what a screen really stored. Each path runs from the menu to the
// list, its search, the detail and the edit page. Most steps wait for a route, a row or a text
// first, because pages and their records arrive after the click that asks for them.
class EntriesScreens : public SavedRecordScreens {
protected:
    /// The local id of the account's entry named `name`.
    static int idOf(const QString &name)
    {
        // The search matches any part of a name, and addresses too, so the first hit is the right
        // one only if `name` singles out one entry. With no hit the result is -1, and front() is
        // never called on an empty list.
        const auto found = TestEnv::run(service<ControlBoardEntryService>().findAll(
            FindAllRequest(-1, std::nullopt, FilterMap{{QStringLiteral("search"), name}})));
        return found.empty() ? -1 : int(found.front().id());
    }
    // Rows are named after the local id, not their position: id 7 gives
    // "controlBoardsEntriesList.row.7", wherever the row stands.
    static QString row(int id) { return QStringLiteral("controlBoardsEntriesList.row.") + QString::number(id); }

    /// From the home screen to the detail page of `name`, through the menu.
    void openDetail(const QString &name)
    {
        openFromMenu("tile1");
        ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsEntriesListRoute"}));
        // The list loads page by page, so the search comes first to bring the row in without
        // scrolling. The text stays in the search field, and later checks of the list count on it.
        search("controlBoardsEntriesList", name);
        ASSERT_TRUE(app->waitForItem(row(idOf(name)))) << app->visibleTexts().join(" | ").toStdString();
        ASSERT_TRUE(app->click(row(idOf(name))));
        ASSERT_TRUE(app->waitForRoute("ControlBoardsEntriesDetailRoute"));
        // The route changes before the record is loaded; the name on the page tells that the load
        // is done.
        ASSERT_TRUE(app->waitUntil([&] { return showsText(name); })) << app->visibleTexts().join(" | ").toStdString();
    }

    // Both names must match the sandbox data. On the backend these are entry-1 and entry-2, as the
    // uploads in the last test show.
    const QString villa = QStringLiteral("Villa Rossi, main gate");
    const QString warehouse = QStringLiteral("Warehouse door");
};

TEST_F(EntriesScreens, TheMenuOpensTheListWhichPagesThroughTheAccountsEntriesOnly)
{
    openFromMenu("tile1");
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsEntriesListRoute"}));
    EXPECT_TRUE(showsText(t("features.control_boards_entries.presentation.screens.list.title")));
    // Twelve entries are more than one page of ten, so the full count comes only if scrolling
    // loads the next page as well.
    const QStringList names = scrollToEnd("controlBoardsEntriesList");
    EXPECT_EQ(names.size(), 12);
    EXPECT_TRUE(names.contains(villa));
    EXPECT_FALSE(names.contains(SandboxWorld::kOtherAccountsEntry)) << "stored here, but another account's";
    EXPECT_EQ(records("controlBoardsEntriesList")->status(), PagedListModel::Completed);

    search("controlBoardsEntriesList", "Marco");
    EXPECT_TRUE(showsText(t("miscellaneous.lists.no_items_found")));
    // In an SQL LIKE pattern % stands for any text and _ for any one character. Taken as
    // wildcards, each would bring back every entry; taken as plain characters, each finds the one
    // name that contains it.
    search("controlBoardsEntriesList", "%");
    EXPECT_EQ(scrollToEnd("controlBoardsEntriesList"), QStringList{"Winery Colli, 50% gate"});
    search("controlBoardsEntriesList", "_");
    EXPECT_EQ(scrollToEnd("controlBoardsEntriesList"), QStringList{"Workshop_2, door"});
    // The field says "by name or address": the address is searched too.
    search("controlBoardsEntriesList", "padova");
    EXPECT_EQ(scrollToEnd("controlBoardsEntriesList"), QStringList{"Warehouse door"});

    // From the list, the menu leads to the memories.
    openFromMenu("tile2");
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsEntriesListRoute", "MemoriesListRoute"}));
}

TEST_F(EntriesScreens, ASavedEditReloadsTheDetailAndTheListAndBackChangesNothing)
{
    openDetail(villa);
    EXPECT_TRUE(showsText("Duo 230V"));
    EXPECT_TRUE(showsText("Via Roma 12, Verona"));

    // Back from the edit page without saving: the detail is not loaded again
    // (a change made meanwhile does not show).
    ASSERT_TRUE(app->click("controlBoardsEntriesDetail.edit"));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsEntriesEditRoute"));
    ControlBoardEntry stored = TestEnv::run(service<ControlBoardEntryService>().findOne(idOf(villa)));
    // The service writes this past the open pages. Only the address changes, so idOf(villa) still
    // finds the entry by its name.
    TestEnv::run(service<ControlBoardEntryService>().update(stored.copyWith({.address = QStringLiteral("Changed elsewhere")})));
    ASSERT_TRUE(app->click("backControl"));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsEntriesDetailRoute"));
    // A reload that should not happen gives nothing to wait for, so pending work is run out before
    // the old address is checked.
    TestEnv::drainEvents();
    EXPECT_TRUE(showsText("Via Roma 12, Verona"));

    // Saved: the detail shows the new values, and so does the list behind it.
    ASSERT_TRUE(app->click("controlBoardsEntriesDetail.edit"));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsEntriesEditRoute"));
    // The form fills once its entry has loaded. Typing waits for that, so that the load cannot
    // overwrite the typed text.
    ASSERT_TRUE(app->waitUntil([&] { return fieldText("controlBoardsEntriesEdit.name") == villa; }));
    ASSERT_TRUE(app->type("controlBoardsEntriesEdit.name", "Villa Rossi, side gate"));
    ASSERT_TRUE(app->click("controlBoardsEntriesEdit.save"));
    ASSERT_TRUE(app->waitForToast(t("features.control_boards_entries.presentation.screens.edit.toasts.success.board_saved")));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsEntriesDetailRoute"));
    ASSERT_TRUE(app->waitUntil([&] { return showsText("Villa Rossi, side gate"); }));
    // This edit page was opened after the service's write, so it loaded the new address and saved
    // it back with the new name.
    EXPECT_TRUE(showsText("Changed elsewhere"));
    app->dismissToasts();
    ASSERT_TRUE(app->click("backControl"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsEntriesListRoute"}));
    // Loaded again with the search as it stands: the old name finds nothing now.
    EXPECT_TRUE(waitForRows("controlBoardsEntriesList", {}));
    search("controlBoardsEntriesList", "Villa Rossi");
    EXPECT_TRUE(waitForRows("controlBoardsEntriesList", {"Villa Rossi, side gate"}));
}

TEST_F(EntriesScreens, AnEmptyFieldIsRequiredAndSubmitsNothing)
{
    openDetail(villa);
    ASSERT_TRUE(app->click("controlBoardsEntriesDetail.edit"));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsEntriesEditRoute"));
    // An address in the field means the entry has loaded; emptying it earlier could be undone by
    // the load.
    ASSERT_TRUE(app->waitUntil([&] { return fieldText("controlBoardsEntriesEdit.address") != ""; }));
    ASSERT_TRUE(app->type("controlBoardsEntriesEdit.address", ""));
    ASSERT_TRUE(app->click("controlBoardsEntriesEdit.save"));
    // The expected text is the message followed by its argument in braces, and that argument is
    // itself the translated field label.
    EXPECT_EQ(app->fieldError("controlBoardsEntriesEdit.address"),
              t("miscellaneous.validations.required") + "{field=" + t("models.control_board_entry.address") + "}");
    // A save started in spite of the error would get its chance to run here, before the route and
    // the stored address are checked.
    TestEnv::drainEvents();
    EXPECT_EQ(app->currentRoute(), "ControlBoardsEntriesEditRoute");
    EXPECT_EQ(TestEnv::run(service<ControlBoardEntryService>().findOne(idOf(villa))).address(), "Via Roma 12, Verona");
}

TEST_F(EntriesScreens, EditsAndDeletesMadeOfflineReachTheBackendAtTheNextSynchronisation)
{
    // A configuration saved on this machine and deleted before any upload.
    const qint64 unsent = TestEnv::run(service<ControlBoardEntryService>().create(
        ControlBoardEntry(std::nullopt, "Saved by mistake", "Via Po 1", {}, {}, false, UserRelation{},
                          ControlBoardModelRelation("12.2", "Duo 230V"), R"({"parameters":["0a"],"parametersM2":null})", "1.4.0")));
    app->connectivity().kinds = {ConnectivityKind::none};
    // Cleared once the connection is off, so that the log checked further down holds only what the
    // edit and the deletes caused.
    world.backend.clearLog();

    openDetail(villa);
    ASSERT_TRUE(app->click("controlBoardsEntriesDetail.edit"));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsEntriesEditRoute"));
    ASSERT_TRUE(app->waitUntil([&] { return fieldText("controlBoardsEntriesEdit.name") == villa; }));
    ASSERT_TRUE(app->type("controlBoardsEntriesEdit.name", "Villa Rossi, side gate"));
    ASSERT_TRUE(app->type("controlBoardsEntriesEdit.address", "Via Roma 14, Verona"));
    ASSERT_TRUE(app->click("controlBoardsEntriesEdit.save"));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsEntriesDetailRoute"));
    app->dismissToasts();
    ASSERT_TRUE(app->click("backControl"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsEntriesListRoute"}));

    // The backend knows the first entry and has never seen the second. Both take the same steps on
    // screen; the difference shows only at the synchronisation.
    for (const QString &name : {warehouse, QStringLiteral("Saved by mistake")}) {
        search("controlBoardsEntriesList", name);
        ASSERT_TRUE(app->waitForItem(row(idOf(name)))) << app->visibleTexts().join(" | ").toStdString();
        ASSERT_TRUE(app->click(row(idOf(name))));
        ASSERT_TRUE(app->waitForRoute("ControlBoardsEntriesDetailRoute"));
        ASSERT_TRUE(app->waitUntil([&] { return showsText(name); }));
        // Cancelled first: nothing happens.
        ASSERT_TRUE(app->click("controlBoardsEntriesDetail.delete"));
        ASSERT_TRUE(app->waitForItem("cancelButton"));
        ASSERT_TRUE(app->click("cancelButton"));
        TestEnv::drainEvents();
        EXPECT_EQ(app->currentRoute(), "ControlBoardsEntriesDetailRoute");
        ASSERT_TRUE(app->click("controlBoardsEntriesDetail.delete"));
        ASSERT_TRUE(app->waitForItem("confirmButton"));
        ASSERT_TRUE(app->click("confirmButton"));
        ASSERT_TRUE(app->waitForToast(
            t("features.control_boards_entries.presentation.screens.detail.toasts.success.configuration_deleted")));
        ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsEntriesListRoute"}));
        // The search still holds the name just deleted, so no rows means that this very entry is
        // hidden.
        EXPECT_TRUE(waitForRows("controlBoardsEntriesList", {})) << "gone from the list";
        // Both turns wait for the same toast text, so the first toast must not be there to meet
        // the second wait.
        app->dismissToasts();
    }
    EXPECT_TRUE(world.backend.requests().isEmpty()) << "all of it on this machine";

    app->connectivity().kinds = {ConnectivityKind::wifi};
    synchronise();
    QStringList sent;
    // A synchronisation also reads from the backend; only the requests that change something are
    // compared, in the order sent.
    for (const QString &line : requestLines())
        if (!line.startsWith("GET "))
            sent << line;
    EXPECT_EQ(sent, (QStringList{"PUT /control-board-entries/entry-1", "PUT /control-board-entries/entry-2"}))
        << "the entry deleted before it was ever sent is never sent";
    const QJsonObject edited = world.backend.requests("PUT", "/control-board-entries/entry-1").value(0).json().toObject();
    EXPECT_EQ(edited.value("name").toString(), "Villa Rossi, side gate");
    EXPECT_EQ(edited.value("address").toString(), "Via Roma 14, Verona");
    EXPECT_FALSE(edited.value("isDeleted").toBool());
    // A delete travels as a PUT with isDeleted set, not as a DELETE request. If the request were
    // missing, value(0) would give an empty one and the check would fail without a crash.
    EXPECT_TRUE(world.backend.requests("PUT", "/control-board-entries/entry-2").value(0).json().toObject().value("isDeleted").toBool());
    // The local row outlives its deletion: it is marked, and findOne() still returns it.
    EXPECT_TRUE(TestEnv::run(service<ControlBoardEntryService>().findOne(unsent)).isDeleted());
}

} // namespace
