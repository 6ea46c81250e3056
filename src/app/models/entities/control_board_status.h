// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QObject>
#include <QString>

/// The status values a board reports in its status block: bit i of the first
/// and second error bytes is value i of ControlBoardError1 / ControlBoardError2,
/// the automation-status byte n is value n of ControlBoardAutomationStatus.
/// Text form "Enum.value".
namespace BoardStatus {
Q_NAMESPACE

enum class ControlBoardError1 {
    photocellsAlarmFailed,
    obstaclePresence,
    encoderFailure,
    engineFailure,
    engineOverloadAlarm,
    closingAttemptsFailure,
    costaFissaIntervention,
    epromGeneric,
};
Q_ENUM_NS(ControlBoardError1)

enum class ControlBoardError2 {
    unknownAutomation,
    obstaclePresence,
    encoderFailure,
    engineFailure,
    engineOverloadAlarm,
    masterSlaveCommunication,
    obstaclePresenceDisabled,
    epromCorruptedData,
};
Q_ENUM_NS(ControlBoardError2)

enum class ControlBoardAutomationStatus {
    unknown,
    opened,
    closed,
    opening,
    closing,
    paused,
    pedestrian,
    waiting,
    zeroResearch,
};
Q_ENUM_NS(ControlBoardAutomationStatus)

/// The code of an error is its bit number in the error byte (0-7); the
/// diagnostics screen shows "diagnostics.errors1.<code>" /
/// "diagnostics.errors2.<code>", so the served translations use these numbers.
int code(ControlBoardError1 error);
int code(ControlBoardError2 error);
QString translationKey(ControlBoardError1 error);
QString translationKey(ControlBoardError2 error);

/// Errors whose bit is set in `byte`, bit 0 first.
QList<ControlBoardError1> errors1FromByte(quint8 byte);
QList<ControlBoardError2> errors2FromByte(quint8 byte);
/// Byte 0-8 gives that value; anything else `unknown`.
ControlBoardAutomationStatus automationStatusFromByte(int byte);

QString toString(ControlBoardError1 value);
QString toString(ControlBoardError2 value);
QString toString(ControlBoardAutomationStatus value);

} // namespace BoardStatus

using BoardStatus::ControlBoardAutomationStatus;
using BoardStatus::ControlBoardError1;
using BoardStatus::ControlBoardError2;
