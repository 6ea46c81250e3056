// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The memory workflow from the home screen and back through the real pages:
// a new memory built from remotes pressed near a receiver over Bluetooth,
// written and read back; a stored memory edited over the cloud relay and
// written. Each time the board's memory holds what the pages showed.
#include "features/memory_configuration/memory_screen_fixture.h"

namespace {

class MemoryJourney : public MemoryScreensTest {
protected:
    /// The titles of the remotes summary's rows by code, as shown.
    [[nodiscard]] QMap<QString, QString> shownRemotes() const
    {
        QMap<QString, QString> shown;
        for (const Remote &remote : workingCopy().memory()->remotes().value_or(QList<Remote>())) {
            QQuickItem *row = app->find(QStringLiteral("memoryConfigurationRemotesSummary.row.") + remote.code());
            shown.insert(remote.code(), row ? row->property("title").toString() : QString());
        }
        return shown;
    }
    /// From the board summary's menu to the operation choice.
    void openRemotesFromSummary()
    {
        ASSERT_TRUE(app->waitForRoute(QStringLiteral("ControlBoardsConfigurationSummaryRoute")));
        ASSERT_TRUE(app->waitForItem(QStringLiteral("controlBoardsConfigurationSummary.row.remotes")));
        ASSERT_TRUE(app->click(QStringLiteral("controlBoardsConfigurationSummary.row.remotes")));
        ASSERT_TRUE(app->waitForRoute(kChoice));
    }
    /// Back control until the home screen shows.
    void backHome()
    {
        for (int i = 0; i < 10 && app->currentRoute() != QLatin1String("HomeRoute"); ++i) {
            const QString from = app->currentRoute();
            ASSERT_TRUE(clickBack());
            ASSERT_TRUE(AppDriver::waitUntil([&] { return app->currentRoute() != from; })) << from.toStdString();
        }
        ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    }
    /// Remotes summary -> setup -> summary -> write (confirmed, the device's
    /// memory password typed) -> back on the operation choice.
    void writeFromRemotesSummary(const QString &devicePassword)
    {
        ASSERT_TRUE(app->click("memoryConfigurationRemotesSummary.next"));
        ASSERT_TRUE(app->waitForRoute(kSetup));
        ASSERT_TRUE(app->click("memoryConfigurationSetup.next"));
        ASSERT_TRUE(app->waitForRoute(kSummary));
        ASSERT_TRUE(app->waitForItem("memoryConfigurationSummary.write"));
        ASSERT_TRUE(app->click("memoryConfigurationSummary.write"));
        confirm(true);
        typePin(devicePassword);
        ASSERT_TRUE(app->waitForToast("T:features.memory_configuration.presentation.screens.summary.toasts.success.memory_saved"));
        ASSERT_TRUE(app->waitForRoute(kChoice));
        app->dismissToasts();
    }
};

TEST_F(MemoryJourney, NewMemoryFromPressedRemotesOverBluetoothWrittenAndReadBack)
{
    SimulatedBoard &board = *world.memoryOnlyBoard;
    signInToHome();
    ASSERT_TRUE(app->click("home.bluetooth"));
    const QString row = QStringLiteral("controlBoardsDiscoveryBluetooth.row.") + SandboxWorld::kMemoryOnlyBoard;
    ASSERT_TRUE(app->waitForItem(row));
    ASSERT_TRUE(app->click(row));
    openRemotesFromSummary();

    createMemory("Garage", "Via Roma 1");
    startListening(board);
    press(board, 1193046);
    press(board, 4660, 2);
    stopListening(board);
    ASSERT_TRUE(app->click("memoryConfigurationRemotesAdd.next"));
    ASSERT_TRUE(app->waitForRoute(kRemotes));
    const QMap<QString, QString> shown = shownRemotes();
    EXPECT_EQ(shown.keys(), (QStringList{"1193046", "4660"}));
    const QStringList written = workingRemotes();
    const QStringList inReceiver = workingRemotes(true);
    writeFromRemotesSummary(QStringLiteral("123456"));
    EXPECT_EQ(boardCodes(board), (QList<quint32>{1193046, 4660})) << "in the order they were pressed";
    EXPECT_EQ(boardRemotes(board), inReceiver);

    // Read back: a new memory imported from the receiver lists the same remotes.
    createMemory("Read back");
    EXPECT_EQ(text("foundRemotesCount"), "0");
    ASSERT_TRUE(app->click("memoryConfigurationRemotesAdd.import"));
    ASSERT_TRUE(AppDriver::waitUntil([&] { return text("foundRemotesCount") == "2" && !viewState("importing").toBool(); }));
    for (const QString &code : shown.keys())
        EXPECT_TRUE(app->waitForItem(QStringLiteral("memoryConfigurationRemotesAdd.row.") + code)) << code.toStdString();
    ASSERT_TRUE(app->click("memoryConfigurationRemotesAdd.next"));
    ASSERT_TRUE(app->waitForRoute(kRemotes));
    EXPECT_EQ(shownRemotes().keys(), shown.keys());
    EXPECT_EQ(workingRemotes(), written);

    backHome();
    EXPECT_TRUE(AppDriver::waitUntil([&] { return board.isIdle(); }));
    EXPECT_EQ(board.count(QStringLiteral("relay")), 0) << "nothing through the relay";
}

TEST_F(MemoryJourney, StoredMemoryEditedOverTheRelayAndWritten)
{
    SimulatedBoard &board = *world.gateBoard;
    signInToHome();
    ASSERT_TRUE(app->click("home.internet"));
    const QString row = QStringLiteral("controlBoardsDiscoveryInternet.row.") + SandboxWorld::kGateGateway;
    ASSERT_TRUE(app->waitForItem(row));
    ASSERT_TRUE(app->click(row));
    typePin(QString::fromLatin1(SandboxWorld::kGateBoardPassword)); // the gate board's password
    openRemotesFromSummary();

    EXPECT_FALSE(app->find("memoryConfigurationOperationChoice.create")) << "over the relay only stored memories";
    pickStoredMemory();
    ASSERT_TRUE(app->waitForRoute(kRemotes));

    // Rename one remote and move its first button from channel 3 to 2.
    ASSERT_TRUE(app->click("memoryConfigurationRemotesSummary.row.4660"));
    ASSERT_TRUE(app->waitForRoute(kEdit));
    ASSERT_TRUE(app->click("memoryConfigurationRemotesEdit.button"));
    ASSERT_TRUE(app->waitForRoute("RemoteButtonAssociationRoute"));
    ASSERT_TRUE(app->click("channel2"));
    ASSERT_TRUE(app->waitForRoute(kEdit));
    ASSERT_TRUE(app->type("memoryConfigurationRemotesEdit.name", "Pedestrian"));
    ASSERT_TRUE(app->click("memoryConfigurationRemotesEdit.save"));
    ASSERT_TRUE(app->waitForRoute(kRemotes));
    const QMap<QString, QString> shown = shownRemotes();
    EXPECT_EQ(shown.value("4660"), "Pedestrian");
    const QStringList edited = workingRemotes();
    EXPECT_TRUE(edited.contains("4660: 1/2")) << edited.join(", ").toStdString();

    const QStringList inReceiver = workingRemotes(true);
    writeFromRemotesSummary(QStringLiteral("123456"));
    EXPECT_EQ(boardRemotes(board), inReceiver);
    EXPECT_EQ(board.count(QStringLiteral("write eeWrite")), 0) << "nothing over Bluetooth";
    EXPECT_GT(world.relay.delivered.size(), 0);

    backHome();
}

} // namespace
