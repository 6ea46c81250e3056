// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exceptions/custom_exception.h"

/// Every failed device operation, on both links (negative acknowledgements
/// included). The message says what went wrong for the developer.
ORV_DECLARE_CUSTOM_EXCEPTION(BluetoothOperationFailure, "failures.bluetooth_operation", true)

/// A radio step needs the Bluetooth adapter and it is not on.
class BluetoothNotAvailableFailure : public CustomException {
public:
    explicit BluetoothNotAvailableFailure(QString message = QStringLiteral("Bluetooth is not available"))
        : CustomException(std::move(message), true)
    {
    }
    QString toString() const override { return QStringLiteral("failures.bluetooth_not_available"); }
    QString className() const override { return QStringLiteral("BluetoothNotAvailableFailure"); }
    std::shared_ptr<const CustomException> clone() const override
    {
        return std::make_shared<BluetoothNotAvailableFailure>(*this);
    }
    [[noreturn]] void raise() const override { throw BluetoothNotAvailableFailure(*this); }
};
