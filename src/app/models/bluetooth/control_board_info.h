// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "core/utils/hex_utils.h"
#include "models/entities/control_board_model.h"
#include "models/entities/control_board_status.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>


/// Where a board model's diagnostics layout puts the inputs, DIP switches and
/// trimmers in the status block: the fields of the model's diagnostics
/// settings that decoding needs.
struct DiagnosticsLayout {
    int inputsAccessIndex = 0;  ///< word index
    int inputsCount = 0;        ///< number of inputs (length of the input types), at most 16
    int dipSwitchesAccessIndex = 0; ///< word index
    int trimmersAccessIndex = 0; ///< byte index
    int trimmersNumber = 0;

    /// The fields of a board model's diagnostics settings.
    static DiagnosticsLayout of(const ControlBoardDiagnostics &diagnostics);

    bool operator==(const DiagnosticsLayout &) const = default;
};

/// The decoded status and diagnostics block of a board (characteristic
/// cbDiagnostics, relay "get_diagnostics"). Immutable value.
class ControlBoardInfo {
public:
    ControlBoardInfo() = default;

    /// Decodes the block (two-digit hex texts, either case, byte 0 first).
    /// Without a layout the inputs, DIP switches and trimmers stay empty.
    /// Throws std::out_of_range for fewer than 24 bytes, an odd count or a
    /// layout beyond the block, HexFormatError for a text that is not a
    /// two-digit hexadecimal byte. Nothing half-decoded is returned.
    static ControlBoardInfo fromHex(const QStringList &hexBytes, const std::optional<DiagnosticsLayout> &layout = {});
    /// The same with the layout of a board model's settings (absent: none).
    static ControlBoardInfo fromHex(const QStringList &hexBytes,
                                    const std::optional<ControlBoardDiagnostics> &diagnostics);

    qint64 maneuverCount = 0;
    QString boardId;
    QString firmwareVersion;
    QList<ControlBoardWarning> warnings;
    int modelIndex = 0;
    QList<ControlBoardError1> error1;
    QList<ControlBoardError2> error2;
    ControlBoardAutomationStatus status = ControlBoardAutomationStatus::unknown;
    QList<int> inputs;
    QList<int> dipSwitches;
    QList<int> trimmers;

    bool operator==(const ControlBoardInfo &other) const = default;
};
