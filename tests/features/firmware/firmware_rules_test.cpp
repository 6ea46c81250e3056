// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/firmware/utils/firmware_rules.h"

#include <gtest/gtest.h>

using FirmwareRules::EntryRoute;

namespace {

FileSystemEntry file(const char *path, bool downloaded)
{
    return {downloaded ? std::optional<qint64>(7) : std::nullopt, QString::fromUtf8(path), FileSystemEntryType::file};
}

} // namespace

// Where a tap on a browser entry leads, by downloaded and installed.
TEST(FirmwareRules, TapLeadsByDownloadedAndInstalled)
{
    struct Case {
        FileSystemEntry entry;
        std::optional<QString> board;
        EntryRoute route;
    };
    const std::optional<QString> none;
    const std::vector<Case> cases{
        {{1, QStringLiteral("boards/gate"), FileSystemEntryType::directory}, QStringLiteral("ABC_V2"), EntryRoute::subList},
        {file("a/ABC_V2.hex", true), QStringLiteral("ABC_V2"), EntryRoute::detail},
        {file("a/ABC_V3.hex", true), QStringLiteral("ABC_V2"), EntryRoute::upload},
        {file("a/ABC_V2.hex", false), QStringLiteral("ABC_V2"), EntryRoute::download},   // whatever the board runs
        {file("ABC_V2.hex", true), QStringLiteral("X_ABC_V2"), EntryRoute::detail},      // contained anywhere
        {file("ABCDEFGHIJKLMNOPQRST.hex", true), QStringLiteral("ABCDEFGHIJKLMNOP"), EntryRoute::detail}, // 16 characters
        {file("ABC_V2.hex", true), QString(), EntryRoute::upload},                       // a cleared name
        {file("ABC_V2.hex", true), none, EntryRoute::upload},                            // no name read
        {file("   .hex", true), QStringLiteral("ANY"), EntryRoute::upload},              // nothing to compare
        {file("Über_V1.hex", true), QStringLiteral("_ber_V1"), EntryRoute::detail},      // as the board stores it
        {file("fw.v2.hex", true), QStringLiteral("fw.v2"), EntryRoute::detail},          // the last extension only
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry.path().toStdString() + " on " + c.board.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(FirmwareRules::routeFor(c.entry, c.board), c.route);
        EXPECT_EQ(FirmwareRules::isInstalled(c.entry, c.board), c.route == EntryRoute::detail);
        EXPECT_EQ(FirmwareRules::reloadsOnReturn(c.route), c.route == EntryRoute::download || c.route == EntryRoute::upload);
    }
}

// The download screen's own test is a prefix test.
TEST(FirmwareRules, DownloadedFileMatchesABoardThatStartsWithItsName)
{
    const FileSystemEntry abc = file("boards/ABC_V2.hex", false);
    EXPECT_TRUE(FirmwareRules::matchesBoard(abc, QStringLiteral("ABC_V2")));
    EXPECT_TRUE(FirmwareRules::matchesBoard(abc, QStringLiteral("ABC_V2_RC1")));
    EXPECT_FALSE(FirmwareRules::matchesBoard(abc, QStringLiteral("X_ABC_V2")));
    EXPECT_FALSE(FirmwareRules::matchesBoard(abc, QString()));
    EXPECT_FALSE(FirmwareRules::matchesBoard(abc, std::nullopt));
    EXPECT_TRUE(FirmwareRules::matchesBoard(file("ABCDEFGHIJKLMNOPQRST.hex", false), QStringLiteral("ABCDEFGHIJKLMNOP")));
}

// Whether a file is firmware of the board's model: the model part of its
// name (before the version) stands in the board's name with a version.
TEST(FirmwareRules, FileFitsTheBoardsModelByTheModelPartOfItsName)
{
    using FirmwareRules::ModelFit;
    struct Case {
        const char *path;
        std::optional<QString> board;
        ModelFit fit;
    };
    const std::vector<Case> cases{
        {"duo/DUO_V1_6.hex", QStringLiteral("DUO_V1_5"), ModelFit::sameModel},        // a newer version
        {"duo/DUO_V1_5.hex", QStringLiteral("DUO_V1_5"), ModelFit::sameModel},        // the one it runs
        {"duo/beta/DUO_V1_7_BETA.hex", QStringLiteral("DUO_V1_5"), ModelFit::sameModel},
        {"uno/UNO_V2_1.hex", QStringLiteral("DUO_V1_5"), ModelFit::otherModel},       // the Duo board and the Uno file
        {"duo/DUO_V1_6.hex", QStringLiteral("UNO_V2_0"), ModelFit::otherModel},
        {"D_V1.hex", QStringLiteral("DUO_V1_5"), ModelFit::otherModel},               // a model is a whole part
        {"ABC_V3.hex", QStringLiteral("X_ABC_V2"), ModelFit::sameModel},              // contained, as the browser's test
        {"duo_v2.hex", QStringLiteral("duo_v1"), ModelFit::sameModel},
        {"DUO_VX.hex", QStringLiteral("DUO_V1_5"), ModelFit::otherModel},             // no version: the whole name
        {"VELMORA_GATE_CONTROLLER_V3.hex", QStringLiteral("VELMORA_GATE_CON"), ModelFit::sameModel}, // the board's 16
        {"_V1.hex", QStringLiteral("DUO_V1_5"), ModelFit::otherModel},                // no model part
        {"DUO_V1_6.hex", QString(), ModelFit::unknown},                              // a cleared name
        {"DUO_V1_6.hex", std::nullopt, ModelFit::unknown},                           // no name read
        {"A.B_V1.hex", QStringLiteral("AxB_V1"), ModelFit::otherModel},               // the name is text, not a pattern
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " on " + c.board.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(FirmwareRules::modelFit(file(c.path, true), c.board), c.fit);
    }
}

TEST(FirmwareRules, BreadcrumbAndProgress)
{
    EXPECT_EQ(FirmwareRules::breadcrumb(QStringLiteral("boards/gate")), (QStringList{"Firmware", "boards", "gate"}));
    EXPECT_EQ(FirmwareRules::breadcrumb(QString()), (QStringList{"Firmware"}));

    struct Case {
        qint64 done;
        qint64 total;
        std::optional<int> percent;
    };
    const std::vector<Case> cases{
        {0, 100, 0}, {1, 3, 33}, {2, 3, 67}, {1, 200, 1}, // 0.5 rounds away from zero
        {3, 3, 100}, {150, 100, 100}, {5, -1, std::nullopt}, {0, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.done) + "/" + std::to_string(c.total));
        EXPECT_EQ(FirmwareRules::percent(c.done, c.total), c.percent);
    }
    EXPECT_EQ(FirmwareRules::percentText(42), QStringLiteral("42%"));
}
