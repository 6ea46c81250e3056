// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/bluetooth/control_board_info.h"

#include <stdexcept>
#include <string>

namespace {
// The fixed fields reach up to byte 23, the status, so a shorter block cannot be decoded.
constexpr qsizetype kMinimumBlockSize = 24;

// Lists the set bits of one byte as enumerators, lowest bit first, so the numeric values of E must
// equal the bit positions. For "05" the digits are 00000101, and the result holds the enumerators
// with values 0 and 2.
template <typename E>
QList<E> flagsOf(const QString &byteText)
{
    // Binary digits of the byte, reversed so that position i is bit i.
    const QString bits = HexUtils::convertHexToBinary(byteText);
    QList<E> out;
    for (int i = 0; i < 8; ++i) {
        if (bits.at(7 - i) == QLatin1Char('1'))
            out.append(static_cast<E>(i));
    }
    return out;
}

/// Bits 0-7 of the word's first byte, then bits 0-7 of its second byte.
QList<int> wordBits(const DeviceBytes &bytes, int wordIndex, const char *what)
{
    if (wordIndex < 0)
        throw std::out_of_range(std::string(what) + ": negative word index");
    // A word covers two bytes: index 3 reads bytes 6 and 7. With 05 and 80 (hex) there, entries 0,
    // 2 and 15 of the sixteen are 1.
    const qsizetype first = 2 * qsizetype(wordIndex);
    const int lo = HexUtils::byteAt(bytes, first, what);
    const int hi = HexUtils::byteAt(bytes, first + 1, what);
    QList<int> out;
    out.reserve(16);
    for (int i = 0; i < 8; ++i)
        out.append((lo >> i) & 1);
    for (int i = 0; i < 8; ++i)
        out.append((hi >> i) & 1);
    return out;
}
} // namespace

DiagnosticsLayout DiagnosticsLayout::of(const ControlBoardDiagnostics &diagnostics)
{
    DiagnosticsLayout layout;
    layout.inputsAccessIndex = diagnostics.inputs().accessIndex();
    // More than 16 input types is refused by the decoder, never cut down here.
    layout.inputsCount = int(diagnostics.inputs().types().size());
    layout.dipSwitchesAccessIndex = diagnostics.dipSwitches().accessIndex();
    layout.trimmersAccessIndex = diagnostics.trimmers().accessIndex();
    layout.trimmersNumber = diagnostics.trimmers().trimmersNumber();
    return layout;
}

ControlBoardInfo ControlBoardInfo::fromHex(const QStringList &hexBytes,
                                           const std::optional<ControlBoardDiagnostics> &diagnostics)
{
    // The conditional yields an optional DiagnosticsLayout, which selects the other overload;
    // absent diagnostics become an absent layout.
    return fromHex(hexBytes, diagnostics ? std::optional(DiagnosticsLayout::of(*diagnostics)) : std::nullopt);
}

ControlBoardInfo ControlBoardInfo::fromHex(const QStringList &hexBytes, const std::optional<DiagnosticsLayout> &layout)
{
    // Must come before the fixed-position reads below, which rely on this minimum.
    if (hexBytes.size() < kMinimumBlockSize)
        throw std::out_of_range("Status block has " + std::to_string(hexBytes.size())
                                + " bytes; at least 24 are needed");
    // Odd counts fail here, as forming words does.
    HexUtils::convertToWordValues(hexBytes);
    const DeviceBytes bytes = HexUtils::parseHexBytes(hexBytes);

    ControlBoardInfo info;
    // Low byte first: 10 27 00 00 (hex) gives 10000. Widening to qint64 before the shift keeps the
    // count positive when the top bit of byte 3 is set.
    info.maneuverCount = qint64(bytes.at(0)) | (qint64(bytes.at(1)) << 8) | (qint64(bytes.at(2)) << 16)
        | (qint64(bytes.at(3)) << 24);
    info.modelIndex = bytes.at(5);
    // The higher byte is the part before the dot: byte 17 = 1 and byte 16 = 2 give "1.2". The
    // firmware version below is built the same way.
    info.boardId = QString::number(bytes.at(17)) + QLatin1Char('.') + QString::number(bytes.at(16));
    info.firmwareVersion = QString::number(bytes.at(19)) + QLatin1Char('.') + QString::number(bytes.at(18));
    info.warnings = flagsOf<ControlBoardWarning>(hexBytes.at(20));
    info.error1 = flagsOf<ControlBoardError1>(hexBytes.at(21));
    info.error2 = flagsOf<ControlBoardError2>(hexBytes.at(22));
    const int state = bytes.at(23);
    // Values 0 to 8 map straight onto the enum; anything above becomes unknown rather than an
    // unnamed enumerator.
    info.status = state <= 8 ? static_cast<ControlBoardAutomationStatus>(state) : ControlBoardAutomationStatus::unknown;

    if (layout) {
        // Checked before first(), which requires a count within the sixteen entries of the list. A
        // count of 0 gives an empty list, but its word index must still lie inside the block.
        if (layout->inputsCount < 0 || layout->inputsCount > 16)
            throw std::out_of_range("Diagnostics layout asks for " + std::to_string(layout->inputsCount)
                                    + " inputs; a word holds 16");
        info.inputs = wordBits(bytes, layout->inputsAccessIndex, "Status block inputs").first(layout->inputsCount);
        info.dipSwitches = wordBits(bytes, layout->dipSwitchesAccessIndex, "Status block DIP switches");
        if (layout->trimmersNumber < 0 || layout->trimmersAccessIndex < 0)
            throw std::out_of_range("Diagnostics layout has a negative trimmer index or count");
        // Trimmers take one whole byte each and are addressed by byte, not by word: index 10 with
        // 3 trimmers reads bytes 10, 11 and 12.
        for (int i = 0; i < layout->trimmersNumber; ++i)
            info.trimmers.append(
                HexUtils::byteAt(bytes, qsizetype(layout->trimmersAccessIndex) + i, "Status block trimmers"));
    }
    return info;
}
