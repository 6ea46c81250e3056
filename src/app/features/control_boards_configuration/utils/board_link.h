// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "core/utils/device_link.h"
#include "core/utils/hex_utils.h"

#include <QCoro/QCoroTask>
#include <QString>

using Enums::ConnectionType;

/// One board as a board workflow reaches it: every operation over Bluetooth
/// LE (single reads and writes, each opening and closing its own connection)
/// or through the backend's relay, as the workflow's link says. The services
/// are looked up at each call.
///
/// Failures: BluetoothOperationFailure / BluetoothNotAvailableFailure on the
/// Bluetooth path; HttpClientError, JsonFormatError (an answer of the wrong
/// shape or a byte outside 0-255) and std::invalid_argument (an identifier
/// that may not stand in a relay topic; nothing is sent) on the relay path.
class BoardLink : public DeviceLink {
public:
    using DeviceLink::DeviceLink;

    /// The main parameter image (cbParameters, "get_parameters").
    QCoro::Task<DeviceBytes> readParameters() const;
    /// The second-engine image (cbParametersM2, "get_parametersM2").
    QCoro::Task<DeviceBytes> readParametersM2() const;
    QCoro::Task<void> writeParameters(DeviceBytes image) const;
    QCoro::Task<void> writeParametersM2(DeviceBytes image) const;
    /// The status and diagnostics block (cbDiagnostics, "get_diagnostics").
    QCoro::Task<DeviceBytes> readDiagnostics() const;
    /// The board password as the board holds it (empty: none). A password
    /// holding a character outside printable ASCII is a failed read
    /// (BluetoothOperationFailure), never taken for "no password".
    QCoro::Task<QString> readPassword() const;
    /// Writes a new board password, one byte per character.
    QCoro::Task<void> writePassword(QString password) const;
};
