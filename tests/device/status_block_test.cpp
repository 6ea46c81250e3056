// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/utils/hex_utils.h"
#include "models/bluetooth/control_board_info.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

/// A block of `size` zero bytes with the given bytes set (as texts).
QStringList block(const QMap<int, QString> &bytes, int size = 24)
{
    // The default of 24 bytes is the shortest block that decodes without a layout. Every key in
    // the map must be below the size, since the loop writes into existing elements and does not
    // grow the list.
    QStringList out(size, QStringLiteral("00"));
    for (auto it = bytes.begin(); it != bytes.end(); ++it)
        out[it.key()] = it.value();
    return out;
}

TEST(HexUtils, BinaryDigitsAndWords)
{
    EXPECT_EQ(HexUtils::convertHexToBinary("a5"), "10100101");
    EXPECT_EQ(HexUtils::convertHexToBinary("A5"), "10100101");
    // Each digit becomes four bits, leading zeros included, so one digit gives "0011" and not
    // "11".
    EXPECT_EQ(HexUtils::convertHexToBinary("3"), "0011");
    EXPECT_THROW(HexUtils::convertHexToBinary("g1"), HexFormatError);
    // Texts are joined in pairs in the order given, with no byte swap: "34" and "12" become
    // "3412".
    EXPECT_EQ(HexUtils::convertToWordValues({"34", "12", "ab", "cd"}), QStringList({"3412", "abcd"}));
    // The third text has no partner to form a word with, so an odd count is an error and not a
    // shortened result.
    EXPECT_THROW(HexUtils::convertToWordValues({"34", "12", "ab"}), std::out_of_range);
    EXPECT_EQ(HexUtils::toHexBytes({0, 10, 255}), QStringList({"00", "0a", "ff"}));
    EXPECT_THROW(HexUtils::toHexByte(256), std::out_of_range);
    EXPECT_THROW(HexUtils::toByteArray({1, -1}), std::out_of_range);
    // The explicit length is needed because the data starts with a zero byte, at which a plain C
    // string would end. 0xff must come back as 255, not -1, even where char is signed.
    EXPECT_EQ(HexUtils::fromByteArray(QByteArray("\x00\xff", 2)), DeviceBytes({0, 255}));
}

TEST(StatusBlock, FixedFields)
{
    struct Case {
        const char *name;
        QMap<int, QString> bytes;
        // Each row carries its own check, since the fields have different types.
        std::function<void(const ControlBoardInfo &)> check;
    };
    // The counter fills bytes 0 to 3, low byte first, so its maximum does not fit a signed 32-bit
    // int. Byte 5 is the sub-model. The board id and firmware version each take two bytes, minor
    // part before major, printed in decimal: 0x0a, 0x01 gives "1.10". Bytes 20 to 22 are bit sets
    // for warnings and errors, and byte 23 is the status, where 9 and 0xff both become unknown.
    const QList<Case> cases = {
        {"counter one", {{0, "01"}}, [](auto &i) { EXPECT_EQ(i.maneuverCount, 1); }},
        {"counter max", {{0, "ff"}, {1, "ff"}, {2, "ff"}, {3, "ff"}},
         [](auto &i) { EXPECT_EQ(i.maneuverCount, 4294967295LL); }},
        {"counter little-endian", {{0, "04"}, {1, "03"}, {2, "02"}, {3, "01"}},
         [](auto &i) { EXPECT_EQ(i.maneuverCount, 0x01020304); }},
        {"warnings bits 0 and 7", {{20, "81"}},
         [](auto &i) {
             // 0x81 has bits 0 and 7 set, and the list follows the order of the bits, lowest
             // first.
             EXPECT_EQ(i.warnings,
                       QList<ControlBoardWarning>({ControlBoardWarning::externalPower,
                                                   ControlBoardWarning::setupNotExecuted}));
         }},
        {"no warnings", {{20, "00"}}, [](auto &i) { EXPECT_TRUE(i.warnings.isEmpty()); }},
        {"errors", {{21, "06"}, {22, "a0"}},
         [](auto &i) {
             // 0x06 sets bits 1 and 2 of the first error byte.
             EXPECT_EQ(i.error1, QList<ControlBoardError1>({ControlBoardError1::obstaclePresence,
                                                            ControlBoardError1::encoderFailure}));
             // 0xa0 sets bits 5 and 7 of the second error byte, which has its own enum.
             EXPECT_EQ(i.error2, QList<ControlBoardError2>({ControlBoardError2::masterSlaveCommunication,
                                                            ControlBoardError2::epromCorruptedData}));
         }},
        {"status 8", {{23, "08"}}, [](auto &i) { EXPECT_EQ(i.status, ControlBoardAutomationStatus::zeroResearch); }},
        {"status 9", {{23, "09"}}, [](auto &i) { EXPECT_EQ(i.status, ControlBoardAutomationStatus::unknown); }},
        {"status ff", {{23, "ff"}}, [](auto &i) { EXPECT_EQ(i.status, ControlBoardAutomationStatus::unknown); }},
        {"status 1", {{23, "01"}}, [](auto &i) { EXPECT_EQ(i.status, ControlBoardAutomationStatus::opened); }},
        {"board id 1.10", {{16, "0a"}, {17, "01"}}, [](auto &i) { EXPECT_EQ(i.boardId, "1.10"); }},
        {"board id 12.2", {{16, "02"}, {17, "0c"}}, [](auto &i) { EXPECT_EQ(i.boardId, "12.2"); }},
        {"firmware 3.255", {{18, "ff"}, {19, "03"}}, [](auto &i) { EXPECT_EQ(i.firmwareVersion, "3.255"); }},
        {"sub-model", {{5, "07"}}, [](auto &i) { EXPECT_EQ(i.modelIndex, 7); }},
        {"no layout: empty lists", {{16, "ff"}},
         [](auto &i) {
             EXPECT_TRUE(i.inputs.isEmpty());
             EXPECT_TRUE(i.dipSwitches.isEmpty());
             EXPECT_TRUE(i.trimmers.isEmpty());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from a fresh zero block, so the bytes it names are the sole difference
        // between rows.
        c.check(ControlBoardInfo::fromHex(block(c.bytes)));
    }
}

TEST(StatusBlock, CasesAndTrailingBytes)
{
    // The chosen values all contain a letter digit, otherwise changing the case would test
    // nothing.
    const QStringList lower = block({{0, "ab"}, {16, "0a"}, {20, "ff"}, {23, "0c"}});
    QStringList upper;
    for (const QString &t : lower)
        upper.append(t.toUpper());
    EXPECT_EQ(ControlBoardInfo::fromHex(lower), ControlBoardInfo::fromHex(upper));

    // Without a layout nothing beyond byte 23 matters.
    EXPECT_EQ(ControlBoardInfo::fromHex(block({{24, "01"}, {25, "ff"}}, 32)),
              ControlBoardInfo::fromHex(block({{24, "7e"}}, 32)));
    // The text form includes the enum's type name, not just the value.
    EXPECT_EQ(Enums::toString(ControlBoardAutomationStatus::opened), "ControlBoardAutomationStatus.opened");
}

TEST(StatusBlock, DiagnosticsLayout)
{
    // Inputs in word 12 (bytes 24, 25), DIP switches in word 13 (26, 27),
    // trimmers from byte 30.
    const QStringList hex = block({{24, "05"}, {25, "80"}, {26, "01"}, {27, "80"}, {30, "7f"}, {31, "FE"}}, 32);
    DiagnosticsLayout layout;
    // This is a word index, so it is doubled to find the bytes: 12 * 2 = 24.
    layout.inputsAccessIndex = 12;
    layout.inputsCount = 3;
    layout.dipSwitchesAccessIndex = 13;
    // Trimmers are addressed by byte, unlike inputs and DIP switches, so 30 is used as it stands.
    layout.trimmersAccessIndex = 30;
    layout.trimmersNumber = 2;
    const ControlBoardInfo info = ControlBoardInfo::fromHex(hex, layout);
    // Bits are read from the lowest up: 0x05 is 101 in binary and gives 1, 0, 1.
    EXPECT_EQ(info.inputs, QList<int>({1, 0, 1}));
    // Byte 26 is 0x01 and sets switch 0. Byte 27 is 0x80, whose bit 7 lands at 8 + 7 = 15.
    QList<int> dips(16, 0);
    dips[0] = 1;
    dips[15] = 1;
    EXPECT_EQ(info.dipSwitches, dips);
    EXPECT_EQ(info.trimmers, QList<int>({0x7f, 0xfe}));

    // All 16 inputs: first byte's bits, then the second byte's.
    layout.inputsCount = 16;
    // The 0x80 in byte 25 was beyond the first three inputs and now appears as the last of the
    // sixteen.
    EXPECT_EQ(ControlBoardInfo::fromHex(hex, layout).inputs, QList<int>({1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST(StatusBlock, MalformedBlocksFailClearly)
{
    DiagnosticsLayout beyond;
    beyond.inputsAccessIndex = 12; // bytes 24, 25 of a 24-byte block
    DiagnosticsLayout tooManyInputs;
    tooManyInputs.inputsCount = 17;
    DiagnosticsLayout trimmersBeyond;
    // The first trimmer is byte 23, the last of the block, and the second would be byte 24, just
    // past the end. The whole range has to be checked, not just its start.
    trimmersBeyond.trimmersAccessIndex = 23;
    trimmersBeyond.trimmersNumber = 2;
    DiagnosticsLayout negative;
    negative.dipSwitchesAccessIndex = -1;
    DiagnosticsLayout hugeIndex;
    // Doubling this index for a byte offset would overflow an int, so the range has to be checked
    // in a way that does not rely on that product.
    hugeIndex.inputsAccessIndex = std::numeric_limits<int>::max();

    struct Case {
        const char *name;
        QStringList hex;
        std::optional<DiagnosticsLayout> layout;
        bool formatError; // else out of range
    };
    // Byte 7 feeds none of the fields checked in FixedFields, yet bad text there still makes the
    // block fail.
    QStringList oneBad = block({});
    oneBad[7] = "zz";
    // "f" is a valid digit, but every byte needs exactly two, so it is not read as 0x0f.
    QStringList oneDigit = block({});
    oneDigit[20] = "f";
    QStringList threeDigits = block({});
    threeDigits[2] = "100";
    // Blocks of the wrong length and layouts that reach outside the block are range errors, and
    // unreadable byte texts are format errors. The 25-byte block holds all the fixed fields but
    // leaves its last byte without a partner to form a word.
    const QList<Case> cases = {
        {"empty", {}, std::nullopt, false},
        {"23 bytes", block({}, 23), std::nullopt, false},
        {"odd count", block({}, 25), std::nullopt, false},
        {"not hexadecimal", oneBad, std::nullopt, true},
        {"one digit", oneDigit, std::nullopt, true},
        {"three digits", threeDigits, std::nullopt, true},
        {"inputs beyond the block", block({}), beyond, false},
        {"more than 16 inputs", block({}), tooManyInputs, false},
        {"trimmers beyond the block", block({}), trimmersBeyond, false},
        {"negative word index", block({}), negative, false},
        {"huge word index", block({}), hugeIndex, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.formatError)
            EXPECT_THROW(ControlBoardInfo::fromHex(c.hex, c.layout), HexFormatError);
        else
            EXPECT_THROW(ControlBoardInfo::fromHex(c.hex, c.layout), std::out_of_range);
    }
}

} // namespace
