// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// What a user does with the saved memories, through the real application in
// the sandbox world.
#include "features/saved_records_screens.h"
#include "platform/connectivity/connectivity_checker.h"
#include "services/memory_service.h"
#include "services/user_service.h"

namespace {

// Adds the way from a memory's name to its pages: the name gives a local id through the services,
// the id gives the row's object name, and that row is clicked to reach the detail.
class MemoriesScreens : public SavedRecordScreens {
protected:
    /// The local id of the account's memory named `name`.
    static int idOf(const QString &name)
    {
        const User me = TestEnv::run(service<UserService>().findMe());
        // The user's id is part of the filter because the store also holds another account's
        // memories. The name is a search text and may be partial, as with Office park below; the
        // first hit counts, so it should match one memory.
        const auto found = TestEnv::run(service<MemoryService>().findAll(FindAllRequest(
            -1, std::nullopt, FilterMap{{QStringLiteral("search"), name}, {QStringLiteral("userId"), FilterValue(me.id())}})));
        // Without a match the id is -1, and a caller then looks for memoriesList.row.-1.
        return found.empty() ? -1 : int(found.front().id());
    }
    static QString row(int id) { return QStringLiteral("memoriesList.row.") + QString::number(id); }

    // Must be called from home, since the stack awaited first holds home and the list alone. A
    // failed assertion in here ends this helper and not the calling test, which goes on to its
    // next line.
    void openDetail(const QString &name)
    {
        openFromMenu("tile2");
        ASSERT_TRUE(app->waitForStack({"HomeRoute", "MemoriesListRoute"}));
        search("memoriesList", name);
        // The search's rows may still be on their way after the list settled.
        ASSERT_TRUE(app->waitForItem(row(idOf(name))));
        ASSERT_TRUE(app->click(row(idOf(name))));
        ASSERT_TRUE(app->waitForRoute("MemoriesDetailRoute"));
        // The route can be current before the record has been read, so the helper returns once the
        // name is on screen and the values can be compared.
        ASSERT_TRUE(app->waitUntil([&] { return showsText(name); }));
    }
    /// The value shown under the label of the detail row `objectName`.
    QString valueOf(const QString &objectName) const
    {
        // A row that is not there reads as an empty string, so the caller's comparison fails
        // instead of a null item being dereferenced.
        QQuickItem *item = app->find(objectName);
        return item ? item->property("value").toString() : QString();
    }
};

TEST_F(MemoriesScreens, TheMenuOpensTheListOfTheAccountsMemoriesOnly)
{
    openFromMenu("tile2");
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "MemoriesListRoute"}));
    EXPECT_TRUE(showsText(t("features.memories.presentation.screens.list.title")));
    // The rows arrive in pages, so the names are complete only after scrolling to the end.
    const QStringList names = scrollToEnd("memoriesList");
    EXPECT_EQ(names.size(), 12);
    EXPECT_TRUE(names.contains("Residence Aurora"));
    EXPECT_FALSE(names.contains(SandboxWorld::kOtherAccountsMemory)) << "stored here, but another account's";

    search("memoriesList", "Marco");
    EXPECT_TRUE(showsText(t("miscellaneous.lists.no_items_found")));
    // The field says "by name or address": the address is searched too.
    search("memoriesList", "Via Roma 3, Padova");
    EXPECT_EQ(scrollToEnd("memoriesList"), QStringList{"Bakery Bianchi"});

    // A card shows the memory type, labelled; without an address, no location row.
    search("memoriesList", "Office park");
    ASSERT_TRUE(app->waitForItem(row(idOf("Office park")))) << "the list shows what it found";
    QQuickItem *card = app->find(row(idOf("Office park")));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->property("subtitle").toString(),
              t("features.memories.presentation.screens.list.memory_type") + "{type=30 • " + t("models.memory_type.type.std") + "}")
        << "the memory type, labelled";
    // The location item exists in a card without an address too and is merely hidden, which is why
    // its visibility is tested and not its absence.
    EXPECT_FALSE(card->findChild<QQuickItem *>("memoryCardLocation")->isVisible());
}

TEST_F(MemoriesScreens, TheDetailShowsHowTheSlotsAreUsed)
{
    struct Case {
        QString name;
        QString address, size, virtuals, free, used;
    };
    // Free is the size less the used slots, and virtual remotes count as used: 120 - 5 = 115, with
    // 2 of the 5 virtual. The empty memory keeps all 30 free and shows a dash for its address.
    const std::vector<Case> cases = {
        {"Residence Aurora", "Via Roma 1, Padova", "120 • " + t("models.memory_type.type.plus"), "2", "115", "5"},
        {"Office park, barrier", "-", "30 • " + t("models.memory_type.type.std"), "0", "30", "0"},
    };
    for (const Case &c : cases) {
        openDetail(c.name);
        EXPECT_TRUE(showsText(c.address)) << c.name.toStdString();
        EXPECT_EQ(valueOf("memoriesDetail.size"), c.size);
        EXPECT_EQ(valueOf("memoriesDetail.virtualRemotes"), c.virtuals);
        EXPECT_EQ(valueOf("memoriesDetail.freeSpace"), c.free);
        EXPECT_EQ(valueOf("memoriesDetail.usedSpace"), c.used);
        ASSERT_TRUE(app->click("backControl"));
        ASSERT_TRUE(app->waitForStack({"HomeRoute", "MemoriesListRoute"}));
        // The back control led to the list; one more pop returns to home, where openDetail has to
        // start for the next case.
        app->router().pop();
        ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    }
}

TEST_F(MemoriesScreens, AMemoryRenamedOfflineReachesTheBackendAtTheNextSynchronisation)
{
    app->connectivity().kinds = {ConnectivityKind::none};
    // Cleared after going offline and before the first page opens, so the empty log expected
    // further down covers loading, editing and saving.
    world.backend.clearLog();
    openDetail("Residence Aurora");
    ASSERT_TRUE(app->click("memoriesDetail.edit"));
    ASSERT_TRUE(app->waitForRoute("MemoriesEditRoute"));
    // Typing waits until the stored name fills the field, so the loaded record cannot replace what
    // was typed.
    ASSERT_TRUE(app->waitUntil([&] { return fieldText("memoriesEdit.name") == "Residence Aurora"; }));
    ASSERT_TRUE(app->type("memoriesEdit.name", "Residence Aurora, block B"));
    ASSERT_TRUE(app->type("memoriesEdit.address", ""));
    ASSERT_TRUE(app->click("memoriesEdit.save"));
    ASSERT_TRUE(app->waitForToast(t("features.memories.presentation.screens.edit.toasts.success.memory_saved")));
    ASSERT_TRUE(app->waitForRoute("MemoriesDetailRoute"));
    ASSERT_TRUE(app->waitUntil([&] { return showsText("Residence Aurora, block B"); }));
    EXPECT_TRUE(showsText("-")) << "saved without an address";
    EXPECT_EQ(valueOf("memoriesDetail.usedSpace"), "5") << "its remotes stay";
    EXPECT_TRUE(world.backend.requests().isEmpty());

    app->connectivity().kinds = {ConnectivityKind::wifi};
    synchronise();
    QStringList sent;
    // A synchronisation also fetches, so the GET lines are left out. What remains must be a single
    // PUT to the memory's backend id: the rename updates the record and creates no second one.
    for (const QString &line : requestLines())
        if (!line.startsWith("GET "))
            sent << line;
    EXPECT_EQ(sent, QStringList{"PUT /memories/memory-100"});
    const QJsonObject body = world.backend.requests("PUT", "/memories/memory-100").value(0).json().toObject();
    EXPECT_EQ(body.value("name").toString(), "Residence Aurora, block B");
    EXPECT_EQ(body.value("address").toString(), "");
}

} // namespace
