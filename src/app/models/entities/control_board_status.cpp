// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/entities/control_board_status.h"

#include "core/enums/enums.h"

namespace BoardStatus {

// The enumerators have no explicit values, so the code is the place in the enum:
// photocellsAlarmFailed is 0, epromGeneric 7. Reordering them would change both decoding and
// translation keys.
int code(ControlBoardError1 error)
{
    return static_cast<int>(error);
}

int code(ControlBoardError2 error)
{
    return static_cast<int>(error);
}

QString translationKey(ControlBoardError1 error)
{
    // For example, encoderFailure gives "diagnostics.errors1.2".
    return QStringLiteral("diagnostics.errors1.%1").arg(code(error));
}

// Needs its own key group because the codes overlap: 5 is masterSlaveCommunication here but
// closingAttemptsFailure in the first enum.
QString translationKey(ControlBoardError2 error)
{
    return QStringLiteral("diagnostics.errors2.%1").arg(code(error));
}

namespace {

/// The errors whose bit is set in a status byte, lowest bit first.
template <typename Error>
QList<Error> errorsFromByte(quint8 byte)
{
    QList<Error> out;
    // Both error enums have exactly eight values, so every bit maps to a named one. Byte 0x05 has
    // bits 0 and 2 set and gives values 0 and 2; byte 0 gives an empty list.
    for (int bit = 0; bit < 8; ++bit) {
        if (byte & (1u << bit))
            out.append(static_cast<Error>(bit));
    }
    return out;
}

} // namespace

QList<ControlBoardError1> errors1FromByte(quint8 byte)
{
    return errorsFromByte<ControlBoardError1>(byte);
}

QList<ControlBoardError2> errors2FromByte(quint8 byte)
{
    return errorsFromByte<ControlBoardError2>(byte);
}

ControlBoardAutomationStatus automationStatusFromByte(int byte)
{
    // The upper bound is the last enumerator, so a value added after zeroResearch must replace it
    // here. Both -1 and 9 give unknown.
    if (byte < 0 || byte > static_cast<int>(ControlBoardAutomationStatus::zeroResearch))
        return ControlBoardAutomationStatus::unknown;
    return static_cast<ControlBoardAutomationStatus>(byte);
}

QString toString(ControlBoardError1 value)
{
    return Enums::toString(value);
}

QString toString(ControlBoardError2 value)
{
    return Enums::toString(value);
}

QString toString(ControlBoardAutomationStatus value)
{
    return Enums::toString(value);
}

} // namespace BoardStatus
