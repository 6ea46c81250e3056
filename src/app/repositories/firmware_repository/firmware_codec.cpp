#include "repositories/firmware_repository/firmware_codec.h"

#include "core/storage/app_folders.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <string>
#include <variant>

namespace {
std::string lineRef(qsizetype lineNumber)
{
    return "Firmware file line " + std::to_string(lineNumber) + ": ";
}

/// Checks one ":..." record line; returns its record type.
int checkRecord(const QString &line, qsizetype lineNumber)
{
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
    if (bytes.size() != count + 5)
        throw FirmwareFormatError(lineRef(lineNumber) + "length does not match its byte count");
    int sum = 0;
    for (const int b : bytes)
        sum += b;
    if ((sum & 0xFF) != 0)
        throw FirmwareFormatError(lineRef(lineNumber) + "checksum mismatch");
    const int type = bytes.at(3);
    switch (type) {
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
        throw FirmwareFormatError(lineRef(lineNumber) + "unknown record type " + std::to_string(type));
    }
    return type;
}

QString readableName(const DeviceBytes &bytes)
{
    QString out;
    for (const int b : bytes) {
        if (b >= 32 && b <= 126)
            out.append(QChar(b));
    }
    return out.trimmed();
}

using Loaded = std::variant<QStringList, std::exception_ptr>;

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
    if (!m_root.isEmpty())
        return m_root;
    return QDir(AppFolders::dataFolder()).filePath(QStringLiteral("firmware"));
}

QCoro::Task<QStringList> FirmwareCodec::getFirmwareData(QString path, int linesPerItem) const
{
    const QString root = firmwareRoot();
    // The path comes from the backend's listing: it must stay below the folder.
    const QString cleaned = QDir::cleanPath(path);
    if (QDir::isAbsolutePath(path) || cleaned == QLatin1String("..") || cleaned.startsWith(QLatin1String("../")))
        throw FirmwareFileError("Firmware path leaves the firmware folder: " + path.toStdString());
    const QString fullPath = QDir::toNativeSeparators(QDir(root).filePath(cleaned));
    const QFileInfo info(fullPath);
    if (!info.isFile())
        throw FirmwareFileError("Firmware file not found at path: " + fullPath.toStdString());
    const QString canonicalRoot = QDir(root).canonicalPath();
    if (canonicalRoot.isEmpty() || !info.canonicalFilePath().startsWith(canonicalRoot + QLatin1Char('/')))
        throw FirmwareFileError("Firmware path leaves the firmware folder: " + path.toStdString());

    const Loaded loaded = co_await QtConcurrent::run(load, info.canonicalFilePath(), linesPerItem);
    if (const auto *error = std::get_if<std::exception_ptr>(&loaded))
        std::rethrow_exception(*error);
    co_return std::get<QStringList>(loaded);
}

QStringList FirmwareCodec::parseFirmwareText(const QByteArray &content, int linesPerItem)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(content);
    if (decoder.hasError())
        throw FirmwareFileError("Firmware file is not valid UTF-8");

    QStringList records;
    bool sawData = false;
    bool sawEnd = false;
    qsizetype lineNumber = 0;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
            ++end;
        ++lineNumber;
        const QString line = text.mid(start, end - start);
        if (line.startsWith(QLatin1Char(':'))) {
            if (sawEnd)
                throw FirmwareFormatError(lineRef(lineNumber) + "record after the end-of-file record");
            const int type = checkRecord(line, lineNumber);
            sawData = sawData || type == 0x00;
            sawEnd = type == 0x01;
            records.append(line);
        }
        if (end < text.size() && text.at(end) == QLatin1Char('\r') && end + 1 < text.size()
            && text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    if (!sawData)
        throw FirmwareFormatError("Firmware file holds no data record");
    if (!sawEnd)
        throw FirmwareFormatError("Firmware file has no end-of-file record");

    return groupLines(records, linesPerItem);
}

QStringList FirmwareCodec::groupLines(const QStringList &lines, int linesPerItem)
{
    if (linesPerItem <= 1)
        return lines;
    QStringList groups;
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
    const QString base = dot > 0 ? fileName.left(dot) : fileName;
    return decodeFirmwareName(encodeFirmwareName(base));
}

DeviceBytes FirmwareCodec::encodeFirmwareName(const QString &name)
{
    DeviceBytes out;
    for (const QChar c : name.left(kNameLength)) {
        const char16_t u = c.unicode();
        out.append(u >= 32 && u <= 126 ? int(u) : int('_'));
    }
    while (out.size() < kNameLength)
        out.append(0);
    return out;
}

DeviceBytes FirmwareCodec::clearedFirmwareName()
{
    return DeviceBytes(kNameLength, 0);
}

DeviceBytes FirmwareCodec::recordBytes(const QString &line)
{
    DeviceBytes out;
    for (const QChar c : line) {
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
