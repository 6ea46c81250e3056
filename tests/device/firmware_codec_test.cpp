// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "repositories/firmware_repository/firmware_codec.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

/// One Intel HEX record line with its checksum.
QString record(int address, int type, const DeviceBytes &data)
{
    // The four header bytes are the data count, the address split into high and low byte, and the
    // type. The address must fit in 16 bits; higher bits have to come from an extended address
    // record placed before this one.
    DeviceBytes bytes = {int(data.size()), address >> 8, address & 0xFF, type};
    bytes += data;
    int sum = 0;
    for (int b : bytes)
        sum += b;
    // The checksum brings the sum of the whole record to 0 modulo 256. For record(0, 0, {1, 2, 3})
    // the sum is 3 + 1 + 2 + 3 = 9, so F7 is appended. The outer mask turns 0x100 into 00 when the
    // low byte of the sum is already 0.
    bytes.append((0x100 - (sum & 0xFF)) & 0xFF);
    return QLatin1Char(':') + HexUtils::toHexBytes(bytes).join(QString()).toUpper();
}

// Equal to what record(0, 1, {}) builds: the header sums to 1, which gives the checksum FF.
const QString kEnd = QStringLiteral(":00000001FF");

// The join puts line ends between the lines and the last one is appended separately, so the text
// ends in a line end. A case that needs a file without it has to join the lines itself.
QByteArray file(const QStringList &lines, const char *eol = "\n")
{
    return lines.join(QString::fromLatin1(eol)).toUtf8() + eol;
}

/// Why `text` is refused; none when it is accepted.
std::optional<FirmwareFormatError> refusalOf(const QByteArray &text)
{
    // Catches the format error alone. Any other exception leaves the helper and fails the calling
    // test, so a wrong error type cannot pass for a refusal.
    try {
        FirmwareCodec::parseFirmwareText(text);
        return std::nullopt;
    } catch (const FirmwareFormatError &e) {
        return e;
    }
}

TEST(IntelHex, BlankLinesAndAnEndOfFileCharacterAreSkipped)
{
    const QString a = QStringLiteral(":10010000214601360121470136007EFE09D2190140");
    const QStringList records = {a, kEnd};
    // Without a group size each record comes back as its own unit, so the result can be compared
    // with the plain list of records.
    EXPECT_EQ(FirmwareCodec::parseFirmwareText(file({a, "", "  ", "\t", kEnd})), records);
    // The 0x1A character is accepted in two places: alone after the last line end, as here, and
    // directly behind the end record on the same line, as in the next check.
    EXPECT_EQ(FirmwareCodec::parseFirmwareText(file({a, kEnd}, "\r\n") + "\x1a"), records);
    EXPECT_EQ(FirmwareCodec::parseFirmwareText(file({a, kEnd + "\x1a"}, "\r\n")), records);
}

// Every other line is refused with its number: skipping it would send the
// board an image a record short, and a lost extended address record sends
// every later byte to the wrong address.
TEST(IntelHex, LinesThatAreNoRecordAreRefusedWithTheirNumber)
{
    const QString a = QStringLiteral(":10010000214601360121470136007EFE09D2190140");
    // A type 04 record that sets the upper address half to 0x0801; 02 + 04 + 08 + 01 is 0F, hence
    // the checksum F1.
    const QString extended = QStringLiteral(":020000040801F1");
    struct Case {
        const char *name;
        QByteArray text;
        int line;
    };
    const QList<Case> cases = {
        {"comment", file({a, "", "; a comment", kEnd}), 3},
        {"leading blank", file({a, " " + kEnd}), 2},
        {"lost colon", file({extended.mid(1), a, kEnd}), 1},
        {"CR LF line ends", file({a, a.mid(1), kEnd}, "\r\n"), 2},
        {"end-of-file character inside", file({a, "\x1a", kEnd}), 2},
        {"text after the end character", file({a, kEnd}) + "\x1a\nx", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto refusal = refusalOf(c.text);
        ASSERT_TRUE(refusal) << "accepted";
        // The whole message is compared, not a part of it, so a change of wording in the codec has
        // to be made here too. The key and the argument below carry the same facts for a text
        // built elsewhere.
        EXPECT_EQ(std::string(refusal->what()), "Firmware file line " + std::to_string(c.line) + ": not a record");
        EXPECT_EQ(refusal->textKey(), "failures.firmware_file.not_a_record");
        EXPECT_EQ(refusal->textArguments().value("line").toInt(), c.line);
    }
}

// Data records that fill the same byte describe no single image, also when
// extended segment (02) or linear (04) addresses bring them together; the
// lowest shared address is named.
TEST(IntelHex, OverlappingRecordsAreRefused)
{
    // Parentheses make this sixteen bytes of value 1, filling 0x0100 to 0x010F; braces would make
    // two bytes.
    const QString d0 = record(0x0100, 0, DeviceBytes(16, 1));
    // A segment base counts in units of 16 bytes, so segment(0x1000) moves what follows to
    // 0x10000. A linear value is the upper 16 bits, so linear(0x0001) leads to the same 0x10000.
    const auto segment = [](int base) { return record(0, 2, {base >> 8, base & 0xFF}); };
    const auto linear = [](int upper) { return record(0, 4, {upper >> 8, upper & 0xFF}); };
    struct Case {
        const char *name;
        QStringList records;
        const char *address; // none: the file is accepted
    };
    // With segment 0x0010, d0 starts at 0x0100 + 0x0100 = 0x0200, which is also offset 0 of
    // segment 0x0020. Sixteen bytes at 0xFFF8 fill 0xFFF8 to 0xFFFF and go on at 0x0000 to 0x0007,
    // so they meet the byte at 0x0004. Addresses are named with four digits when they fit in 16
    // bits and with eight otherwise.
    const QList<Case> cases = {
        {"the same record twice", {d0, d0}, "0x0100"},
        {"the last byte of one, the first of the next", {d0, record(0x010F, 0, {2, 3})}, "0x010F"},
        {"one inside another, in reverse order", {record(0x0108, 0, {9}), d0}, "0x0108"},
        {"side by side", {d0, record(0x0110, 0, {2})}, nullptr},
        {"linear upper halves apart", {linear(0x0800), d0, linear(0x0801), d0}, nullptr},
        {"one linear upper half, twice", {linear(0x0801), d0, linear(0x0802), linear(0x0801), d0}, "0x08010100"},
        {"segment meets linear", {segment(0x1000), d0, linear(0x0001), record(0x0100, 0, {4})}, "0x00010100"},
        {"segments that share bytes", {segment(0x0010), d0, segment(0x0020), record(0x0000, 0, {5})}, "0x0200"},
        {"a record wrapping in its segment", {record(0xFFF8, 0, DeviceBytes(16, 6)), record(0x0004, 0, {7})}, "0x0004"},
        {"records in different segments", {segment(0x0000), d0, segment(0x1000), d0}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto refusal = refusalOf(file(c.records + QStringList{kEnd}));
        if (!c.address) {
            // The streamed text is evaluated only when the expectation fails, which is when a
            // refusal exists, so the empty optional is not dereferenced.
            EXPECT_FALSE(refusal) << refusal->what();
            continue;
        }
        // ASSERT rather than EXPECT, because the checks below read through the optional.
        ASSERT_TRUE(refusal) << "accepted";
        EXPECT_NE(std::string(refusal->what()).find(std::string("records overlap at address ") + c.address),
                  std::string::npos)
            << refusal->what();
        EXPECT_EQ(refusal->textKey(), "failures.firmware_file.records_overlap");
        EXPECT_EQ(refusal->textArguments().value("address").toString(), QString::fromLatin1(c.address));
    }
}

TEST(IntelHex, GroupsAndLineEnds)
{
    QStringList lines;
    // Sixteen records of 16 bytes at 0x0000, 0x0010 up to 0x00F0 touch but do not overlap, so the
    // file is valid.
    for (int i = 0; i < 16; ++i)
        lines.append(record(i * 16, 0, DeviceBytes(16, i)));
    lines.append(kEnd);
    // Seventeen lines in groups of 8 give units of 8, 8 and 1 records. The input has LF line ends,
    // yet records inside a unit are joined with CR LF, and a unit has no line end after its last
    // record: 8 records hold 7 separators.
    const QStringList units = FirmwareCodec::parseFirmwareText(file(lines), 8);
    ASSERT_EQ(units.size(), 3);
    EXPECT_EQ(units.at(0).count(QStringLiteral("\r\n")), 7);
    EXPECT_EQ(units.at(0), lines.mid(0, 8).join(QStringLiteral("\r\n")));
    EXPECT_EQ(units.at(2), kEnd);
    EXPECT_FALSE(units.at(1).endsWith(QStringLiteral("\r\n")));

    // LF, CR LF, CR and a missing final line end give the same units.
    const QStringList byLf = FirmwareCodec::parseFirmwareText(file(lines, "\n"));
    EXPECT_EQ(byLf.size(), 17);
    EXPECT_EQ(FirmwareCodec::parseFirmwareText(file(lines, "\r\n")), byLf);
    EXPECT_EQ(FirmwareCodec::parseFirmwareText(file(lines, "\r")), byLf);
    EXPECT_EQ(FirmwareCodec::parseFirmwareText(lines.join("\r\n").toUtf8()), byLf);
    // A group size of 0 gives one record per unit, the same as leaving the argument out.
    EXPECT_EQ(FirmwareCodec::parseFirmwareText(file(lines, "\r\n"), 0), byLf);
}

TEST(IntelHex, MalformedFilesAreRefused)
{
    // Its bytes sum to 9, so it ends in F7. Several cases below damage this one good record.
    const QString data = record(0, 0, {1, 2, 3});
    // A type 05 record with the linear start address 0x08000135.
    const QString start = record(0, 5, {0x08, 0x00, 0x01, 0x35});
    QString badSum = data;
    // Changes the last checksum digit to another valid one, here F7 to F0, so the line still reads
    // as hexadecimal of the right length and just the sum is wrong.
    badSum.back() = badSum.back() == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    struct Case {
        const char *name;
        QByteArray text;
        const char *message;
    };
    // Records made by record() have a correct checksum, so type 6 is refused for its type. An
    // empty file lacks both data and an end record; the message names the data. A trailing blank
    // counts as one more character and makes the length odd. Start addresses of type 03 and 05
    // share one place, and even an identical second one is refused.
    const QList<Case> cases = {
        {"bad checksum", file({badSum, kEnd}), "checksum mismatch"},
        {"unknown record type", file({data, record(0, 6, {}), kEnd}), "unknown record type 6"},
        {"missing end record", file({data}), "no end-of-file record"},
        {"no data record", file({kEnd}), "no data record"},
        {"empty file", QByteArray(), "no data record"},
        {"record after the end", file({data, kEnd, data}), "after the end-of-file"},
        {"end record with data", file({data, record(0, 1, {1})}), "end-of-file record carries data"},
        {"length mismatch", file({":0300000001025A", kEnd}), "does not match its byte count"},
        {"odd length", file({data + "0", kEnd}), "odd length"},
        {"too short", file({":0000", kEnd}), "too short"},
        {"not hexadecimal", file({":0300000001G203F7", kEnd}), "not hexadecimal"},
        {"trailing blank", file({data + " ", kEnd}), "odd length"},
        {"address record length", file({data, record(0, 4, {1}), kEnd}), "must carry 2 bytes"},
        // An extended address record's own address field is always 0000.
        {"segment address record with an address", file({record(0x0010, 2, {0x10, 0}), data, kEnd}),
         "line 1: address record with an address field other than 0000"},
        {"linear address record with an address", file({data, record(0x8000, 4, {0x08, 0}), data, kEnd}),
         "line 2: address record with an address field other than 0000"},
        // So is a start-address record's.
        {"segment start address record with an address", file({data, record(0xABCD, 3, {1, 2, 3, 4}), kEnd}),
         "line 2: start-address record with an address field other than 0000"},
        {"linear start address record with an address", file({data, record(0x0001, 5, {0x08, 0, 1, 0x35}), kEnd}),
         "line 2: start-address record with an address field other than 0000"},
        // One image has one entry point.
        {"two linear start addresses", file({data, start, start, kEnd}), "line 3: a second start-address record"},
        {"a segment start and a linear one", file({record(0, 3, {0, 0, 1, 0}), data, start, kEnd}),
         "line 3: a second start-address record"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto refusal = refusalOf(c.text);
        ASSERT_TRUE(refusal) << "accepted";
        // Compared as a part of the message, since the codec may put text such as the line number
        // around it.
        EXPECT_NE(std::string(refusal->what()).find(c.message), std::string::npos) << refusal->what();
    }
    // The bytes FF and FE cannot occur in UTF-8. The type expected here is FirmwareFileError, the
    // one that unreadable paths give in the folder test.
    EXPECT_THROW(FirmwareCodec::parseFirmwareText(QByteArray("; \xff\xfe\n") + file({data, kEnd})), FirmwareFileError);
    // What the refused ones lack: address fields 0000 and one start address.
    EXPECT_FALSE(refusalOf(file({record(0, 4, {0x08, 0}), data, record(0, 2, {0x10, 0}), data, start, kEnd})));
}

TEST(FirmwareFiles, ReadsBelowTheFirmwareFolderOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The firmware folder is one level below the temporary directory, which leaves room for a file
    // that lies outside it but within reach of a single "..".
    const QString root = dir.filePath(QStringLiteral("firmware"));
    ASSERT_TRUE(QDir().mkpath(root + "/boards/v2"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVAPP_TEST_DATA_DIR "/firmware/sample.hex"), root + "/boards/v2/fw.hex"));
    QFile outside(dir.filePath(QStringLiteral("secret.hex")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    // The outside file is valid firmware, so a refusal below must come from where it lies and not
    // from its content.
    outside.write(file({record(0, 0, {1}), kEnd}));
    // Closing writes the buffered bytes to disk before anything can read the file by its path.
    outside.close();
    ASSERT_TRUE(QFile::link(outside.fileName(), root + "/link.hex"));

    const FirmwareCodec codec(root);
    const QStringList units = TestEnv::run(codec.getFirmwareData(QStringLiteral("boards/v2/fw.hex")));
    ASSERT_EQ(units.size(), 5);
    EXPECT_EQ(units.first(), ":10010000214601360121470136007EFE09D2190140");
    // The sample's 5 records fit in one group of 8.
    EXPECT_EQ(TestEnv::run(codec.getFirmwareData(QStringLiteral("boards/v2/fw.hex"), 8)).size(), 1);

    try {
        TestEnv::run(codec.getFirmwareData(QStringLiteral("boards/missing.hex")));
        // Records a failure without throwing, so the handler below does not swallow it.
        ADD_FAILURE() << "missing file accepted";
    } catch (const FirmwareFileError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Firmware file not found at path: " + root + "/boards/missing.hex");
    }
    // Tried in turn: climbing out directly, climbing out through a folder that exists, an absolute
    // path, a link inside the folder whose target is outside, and a folder in place of a file. A
    // check on the path text alone would let the link through.
    for (const QString &escape : {QStringLiteral("../secret.hex"), QStringLiteral("boards/../../secret.hex"),
                                  outside.fileName(), QStringLiteral("link.hex"), QStringLiteral("boards")}) {
        SCOPED_TRACE(escape.toStdString());
        EXPECT_THROW(TestEnv::run(codec.getFirmwareData(escape)), FirmwareFileError);
    }
}

TEST(FirmwareName, EncodeDecode)
{
    DeviceBytes fourChars = {'V', '1', '.', '2'};
    fourChars += DeviceBytes(12, 0);
    EXPECT_EQ(FirmwareCodec::decodeFirmwareName(fourChars), "V1.2");
    EXPECT_EQ(FirmwareCodec::decodeFirmwareName(FirmwareCodec::clearedFirmwareName()), "");
    EXPECT_EQ(FirmwareCodec::clearedFirmwareName(), DeviceBytes(16, 0));
    // Byte 7 is dropped without ending the name, since B survives it. The blanks at both ends are
    // trimmed, and 0, 200 and 127 leave no trace.
    EXPECT_EQ(FirmwareCodec::decodeFirmwareName(DeviceBytes{' ', 'A', 7, 'B', ' ', 0, 200, 127}), "AB");
    EXPECT_EQ(FirmwareCodec::decodeFirmwareName(QStringLiteral("  fw\u00e9 ")), "fw");

    const QString twenty = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    const DeviceBytes encoded = FirmwareCodec::encodeFirmwareName(twenty);
    ASSERT_EQ(encoded.size(), 16);
    // A name of 16 or more characters fills the field with no closing zero, so decoding must stop
    // at the field's length and not rely on a terminator.
    EXPECT_FALSE(encoded.contains(0));
    EXPECT_EQ(FirmwareCodec::decodeFirmwareName(encoded), twenty.left(16));
    DeviceBytes five = {'s', 'h', 'o', 'r', 't'};
    five += DeviceBytes(11, 0);
    EXPECT_EQ(FirmwareCodec::encodeFirmwareName("short"), five);
    // Encoding puts one underscore in place of a character outside ASCII, which keeps later
    // characters in position; decoding drops such characters instead.
    EXPECT_EQ(FirmwareCodec::encodeFirmwareName(QStringLiteral("caf\u00e9")).at(3), '_');

    // Folder and .hex suffix are removed before the cut to 16 characters, which here falls just
    // behind the first dot.
    EXPECT_EQ(FirmwareCodec::firmwareNameOfFile("boards/ControlBoard_v1.2.3_release.hex"), "ControlBoard_v1.");
    EXPECT_EQ(FirmwareCodec::firmwareNameOfFile("a/short.hex"), "short");
    // The record goes out as its ASCII characters, colon included, not as the bytes the digits
    // stand for: 11 characters give 11 bytes.
    EXPECT_EQ(FirmwareCodec::recordBytes(kEnd), DeviceBytes({':', '0', '0', '0', '0', '0', '0', '0', '1', 'F', 'F'}));
    EXPECT_EQ(FirmwareCodec::startCommand(), DeviceBytes({1}));
}

} // namespace
