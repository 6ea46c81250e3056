// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The status and diagnostics block decoder on any block and any layout.
#include "fuzz_support.h"
#include "models/bluetooth/control_board_info.h"

#include <exception>

// Decodes one generated block twice, as given and in upper case, and requires the same outcome
// from both. Bits 0 and 1 of the first byte independently choose a generated layout and free text
// instead of byte texts. A block refused both times ends the run; otherwise the decoded fields are
// checked for range and size, with two list sizes taken from the layout.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const int mode = in.byte();
    std::optional<DiagnosticsLayout> layout;
    if (mode & 1) {
        layout.emplace();
        // The layout numbers go in unchecked and are taken from the input before the block, which
        // gets what is left.
        layout->inputsAccessIndex = in.number();
        layout->inputsCount = in.number();
        layout->dipSwitchesAccessIndex = in.number();
        layout->trimmersAccessIndex = in.number();
        layout->trimmersNumber = in.number();
    }
    // Either well-formed byte texts of any value or free text tokens.
    const QStringList hex = (mode & 2) ? in.restAsTexts() : HexUtils::toHexBytes(in.rest());
    QStringList upper;
    for (const QString &t : hex)
        upper.append(t.toUpper());

    std::optional<ControlBoardInfo> info;
    std::optional<ControlBoardInfo> infoUpper;
    try {
        info = ControlBoardInfo::fromHex(hex, layout);
    } catch (const std::exception &) {
    }
    try {
        infoUpper = ControlBoardInfo::fromHex(upper, layout);
    } catch (const std::exception &) {
    }
    // Both cases decode alike, or both fail.
    FUZZ_CHECK(info.has_value() == infoUpper.has_value());
    if (!info)
        return 0;
    FUZZ_CHECK(*info == *infoUpper);
    FUZZ_CHECK(hex.size() >= 24 && hex.size() % 2 == 0);
    FUZZ_CHECK(info->maneuverCount >= 0 && info->maneuverCount <= 0xFFFFFFFFLL);
    FUZZ_CHECK(info->warnings.size() <= 8 && info->error1.size() <= 8 && info->error2.size() <= 8);
    if (layout) {
        // A list size cannot be negative, so a layout with a count of -1 has to be refused before
        // this point.
        FUZZ_CHECK(info->inputs.size() == layout->inputsCount);
        FUZZ_CHECK(info->dipSwitches.size() == 16);
        FUZZ_CHECK(info->trimmers.size() == layout->trimmersNumber);
        for (const int b : info->inputs + info->dipSwitches)
            FUZZ_CHECK(b == 0 || b == 1);
        for (const int t : info->trimmers)
            FUZZ_CHECK(t >= 0 && t <= 255);
    } else {
        FUZZ_CHECK(info->inputs.isEmpty() && info->dipSwitches.isEmpty() && info->trimmers.isEmpty());
    }
    return 0;
}
