// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The PIN sheet asks for three different codes: the board password, the
// advanced mode's access code and a receiver memory's password. Opened as a
// person opens each, the sheet names the code it asks for, and says so again
// when a wrong one is typed.
#include "features/board_screen_test.h"

namespace {

class PinSheetCodes : public BoardScreenTest {
public:
    /// The board password, asked by the gate in front of the sandbox's gate board.
    void askBoardPassword()
    {
        signInToHome();
        const QVariantMap summary = BoardRoutes::summaryArgs(infoOf(*world.gateBoard), storedModel("12.2"),
                                                             ConnectionType::bluetooth, SandboxWorld::kGateBoard,
                                                             Eeprom(DeviceBytes{1, 0, 0}));
        app->go("ControlBoardsConnectionRoute", BoardRoutes::connectionArgs(ConnectionType::bluetooth, SandboxWorld::kGateBoard,
                                                                            QStringLiteral("Duo 230V"), true, summary));
        ASSERT_TRUE(app->waitForItem("pinInput"));
    }
    /// The account's access code, asked by the summary's advanced mode entry.
    void askAdvancedModeCode()
    {
        signInToHome();
        app->go("ControlBoardsConfigurationSummaryRoute", summaryOf(*world.gateBoard, SandboxWorld::kGateBoard, "12.2"));
        ASSERT_TRUE(app->waitUntil([&] { return visible("controlBoardsConfigurationSummary.info"); }));
        ASSERT_TRUE(app->click("popupMenuButton"));
        ASSERT_TRUE(app->click("controlBoardsConfigurationSummary.advancedMode"));
        ASSERT_TRUE(app->waitForItem("pinInput"));
    }
    /// A locked receiver memory's password, asked before its remotes are imported.
    void askMemoryPassword()
    {
        SimulatedBoard &board = *world.memoryOnlyBoard;
        board.eeType = QByteArray::fromHex("010101"); // a memory with a password
        board.memoryPassword = QByteArrayLiteral("A1b2C3");
        signInToHome();
        app->go("MemoryConfigurationOperationChoiceRoute", {{"deviceId", SandboxWorld::kMemoryOnlyBoard},
                                                            {"connectionType", QVariant::fromValue(ConnectionType::bluetooth)},
                                                            {"isConnected", true}});
        ASSERT_TRUE(app->click("memoryConfigurationOperationChoice.create"));
        ASSERT_TRUE(app->waitForRoute("MemoryConfigurationInfoRoute"));
        ASSERT_TRUE(app->type("memoryConfigurationInfo.name", "Garage"));
        ASSERT_TRUE(app->click("memoryConfigurationInfo.next"));
        ASSERT_TRUE(app->waitForRoute("MemoryConfigurationRemotesAddRoute"));
        ASSERT_TRUE(app->click("memoryConfigurationRemotesAdd.import"));
        ASSERT_TRUE(app->waitForItem("pinInput"));
    }
};

struct SheetCase {
    const char *name;
    void (PinSheetCodes::*ask)();
    /// Where the sheet's texts are, "<keys>title" and so on.
    const char *keys;
};

class PinSheetCodesTable : public PinSheetCodes, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(PinSheetCodesTable, TheSheetNamesTheCodeItAsksFor)
{
    const SheetCase &row = GetParam();
    ASSERT_NO_FATAL_FAILURE((this->*row.ask)());
    const QString keys = QString::fromLatin1(row.keys);
    EXPECT_EQ(textOf("sheetTitle"), t(keys + "title"));
    EXPECT_EQ(textOf("sheetSubtitle"), t(keys + "subtitle"));

    app->type("pinInput", "zzzzzz"); // a wrong code: the boxes empty again
    ASSERT_TRUE(app->waitUntil([&] { return visible("sheetError"); }));
    EXPECT_EQ(textOf("sheetError"), t(keys + "error"));
}

INSTANTIATE_TEST_SUITE_P(
    EveryCode, PinSheetCodesTable,
    ::testing::Values(
        SheetCase{"BoardPassword", &PinSheetCodes::askBoardPassword, "core.presentation.widgets.password_bottom_sheet.board_password."},
        SheetCase{"AdvancedModeCode", &PinSheetCodes::askAdvancedModeCode,
                  "core.presentation.widgets.password_bottom_sheet.advanced_mode_code."},
        SheetCase{"MemoryPassword", &PinSheetCodes::askMemoryPassword, "core.presentation.widgets.password_bottom_sheet.memory_password."}),
    [](const ::testing::TestParamInfo<SheetCase> &info) { return std::string(info.param.name); });

} // namespace
