// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/hex_utils.h"

/// The memory-type block a board reports (characteristic eeType, relay
/// "EEprom"): what is attached to the board. Immutable; built only from a
/// well-formed block.
class Eeprom {
public:
    /// Nothing attached: capacity code 0, no standalone memory, old version.
    Eeprom();
    /// Throws BluetoothOperationFailure when the block has fewer than three
    /// bytes or a value outside 0-255.
    explicit Eeprom(DeviceBytes bytes);

    [[nodiscard]] const DeviceBytes &bytes() const { return m_bytes; }
    /// A board with a receiver memory: capacity code not 0 and no standalone memory.
    [[nodiscard]] bool isBoardConnected() const { return m_bytes.at(0) != 0 && m_bytes.at(1) == 0; }
    /// A standalone memory is attached.
    [[nodiscard]] bool isSMConnected() const { return m_bytes.at(1) == 1; }

    bool operator==(const Eeprom &other) const = default;

private:
    DeviceBytes m_bytes;
};
