// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

/// Bytes of a board as the link and the relay carry them: integers 0-255,
/// byte 0 first.
using DeviceBytes = QList<int>;

/// A text that should hold hexadecimal digits holds something else.
class HexFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// Conversions between board bytes, their two-digit hexadecimal texts and the
/// digit strings the status decoder works with. Everything here reads data
/// that came from outside (a board, the relay, a saved file) and throws on
/// anything malformed instead of guessing.
namespace HexUtils {

/// Each hexadecimal digit becomes four binary digits, most significant first
/// ("a5" -> "10100101", "3" -> "0011"). Throws HexFormatError on a non-digit.
QString convertHexToBinary(const QString &hexText);

/// Words formed by joining byte texts 2k and 2k+1 in that order ("34","12" ->
/// "3412"). Throws std::out_of_range for an odd number of bytes.
QStringList convertToWordValues(const QStringList &hexBytes);

/// The value of one hexadecimal digit (either case), or -1.
int hexDigitValue(QChar c);

/// True when `text` is exactly two hexadecimal digits (either case).
bool isHexByte(const QString &text);

/// The value of a two-digit byte text (either case). Throws HexFormatError.
int parseHexByte(const QString &text);

/// The byte `value` as two lower-case digits. Throws std::out_of_range when
/// the value is not 0-255.
QString toHexByte(int value);

/// Every text parsed by parseHexByte.
DeviceBytes parseHexBytes(const QStringList &hexBytes);

/// Every value written by toHexByte (lower case, zero padded).
QStringList toHexBytes(const DeviceBytes &bytes);

/// Throws std::out_of_range naming `what` when a value is not 0-255.
void checkBytes(const DeviceBytes &bytes, const char *what);

/// The raw bytes of a characteristic value as integers.
DeviceBytes fromByteArray(const QByteArray &raw);

/// The integers as raw bytes; throws std::out_of_range for a value outside
/// 0-255 (a value never reaches a board truncated).
QByteArray toByteArray(const DeviceBytes &bytes);

/// Bounds-checked read of byte `index`, naming `what` in the error.
int byteAt(const DeviceBytes &bytes, qsizetype index, const char *what);

/// The character codes of `text`, one value per character, as the relay
/// carries a block in text form. Checks nothing.
DeviceBytes codesOf(const QString &text);

} // namespace HexUtils
