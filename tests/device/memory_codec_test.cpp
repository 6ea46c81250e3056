// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memory_configuration/utils/memory_codec.h"
#include "features/memory_configuration/utils/remote_codec.h"
#include "models/bluetooth/bluetooth_failures.h"
#include "models/bluetooth/eeprom.h"

#include <gtest/gtest.h>

namespace {

// Checks how bytes from a memory module and from a live remote turn into values, and how values
// turn back into bytes. Most tests walk a table of cases and label each row with SCOPED_TRACE, so
// a failure names its row. The record tests decode, encode, and then do both in a round trip,
// which ties the two directions to the same layout. Three exception types keep the causes apart:
// an index error for short records and frames, a failed device operation for malformed device
// bytes, and an invalid argument for an unknown live key or a value that cannot be written. The
// last test covers the separate board password codec.
TEST(MemoryTypeBlock, CapacityAttachmentAndVersion)
{
    struct Case {
        DeviceBytes block;
        int slots;
        bool board;
        bool standalone;
        bool v6;
    };
    // The first byte gives the capacity: 1 is 30 slots, 8 is 120, 16 is 250, 64 is 1000, and the
    // other values here give 0. The second byte is 0 for a connected board and 1 for a standalone
    // module, while 2 is neither. A third byte of 1 means v6, but 2 does not. The row with a
    // fourth byte shows that extra bytes are tolerated.
    const QList<Case> cases = {
        {{8, 0, 1}, 120, true, false, true},  {{0, 1, 0}, 0, false, true, false}, {{2, 0, 0}, 0, true, false, false},
        {{1, 0, 0}, 30, true, false, false},  {{16, 0, 0}, 250, true, false, false},
        {{64, 1, 1, 9}, 1000, false, true, true}, {{255, 2, 2}, 0, false, false, false},
    };
    const MemoryCodec codec;
    for (const Case &c : cases) {
        // The label packs the length and first byte into one number, so {8, 0, 1} shows as 3008
        // and {64, 1, 1, 9} as 4064.
        SCOPED_TRACE(c.block.size() * 1000 + c.block.value(0));
        const Eeprom eeprom(c.block);
        EXPECT_EQ(codec.parseSize(c.block), c.slots);
        EXPECT_EQ(eeprom.isBoardConnected(), c.board);
        EXPECT_EQ(eeprom.isSMConnected(), c.standalone);
        EXPECT_EQ(codec.isV6Plus(c.block), c.v6);
    }
    // A default block already has the three bytes that the parsers require, so it can be parsed
    // without an exception.
    EXPECT_EQ(Eeprom().bytes(), DeviceBytes({0, 0, 0}));
}

TEST(MemoryTypeBlock, MalformedBlocksAreOperationFailures)
{
    const MemoryCodec codec;
    // The first three blocks are too short. The last two have the right length but hold 256 or -1,
    // which an int element can carry and a byte cannot.
    for (const DeviceBytes &bad : QList<DeviceBytes>{{}, {1}, {1, 0}, {1, 0, 256}, {-1, 0, 0}}) {
        SCOPED_TRACE(bad.size());
        // The braces matter: with parentheses the statement would declare a new variable called
        // bad instead of building an Eeprom from the block.
        EXPECT_THROW(Eeprom{bad}, BluetoothOperationFailure);
        EXPECT_THROW((void)codec.parseSize(bad), BluetoothOperationFailure);
        EXPECT_THROW((void)codec.isV6Plus(bad), BluetoothOperationFailure);
    }
}

TEST(MemoryRecord, Decodes)
{
    struct Case {
        const char *name;
        DeviceBytes record;
        DecodedRemote expected;
    };
    // Bytes 0 and 1 hold the slot, 2 to 4 the code and 7 to 8 the counter, low byte first: 0x39 +
    // 0x30 * 256 = 12345. Bytes 5 and 6 hold one nibble per channel, the high nibble before the
    // low one, and the nibble's value is the key. Keys 4, 1, 2 and 3 stand for orders 1, 2, 3 and
    // 4. With 0x03, 0x40 the nibbles read 0, 3, 4, 0, so key 3 on channel 2 wins. Without a usable
    // key the order is -1 and the channel 1.
    const QList<Case> cases = {
        {"key 4 on channel 1", {5, 0, 0x39, 0x30, 0x00, 0x40, 0x00, 0x0A, 0x00}, {12345, 10, 4, 1, 1}},
        {"key 2 on channel 4", {5, 0, 0x39, 0x30, 0x00, 0x00, 0x02, 0x00, 0x00}, {12345, 0, 2, 3, 4}},
        {"key 1 on channel 2", {0, 0, 1, 0, 0, 0x01, 0x00, 0, 0}, {1, 0, 1, 2, 2}},
        {"key 3 on channel 3", {0, 0, 1, 0, 0, 0x00, 0x30, 0, 0}, {1, 0, 3, 4, 3}},
        {"first non-zero nibble wins", {0, 0, 1, 0, 0, 0x03, 0x40, 0, 0}, {1, 0, 3, 4, 2}},
        {"no key", {0, 0, 1, 0, 0, 0, 0, 0, 0}, {1, 0, 0, -1, 1}},
        {"key 5 names no button", {0, 0, 1, 0, 0, 0x50, 0, 0, 0}, {1, 0, 5, -1, 1}},
        {"24-bit code and 16-bit counter", {0xff, 0xff, 0xff, 0xff, 0xff, 0x40, 0, 0xff, 0xff}, {0xFFFFFF, 0xFFFF, 4, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RemoteCodec::decodeMemoryRecord(c.record), c.expected);
    }
}

TEST(LiveFrame, DecodesAndRefusesUnknownKeys)
{
    // A live frame has six bytes: three for the code, one for the key and two for the counter, low
    // byte first. Key 1 gives order 2, as in a memory record.
    const DecodedRemote frame = RemoteCodec::decodeLiveFrame({0x39, 0x30, 0x00, 0x01, 0x0A, 0x00});
    EXPECT_EQ(frame.code, 12345);
    EXPECT_EQ(frame.counter, 10);
    EXPECT_EQ(frame.order, 2);
    EXPECT_EQ(RemoteCodec::decodeLiveFrame({1, 2, 3, 4, 0, 1}).order, 1);
    EXPECT_EQ(RemoteCodec::decodeLiveFrame({1, 2, 3, 4, 0, 1}).code, 0x030201);
    // The counter bytes 0, 1 give 0 + 1 * 256 = 256, which would read as 1 if the bytes were
    // swapped.
    EXPECT_EQ(RemoteCodec::decodeLiveFrame({1, 2, 3, 4, 0, 1}).counter, 256);
    // Keys 5 and 0 make a live frame fail, while the same keys in a memory record decode to order
    // -1.
    EXPECT_THROW(RemoteCodec::decodeLiveFrame({0x39, 0x30, 0x00, 0x05, 0x0A, 0x00}), std::invalid_argument);
    EXPECT_THROW(RemoteCodec::decodeLiveFrame({0x39, 0x30, 0x00, 0x00, 0x0A, 0x00}), std::invalid_argument);
}

TEST(RemoteBytes, MalformedLengthsAndValues)
{
    // Short input is an index error; too long or not bytes a failed device operation.
    struct Case {
        const char *name;
        // Wrapping the call delays it until EXPECT_THROW runs it; called directly in the table, it
        // would throw while the table was being built.
        std::function<void()> decode;
        bool isShort;
    };
    // The frames carry the valid key 4 in their fourth byte, so the length or the byte value is
    // what gets refused. DeviceBytes(8, 1) needs parentheses to mean eight ones; braces would make
    // a list of the two numbers 8 and 1.
    const QList<Case> cases = {
        {"empty record", [] { RemoteCodec::decodeMemoryRecord({}); }, true},
        {"8-byte record", [] { RemoteCodec::decodeMemoryRecord(DeviceBytes(8, 1)); }, true},
        {"10-byte record", [] { RemoteCodec::decodeMemoryRecord(DeviceBytes(10, 1)); }, false},
        {"record byte 256", [] { RemoteCodec::decodeMemoryRecord({0, 0, 256, 0, 0, 0, 0, 0, 0}); }, false},
        {"record byte -1", [] { RemoteCodec::decodeMemoryRecord({0, 0, 0, 0, 0, 0, 0, 0, -1}); }, false},
        {"5-byte frame", [] { RemoteCodec::decodeLiveFrame({1, 0, 0, 4, 0}); }, true},
        {"7-byte frame", [] { RemoteCodec::decodeLiveFrame({1, 0, 0, 4, 0, 0, 0}); }, false},
        {"frame byte 300", [] { RemoteCodec::decodeLiveFrame({300, 0, 0, 4, 0, 0}); }, false},
        {"emptiness of a short record", [] { RemoteCodec::isEmptyData({0, 0, 0, 0}); }, true},
        {"emptiness of a long record", [] { RemoteCodec::isEmptyData(DeviceBytes(18, 0)); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.isShort)
            EXPECT_THROW(c.decode(), std::out_of_range);
        else
            EXPECT_THROW(c.decode(), BluetoothOperationFailure);
    }
}

TEST(MemoryRecord, Encodes)
{
    struct Case {
        const char *name;
        int slot;
        // The code and the counter arrive as decimal text, so the encoder has to parse them as
        // well as lay them out.
        QString code;
        std::optional<QString> counter;
        std::optional<RemoteButtonValue> button;
        std::optional<int> defaultOrder;
        std::optional<int> defaultChannel;
        DeviceBytes expected;
    };
    // Order 3 on channel 3 becomes key 2 in the high nibble of byte 6, so 0x20, and counter 513 is
    // written 0x01, 0x02. An invalid button order drops the whole button: with {7, 3} and defaults
    // 3 and 2, key 2 goes to channel 2, not channel 3. Default order 9 gives key 4 but keeps
    // default channel 4, hence 0x04 in byte 6. Without a button or defaults the record gets key 4
    // on channel 1. The code 16777221 is 0x1000005, so 5, 0, 0 remains.
    const QList<Case> cases = {
        {"order 1 channel 1", 5, "12345", std::nullopt, RemoteButtonValue{1, 1}, {}, {},
         {5, 0, 0x39, 0x30, 0x00, 0x40, 0x00, 0, 0}},
        {"no buttons, no defaults", 5, "12345", std::nullopt, std::nullopt, {}, {},
         {5, 0, 0x39, 0x30, 0x00, 0x40, 0x00, 0, 0}},
        {"channel 9 reads as 1", 5, "12345", std::nullopt, RemoteButtonValue{1, 9}, {}, {},
         {5, 0, 0x39, 0x30, 0x00, 0x40, 0x00, 0, 0}},
        {"slot 300", 300, "1", "0", RemoteButtonValue{2, 2}, {}, {}, {0x2C, 0x01, 1, 0, 0, 0x01, 0, 0, 0}},
        {"channel 3", 0, "1", "513", RemoteButtonValue{3, 3}, {}, {}, {0, 0, 1, 0, 0, 0, 0x20, 0x01, 0x02}},
        {"channel 4", 0, "1", std::nullopt, RemoteButtonValue{4, 4}, {}, {}, {0, 0, 1, 0, 0, 0, 0x03, 0, 0}},
        {"button order 7 falls back to defaults", 0, "1", std::nullopt, RemoteButtonValue{7, 3}, 3, 2,
         {0, 0, 1, 0, 0, 0x02, 0, 0, 0}},
        {"default order out of range gives key 4", 0, "1", std::nullopt, std::nullopt, 9, 4,
         {0, 0, 1, 0, 0, 0, 0x04, 0, 0}},
        {"counter not a number reads 0", 0, "1", "abc", RemoteButtonValue{1, 1}, {}, {},
         {0, 0, 1, 0, 0, 0x40, 0, 0, 0}},
        {"counter 65535", 0, "1", "65535", RemoteButtonValue{1, 1}, {}, {}, {0, 0, 1, 0, 0, 0x40, 0, 0xff, 0xff}},
        {"code wider than 24 bits keeps its low three bytes", 0, "16777221", std::nullopt, RemoteButtonValue{1, 1},
         {}, {}, {0, 0, 5, 0, 0, 0x40, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RemoteCodec::encodeRecord(c.slot, c.code, c.counter, c.button, c.defaultOrder, c.defaultChannel),
                  c.expected);
    }
}

TEST(MemoryRecord, EncodeRefusesValuesItCannotWrite)
{
    // The message is checked here as well as the type, which EXPECT_THROW cannot do. FAIL is
    // reached when nothing was thrown, and an exception of another type would leave the test and
    // fail it.
    try {
        RemoteCodec::encodeRecord(0, "12a", std::nullopt, std::nullopt, {}, {});
        FAIL() << "accepted a code that is not a number";
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "Remote code is not a valid integer");
    }
    // A negative code is refused, although a code that is too large is cut to its low three bytes.
    EXPECT_THROW(RemoteCodec::encodeRecord(0, "-5", std::nullopt, std::nullopt, {}, {}), std::invalid_argument);
    // 65535 is the largest counter that fits two bytes. A number outside that range is refused,
    // whereas text that is no number at all is written as 0.
    EXPECT_THROW(RemoteCodec::encodeRecord(0, "1", "65536", std::nullopt, {}, {}), std::invalid_argument);
    EXPECT_THROW(RemoteCodec::encodeRecord(0, "1", "-1", std::nullopt, {}, {}), std::invalid_argument);
    // The slot shares the two-byte limit, so 65536 and -1 fail on either side of the range.
    EXPECT_THROW(RemoteCodec::encodeRecord(65536, "1", std::nullopt, std::nullopt, {}, {}), std::invalid_argument);
    EXPECT_THROW(RemoteCodec::encodeRecord(-1, "1", std::nullopt, std::nullopt, {}, {}), std::invalid_argument);
    EXPECT_THROW(RemoteCodec::getRemoteIndex(70000), std::invalid_argument);
    EXPECT_THROW(RemoteCodec::encodeVirtualRemoteCode(""), std::invalid_argument);
}

TEST(MemoryRecord, EncodeDecodeRoundTripOverEveryButton)
{
    for (int order = 1; order <= 4; ++order) {
        for (int channel = 1; channel <= 4; ++channel) {
            // The label reads as two digits: 23 means order 2 on channel 3.
            SCOPED_TRACE(order * 10 + channel);
            // 8388607 is 0x7FFFFF and 4660 is 0x1234, so a swapped or lost byte would change the
            // decoded value.
            const DeviceBytes record =
                RemoteCodec::encodeRecord(999, "8388607", "4660", RemoteButtonValue{order, channel}, {}, {});
            const DecodedRemote back = RemoteCodec::decodeMemoryRecord(record);
            EXPECT_EQ(back.code, 8388607);
            EXPECT_EQ(back.counter, 4660);
            EXPECT_EQ(back.order, order);
            EXPECT_EQ(back.channel, channel);
            // The checks above do not cover the slot, so its two bytes are compared in the record
            // itself: 999 is 0x03E7, stored as 0xE7, 0x03.
            EXPECT_EQ(record.mid(0, 2), RemoteCodec::getRemoteIndex(999));
        }
    }
}

TEST(MemoryRecord, SlotsEmptinessAndVirtualLinks)
{
    EXPECT_EQ(RemoteCodec::getRemoteIndex(300), DeviceBytes({0x2C, 0x01}));
    EXPECT_EQ(RemoteCodec::emptyRecord(300), DeviceBytes({0x2C, 0x01, 0, 0, 0, 0, 0, 0, 0}));
    // The record for slot 3 has a non-zero first byte and still counts as empty, because the slot
    // number is not content.
    EXPECT_TRUE(RemoteCodec::isEmptyData(RemoteCodec::emptyRecord(3)));
    const MemoryCodec codec;
    EXPECT_TRUE(codec.isEmpty({}));
    // Emptiness depends on the three code bytes: the second record has a key (0x40) and a counter
    // (5), but its code is 0.
    EXPECT_TRUE(codec.isEmpty({RemoteCodec::emptyRecord(0), {1, 0, 0, 0, 0, 0x40, 0, 5, 0}}));
    // Here byte 4, the highest code byte, is 1. The code is then 65536, and one such record makes
    // the whole memory non-empty.
    EXPECT_FALSE(codec.isEmpty({RemoteCodec::emptyRecord(0), {1, 0, 0, 0, 1, 0, 0, 0, 0}}));

    // A virtual link writes the three code bytes alone, with the same cut as a record: 16777217 is
    // 0x1000001 and leaves 1, 0, 0.
    EXPECT_EQ(RemoteCodec::encodeVirtualRemoteCode("12345"), DeviceBytes({0x39, 0x30, 0x00}));
    EXPECT_EQ(RemoteCodec::encodeVirtualRemoteCode("16777217"), DeviceBytes({1, 0, 0}));
}

TEST(MemoryPassword, ReadWriteAndLock)
{
    const MemoryCodec codec;
    const DeviceBytes valid = {'A', '1', 'b', '2', 'C', '3'};
    EXPECT_EQ(codec.parsePassword(valid), "A1b2C3");
    // Six characters are read and whatever follows is ignored, even when it is not a letter or
    // digit.
    EXPECT_EQ(codec.parsePassword(valid + DeviceBytes{0, 255}), "A1b2C3");
    // Unreadable passwords give no value instead of an exception. 0x133 is the telling case: cut
    // to one byte it would be 0x33, the character 3, and the block would wrongly pass.
    for (const DeviceBytes &absent : QList<DeviceBytes>{{255, 255, 255, 255, 255, 255},
                                                       {'A', '1', 'b', '!', 'C', '3'},
                                                       {'A', '1', 'b', '2', 'C'},
                                                       {},
                                                       {'A', '1', 'b', '2', 'C', 0x133}}) {
        EXPECT_FALSE(codec.parsePassword(absent).has_value());
    }

    // This result has eight bytes, against six for a password that is set. Its first six match the
    // all-255 block that parsePassword reports as absent above.
    EXPECT_EQ(codec.encodePassword(""), DeviceBytes({255, 255, 255, 255, 255, 255, 255, 0}));
    EXPECT_EQ(codec.encodePassword("A1b2C3"), valid);
    // The second and third texts have the right length of six, so the space and the accented
    // letter are what gets refused. A check that accepted every Unicode letter would let the
    // accented one through.
    for (const QString &bad : {QStringLiteral("abc"), QStringLiteral("abc de"), QStringLiteral("abcdé1"),
                               QStringLiteral("1234567")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW((void)codec.encodePassword(bad), std::invalid_argument);
    }

    EXPECT_EQ(codec.encodeLock(true), DeviceBytes({1}));
    EXPECT_EQ(codec.encodeLock(false), DeviceBytes({0}));
    EXPECT_TRUE(codec.parseLock({1}));
    EXPECT_FALSE(codec.parseLock({0}));
    // Any byte other than 0 or 1 must fail rather than count as locked, and so must an empty
    // answer.
    EXPECT_THROW((void)codec.parseLock({2}), BluetoothOperationFailure);
    EXPECT_THROW((void)codec.parseLock({}), BluetoothOperationFailure);
}

} // namespace

#include "features/control_boards_configuration/utils/board_password_codec.h"

namespace {

TEST(BoardPassword, CharacterCodes)
{
    EXPECT_EQ(BoardPasswordCodec::decode({'1', '2', '3', '4', '5', '6'}), "123456");
    EXPECT_TRUE(BoardPasswordCodec::isSet(BoardPasswordCodec::decode({'1', '2', '3', '4', '5', '6'})));
    // Decoding does not check the length. Zero or seven characters decode without an exception,
    // and isSet then reports that they are not a password.
    EXPECT_FALSE(BoardPasswordCodec::isSet(BoardPasswordCodec::decode({})));
    EXPECT_FALSE(BoardPasswordCodec::isSet(BoardPasswordCodec::decode({'1', '2', '3', '4', '5', '6', '7'})));
    EXPECT_THROW(BoardPasswordCodec::decode({256}), BluetoothOperationFailure);
    EXPECT_EQ(BoardPasswordCodec::encode("a1B2c3"), DeviceBytes({'a', '1', 'B', '2', 'c', '3'}));
    // The text has six characters, so the failure comes from the accented letter, which has no
    // ASCII code.
    EXPECT_THROW(BoardPasswordCodec::encode(QStringLiteral("a1B2c\u00e9")), std::invalid_argument);
}

} // namespace
