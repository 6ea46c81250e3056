// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/bluetooth/eeprom.h"

#include "models/bluetooth/bluetooth_failures.h"

#include <stdexcept>

// Holds the block as bytes that the board and memory queries read by fixed index; both
// constructors guarantee at least three bytes, so those reads stay in range.
Eeprom::Eeprom()
    : m_bytes{0, 0, 0}
{
}

Eeprom::Eeprom(DeviceBytes bytes)
    : m_bytes(std::move(bytes))
{
    if (m_bytes.size() < 3)
        throw BluetoothOperationFailure(
            QStringLiteral("Memory-type block has %1 bytes; at least 3 are needed").arg(m_bytes.size()));
    // A bad value surfaces as std::out_of_range; converting it gives callers the same exception
    // type as a short block.
    try {
        HexUtils::checkBytes(m_bytes, "Memory-type block");
    } catch (const std::out_of_range &e) {
        throw BluetoothOperationFailure(QString::fromUtf8(e.what()));
    }
}
