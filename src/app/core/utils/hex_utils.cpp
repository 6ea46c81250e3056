// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/utils/hex_utils.h"

#include <string>

namespace HexUtils {

// Converts between board bytes held as integers, raw byte arrays and hexadecimal or binary text.
// Text parsing rests on hexDigitValue, whose -1 becomes false in isHexByte and a HexFormatError in
// parseHexByte and convertHexToBinary. In the other direction, toHexByte and toByteArray check the
// range before they narrow a value. The list conversions built on these throw at the first bad
// element, so a caller gets a whole result or none.
int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

namespace {
int digitValue(QChar c)
{
    return hexDigitValue(c);
}

// Cuts after 16 characters and marks the cut with dots, so a long input cannot flood the error
// text.
std::string quoted(const QString &text)
{
    // Outside input: show a bounded excerpt only.
    return '"' + text.left(16).toStdString() + (text.size() > 16 ? "...\"" : "\"");
}
} // namespace

QString convertHexToBinary(const QString &hexText)
{
    // Indexed by the digit's value: 'a' is 10 and gives "1010".
    static const char *const nibbles[16] = {"0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111",
                                            "1000", "1001", "1010", "1011", "1100", "1101", "1110", "1111"};
    QString out;
    out.reserve(hexText.size() * 4);
    for (const QChar c : hexText) {
        const int v = digitValue(c);
        if (v < 0)
            throw HexFormatError("Not a hexadecimal text: " + quoted(hexText));
        out += QLatin1String(nibbles[v]);
    }
    return out;
}

QStringList convertToWordValues(const QStringList &hexBytes)
{
    // An odd count would leave the last byte without a partner. An empty list passes and gives no
    // words. The texts are joined as they are, without a check that they are hexadecimal.
    if (hexBytes.size() % 2 != 0)
        throw std::out_of_range("Cannot form words from an odd number of bytes (" + std::to_string(hexBytes.size())
                                + ")");
    QStringList words;
    words.reserve(hexBytes.size() / 2);
    for (qsizetype i = 0; i + 1 < hexBytes.size(); i += 2)
        words.append(hexBytes.at(i) + hexBytes.at(i + 1));
    return words;
}

bool isHexByte(const QString &text)
{
    // The size test comes first, so both positions exist when they are read.
    return text.size() == 2 && digitValue(text.at(0)) >= 0 && digitValue(text.at(1)) >= 0;
}

int parseHexByte(const QString &text)
{
    if (!isHexByte(text))
        throw HexFormatError("Not a two-digit hexadecimal byte: " + quoted(text));
    // "a5" gives 10 * 16 + 5 = 165.
    return digitValue(text.at(0)) * 16 + digitValue(text.at(1));
}

QString toHexByte(int value)
{
    if (value < 0 || value > 255)
        throw std::out_of_range("Byte value out of range 0-255: " + std::to_string(value));
    static const char digits[] = "0123456789abcdef";
    // 165 >> 4 is 10 ('a') and 165 & 0xF is 5, giving "a5". The range check above keeps both
    // indexes below 16. The array has no terminator, so its length is passed along.
    const char text[2] = {digits[value >> 4], digits[value & 0xF]};
    return QString::fromLatin1(text, 2);
}

DeviceBytes parseHexBytes(const QStringList &hexBytes)
{
    DeviceBytes out;
    out.reserve(hexBytes.size());
    for (const QString &t : hexBytes)
        out.append(parseHexByte(t));
    return out;
}

QStringList toHexBytes(const DeviceBytes &bytes)
{
    QStringList out;
    out.reserve(bytes.size());
    for (const int b : bytes)
        out.append(toHexByte(b));
    return out;
}

void checkBytes(const DeviceBytes &bytes, const char *what)
{
    // Stops at the first value out of range and names its index.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) < 0 || bytes.at(i) > 255)
            throw std::out_of_range(std::string(what) + ": byte " + std::to_string(i) + " is "
                                    + std::to_string(bytes.at(i)) + ", not 0-255");
    }
}

DeviceBytes fromByteArray(const QByteArray &raw)
{
    DeviceBytes out;
    out.reserve(raw.size());
    // char may be signed: without the cast, byte 0xFF could arrive as -1 instead of 255.
    for (const char c : raw)
        out.append(static_cast<unsigned char>(c));
    return out;
}

QByteArray toByteArray(const DeviceBytes &bytes)
{
    // Must precede the casts, which would turn 256 into 0 without notice.
    checkBytes(bytes, "Bytes for the board");
    QByteArray out;
    out.reserve(bytes.size());
    for (const int b : bytes)
        out.append(static_cast<char>(static_cast<unsigned char>(b)));
    return out;
}

int byteAt(const DeviceBytes &bytes, qsizetype index, const char *what)
{
    if (index < 0 || index >= bytes.size())
        throw std::out_of_range(std::string(what) + ": byte " + std::to_string(index) + " is missing ("
                                + std::to_string(bytes.size()) + " bytes)");
    return bytes.at(index);
}

DeviceBytes codesOf(const QString &text)
{
    DeviceBytes codes;
    codes.reserve(text.size());
    // One value per UTF-16 unit, so values may exceed 255 and a character outside the basic plane
    // gives two. toByteArray rejects such values.
    for (const QChar c : text)
        codes.append(c.unicode());
    return codes;
}

} // namespace HexUtils
