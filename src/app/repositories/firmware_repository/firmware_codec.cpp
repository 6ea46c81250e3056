// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "repositories/firmware_repository/firmware_codec.h"

#include "core/storage/app_folders.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>
#include <string>
#include <variant>

namespace {
// Turns the bytes of an Intel HEX file into the text units sent to a board, and converts firmware
// names to and from their 16-byte form. getFirmwareData confines the path to the firmware folder,
// then has load read the file on a worker thread and pass its content to parseFirmwareText. There
// checkRecord validates each record line by itself, while LoadMap carries the address base from
// record to record and looks for overlaps once all lines are read. Grouping comes last, so a file
// that fails a check yields an exception and no partial result.
std::string lineRef(qsizetype lineNumber)
{
    return "Firmware file line " + std::to_string(lineNumber) + ": ";
}

/// What the loop over the lines needs of one record.
struct Record {
    int type = 0;
    int offset = 0;            // the record's 16-bit load offset
    int length = 0;            // data bytes
    // Filled for every record with two data bytes, so it has a meaning only for types 02 and 04.
    quint32 addressValue = 0;  // the value of an extended address record
};

/// Checks one ":..." record line.
Record checkRecord(const QString &line, qsizetype lineNumber)
{
    // The colon is not counted. The shortest record has ten digits (count, two address bytes,
    // type, checksum), as in ":00000001FF".
    const qsizetype digits = line.size() - 1;
    if (digits < 10 || digits % 2 != 0)
        throw FirmwareFormatError(lineRef(lineNumber) + "record too short or of odd length");
    QVarLengthArray<int, 64> bytes;
    for (qsizetype i = 1; i + 1 < line.size(); i += 2) {
        const int hi = HexUtils::hexDigitValue(line.at(i));
        const int lo = HexUtils::hexDigitValue(line.at(i + 1));
        if (hi < 0 || lo < 0)
            throw FirmwareFormatError(lineRef(lineNumber) + "not hexadecimal");
        bytes.append(hi * 16 + lo);
    }
    const int count = bytes.at(0);
    // Five bytes surround the data: count, two for the address, type and checksum. A count of 16
    // therefore needs 21 bytes. Reading bytes 4 and 5 below relies on this check.
    if (bytes.size() != count + 5)
        throw FirmwareFormatError(lineRef(lineNumber) + "length does not match its byte count");
    int sum = 0;
    for (const int b : bytes)
        sum += b;
    // The checksum byte brings the sum of all bytes to a multiple of 256: ":00000001FF" gives 0x01
    // + 0xFF = 0x100, whose low byte is 0.
    if ((sum & 0xFF) != 0)
        throw FirmwareFormatError(lineRef(lineNumber) + "checksum mismatch");
    const Record record{bytes.at(3), bytes.at(1) * 256 + bytes.at(2), count,
                        count == 2 ? quint32(bytes.at(4) * 256 + bytes.at(5)) : 0};
    switch (record.type) {
    case 0x00:
        break;
    case 0x01:
        if (count != 0)
            throw FirmwareFormatError(lineRef(lineNumber) + "end-of-file record carries data");
        break;
    case 0x02:
    case 0x04:
        if (count != 2)
            throw FirmwareFormatError(lineRef(lineNumber) + "address record must carry 2 bytes");
        break;
    case 0x03:
    case 0x05:
        if (count != 4)
            throw FirmwareFormatError(lineRef(lineNumber) + "start-address record must carry 4 bytes");
        break;
    default:
        throw FirmwareFormatError(lineRef(lineNumber) + "unknown record type " + std::to_string(record.type));
    }
    // The address field of an extended address (02, 04) or start-address
    // (03, 05) record is unused and always 0000: a file whose tool put
    // something there means something this reader does not know.
    if (record.type != 0x00 && record.type != 0x01 && record.offset != 0) {
        const bool start = record.type == 0x03 || record.type == 0x05;
        throw FirmwareFormatError(lineRef(lineNumber) + (start ? "start-address" : "address")
                                  + " record with an address field other than 0000");
    }
    return record;
}

/// "0x0100", "0x08010000": four digits below 64 KiB, eight above.
QString addressText(quint64 address)
{
    const QString digits = QString::number(address & 0xFFFFFFFFULL, 16).toUpper();
    return QStringLiteral("0x") + digits.rightJustified(address > 0xFFFF ? 8 : 4, QLatin1Char('0'));
}

/// The bytes of memory the data records fill, to find two that fill the same.
class LoadMap {
public:
    /// Applies an extended segment (02) or linear (04) address record.
    void setBase(const Record &record)
    {
        // Mode and base are replaced together, so the latest address record alone decides. A 02
        // record with 0x1000 gives base 0x10000; a 04 record with 0x0801 gives 0x08010000.
        m_segmented = record.type == 0x02;
        m_base = m_segmented ? quint64(record.addressValue) * 16 : quint64(record.addressValue) << 16;
    }

    /// A data record: its bytes run from base + offset upwards, within the
    /// 64 KiB of the segment under segment addressing (and before any
    /// extended address record), modulo 4 GiB under linear addressing.
    void add(const Record &record, qsizetype lineNumber)
    {
        // A record without data fills no byte, yet an empty span lying inside another one would be
        // reported as an overlap.
        if (record.length == 0)
            return;
        // In segment mode start and end count from the beginning of the segment and the base is
        // added last, which keeps the wrap inside the segment. In linear mode the base is part of
        // start already and origin is 0.
        const quint64 wrap = m_segmented ? 0x10000 : 0x100000000ULL;
        const quint64 start = m_segmented ? quint64(record.offset) : m_base + quint64(record.offset);
        const quint64 end = start + quint64(record.length);
        const quint64 origin = m_segmented ? m_base : 0;
        if (end <= wrap) {
            m_spans.append({origin + start, origin + end, lineNumber});
        } else {
            // Split at the wrap: with segment base 0x10000, offset 0xFFFE and 4 bytes, the spans
            // are 0x1FFFE to 0x20000 and 0x10000 to 0x10002, ends exclusive.
            m_spans.append({origin + start, origin + wrap, lineNumber});
            m_spans.append({origin, origin + (end - wrap), lineNumber});
        }
    }

    /// Throws when two records fill one byte, naming the lowest such address.
    void requireNoOverlap()
    {
        // One pass can find overlaps only when the spans are ordered by start. Equal starts are
        // ordered by line, so that the same file gives the same message every time.
        std::sort(m_spans.begin(), m_spans.end(), [](const Span &a, const Span &b) {
            return a.start != b.start ? a.start < b.start : a.line < b.line;
        });
        const Span *reach = nullptr; // the span reaching highest so far
        for (const Span &span : m_spans) {
            // Ends are exclusive, so a span ending at 0x10 and one starting at 0x10 merely touch.
            // Because starts ascend, the first span to start below the reach also gives the lowest
            // shared address.
            if (reach && span.start < reach->end) {
                const QString address = addressText(span.start);
                // Address order need not be file order, so the two line numbers are sorted for the
                // message.
                const auto [first, second] = std::minmax(span.line, reach->line);
                throw FirmwareFormatError("Firmware file: records overlap at address " + address.toStdString() + " (lines "
                                              + std::to_string(first) + " and " + std::to_string(second) + ")",
                                          QStringLiteral("failures.firmware_file.records_overlap"),
                                          {{QStringLiteral("address"), address}});
            }
            if (!reach || span.end > reach->end)
                reach = &span;
        }
    }

private:
    // A half-open range: start is filled, end is the first address behind it.
    struct Span {
        quint64 start;
        quint64 end;
        qsizetype line;
    };
    bool m_segmented = true;
    quint64 m_base = 0;
    QList<Span> m_spans;
};

/// Old tools end the file with a Ctrl-Z, possibly after the last line break.
QStringView withoutEndOfFileCharacter(QStringView text)
{
    // Trailing line breaks are only looked past to find the Ctrl-Z. Without one the text is
    // returned unchanged, breaks included. A second Ctrl-Z stays in the text and is later refused
    // as a line that is not a record.
    qsizetype end = text.size();
    while (end > 0 && (text.at(end - 1) == QLatin1Char('\n') || text.at(end - 1) == QLatin1Char('\r')))
        --end;
    if (end > 0 && text.at(end - 1) == QChar(0x1A))
        return text.left(end - 1);
    return text;
}

bool isBlank(QStringView line)
{
    // True for an empty line as well, which parseFirmwareText needs for the empty piece behind a
    // final line break.
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); });
}

QString readableName(const DeviceBytes &bytes)
{
    QString out;
    for (const int b : bytes) {
        // Codes outside the range are dropped, not replaced, which also removes zero padding: 65,
        // 0, 66 reads as "AB".
        if (b >= 32 && b <= 126)
            out.append(QChar(b));
    }
    return out.trimmed();
}

using Loaded = std::variant<QStringList, std::exception_ptr>;

// Runs on a worker thread. Exceptions are returned as a value because QtConcurrent would replace a
// type not derived from QException with QUnhandledException, and the caller could no longer tell
// the errors apart.
Loaded load(const QString &fullPath, int linesPerItem)
{
    try {
        QFile file(fullPath);
        if (!file.open(QIODevice::ReadOnly))
            throw FirmwareFileError("Firmware file cannot be read: " + file.errorString().toStdString());
        return FirmwareCodec::parseFirmwareText(file.readAll(), linesPerItem);
    } catch (...) {
        return std::current_exception();
    }
}
} // namespace

FirmwareCodec::FirmwareCodec(QString firmwareRoot)
    : m_root(std::move(firmwareRoot))
{
}

QString FirmwareCodec::firmwareRoot() const
{
    // A root given to the constructor wins. The default is looked up on each call, not stored.
    if (!m_root.isEmpty())
        return m_root;
    return QDir(AppFolders::dataFolder()).filePath(QStringLiteral("firmware"));
}

QCoro::Task<QStringList> FirmwareCodec::getFirmwareData(QString path, int linesPerItem) const
{
    const QString root = firmwareRoot();
    // The path comes from the backend's listing: it must stay below the folder.
    const QString cleaned = QDir::cleanPath(path);
    // Judges the text alone. cleanPath has already folded inner steps, so "a/../../x" has become
    // "../x" and is refused, while "a/../b.hex" has become "b.hex" and passes.
    if (QDir::isAbsolutePath(path) || cleaned == QLatin1String("..") || cleaned.startsWith(QLatin1String("../")))
        throw FirmwareFileError("Firmware path leaves the firmware folder: " + path.toStdString());
    const QString fullPath = QDir::toNativeSeparators(QDir(root).filePath(cleaned));
    const QFileInfo info(fullPath);
    if (!info.isFile())
        throw FirmwareFileError("Firmware file not found at path: " + fullPath.toStdString());
    // Compares the real locations, since a link below the folder may point elsewhere. The added
    // slash keeps a sibling such as "firmware-old" from passing as "firmware". The root is tested
    // for empty first, because an empty root plus a slash would match any path that begins with
    // one.
    const QString canonicalRoot = QDir(root).canonicalPath();
    if (canonicalRoot.isEmpty() || !info.canonicalFilePath().startsWith(canonicalRoot + QLatin1Char('/')))
        throw FirmwareFileError("Firmware path leaves the firmware folder: " + path.toStdString());

    // The canonical path that was just checked is the one opened, and the caller's thread stays
    // free while the file is read.
    const Loaded loaded = co_await QtConcurrent::run(load, info.canonicalFilePath(), linesPerItem);
    // Rethrown in the coroutine with its original type, so callers can catch FirmwareFileError and
    // FirmwareFormatError separately.
    if (const auto *error = std::get_if<std::exception_ptr>(&loaded))
        std::rethrow_exception(*error);
    co_return std::get<QStringList>(loaded);
}

QStringList FirmwareCodec::parseFirmwareText(const QByteArray &content, int linesPerItem)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder converts only when its result is turned into a QString, so hasError() has to be
    // asked after this line.
    const QString decoded = decoder.decode(content);
    if (decoder.hasError())
        throw FirmwareFileError("Firmware file is not valid UTF-8");

    // A view into decoded, which must therefore live as long as the loop below.
    const QStringView text = withoutEndOfFileCharacter(decoded);
    QStringList records;
    LoadMap loadMap;
    bool sawData = false;
    bool sawEnd = false;
    bool sawStart = false;
    qsizetype lineNumber = 0;
    qsizetype start = 0;
    // The bound is inclusive so that the last line is read even when it is empty. After it, start
    // lies beyond the size and the loop ends.
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
            ++end;
        ++lineNumber;
        const QStringView line = text.mid(start, end - start);
        if (line.startsWith(QLatin1Char(':'))) {
            // Tested before the record is parsed, so even a damaged record is reported as coming
            // too late. Blank lines may still follow the end-of-file record.
            if (sawEnd)
                throw FirmwareFormatError(lineRef(lineNumber) + "record after the end-of-file record");
            const QString record = line.toString();
            const Record parsed = checkRecord(record, lineNumber);
            switch (parsed.type) {
            case 0x00:
                loadMap.add(parsed, lineNumber);
                break;
            case 0x02:
            case 0x04:
                // Affects only the data records that follow, so the lines have to be handled in
                // file order.
                loadMap.setBase(parsed);
                break;
            case 0x03:
            case 0x05:
                // One image has one entry point.
                if (sawStart)
                    throw FirmwareFormatError(lineRef(lineNumber) + "a second start-address record");
                sawStart = true;
                break;
            default:
                break;
            }
            sawData = sawData || parsed.type == 0x00;
            // Plain assignment is enough: once this is true, the next record throws before it gets
            // here.
            sawEnd = parsed.type == 0x01;
            records.append(record);
        } else if (!isBlank(line)) {
            // A damaged line would be a record lost on its way to the board
            // (an extended address one moves every later byte): refused.
            throw FirmwareFormatError(lineRef(lineNumber) + "not a record",
                                      QStringLiteral("failures.firmware_file.not_a_record"),
                                      {{QStringLiteral("line"), lineNumber}});
        }
        // CR LF counts as one line break; otherwise each such line would add an empty one and the
        // line numbers in messages would be wrong.
        if (end < text.size() && text.at(end) == QLatin1Char('\r') && end + 1 < text.size()
            && text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    if (!sawData)
        throw FirmwareFormatError("Firmware file holds no data record");
    if (!sawEnd)
        throw FirmwareFormatError("Firmware file has no end-of-file record");
    // Needs the complete map, because a later record may fill an address that an earlier one has
    // taken.
    loadMap.requireNoOverlap();

    return groupLines(records, linesPerItem);
}

QStringList FirmwareCodec::groupLines(const QStringList &lines, int linesPerItem)
{
    // This also keeps the loop below from running with a step of zero, which would never end.
    if (linesPerItem <= 1)
        return lines;
    QStringList groups;
    // Five lines in groups of two give three groups, the last with one line. No group ends with a
    // line break.
    for (qsizetype i = 0; i < lines.size(); i += linesPerItem)
        groups.append(lines.mid(i, linesPerItem).join(QStringLiteral("\r\n")));
    return groups;
}

QString FirmwareCodec::decodeFirmwareName(const DeviceBytes &bytes)
{
    return readableName(bytes);
}

QString FirmwareCodec::decodeFirmwareName(const QString &relayName)
{
    return readableName(HexUtils::codesOf(relayName));
}

QString FirmwareCodec::firmwareNameOfFile(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Only the last extension is cut: "b.v2.hex" becomes "b.v2". A name whose only dot comes
    // first, such as ".hex", is kept whole.
    const QString base = dot > 0 ? fileName.left(dot) : fileName;
    // Going through the 16-byte form applies the same cut, the same '_' replacements and the same
    // trimming as a name read from a board, so the two can be compared.
    return decodeFirmwareName(encodeFirmwareName(base));
}

DeviceBytes FirmwareCodec::encodeFirmwareName(const QString &name)
{
    DeviceBytes out;
    // The cut counts UTF-16 units, so a character outside the basic plane takes two places and
    // becomes "__".
    for (const QChar c : name.left(kNameLength)) {
        const char16_t u = c.unicode();
        out.append(u >= 32 && u <= 126 ? int(u) : int('_'));
    }
    // A name of 16 or more characters gets no padding, so a reader must go by the length and not
    // expect a closing zero.
    while (out.size() < kNameLength)
        out.append(0);
    return out;
}

DeviceBytes FirmwareCodec::clearedFirmwareName()
{
    // As long as the result of encodeFirmwareName, so it covers every byte of a stored name.
    return DeviceBytes(kNameLength, 0);
}

DeviceBytes FirmwareCodec::recordBytes(const QString &line)
{
    DeviceBytes out;
    for (const QChar c : line) {
        // The limit also refuses DEL (127). Control characters pass, among them the CR LF that
        // groupLines puts between records.
        if (c.unicode() > 126)
            throw FirmwareFormatError("Firmware record holds a character outside ASCII");
        out.append(c.unicode());
    }
    return out;
}

DeviceBytes FirmwareCodec::startCommand()
{
    return {1};
}
