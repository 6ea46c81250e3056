// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/hex_utils.h"

#include <QList>
#include <QString>

#include <optional>

/// Reads what a receiver memory reports about itself (capacity, version,
/// password, lock) and writes its password and lock. Stateless.
class MemoryCodec {
public:
    /// Number of slots by the capacity code in byte 0 of the memory-type
    /// block: 1 -> 30, 8 -> 120, 16 -> 250, 64 -> 1000, anything else -> 0.
    /// Throws BluetoothOperationFailure for a malformed block.
    [[nodiscard]] int parseSize(const DeviceBytes &block) const;
    /// The memory is of version 6 or later (it then has a password).
    [[nodiscard]] bool isV6Plus(const DeviceBytes &block) const;
    /// Every record is an empty slot (true for no records). Throws for a
    /// record that is not 9 bytes.
    [[nodiscard]] bool isEmpty(const QList<DeviceBytes> &records) const;
    /// The memory password when bytes 0-5 are all ASCII letters or digits;
    /// absent otherwise. Never throws.
    [[nodiscard]] std::optional<QString> parsePassword(const DeviceBytes &bytes) const;
    /// The bytes that set the memory password: its character codes, or for
    /// the empty password 255 x 7 followed by 0. Throws std::invalid_argument
    /// unless the password is empty or six ASCII letters or digits (anything
    /// else could not be read back).
    [[nodiscard]] DeviceBytes encodePassword(const QString &password) const;
    /// The lock byte: [1] locked, [0] unlocked.
    [[nodiscard]] DeviceBytes encodeLock(bool locked) const;
    /// Throws BluetoothOperationFailure unless byte 0 is 0 or 1.
    [[nodiscard]] bool parseLock(const DeviceBytes &bytes) const;
};
