// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/hex_utils.h"

#include <QString>

/// The board password (characteristic cbPassword, relay "Password"): one
/// byte per character, no terminator.
namespace BoardPasswordCodec {

/// The bytes as character codes. Throws BluetoothOperationFailure for a
/// value outside 0-255.
QString decode(const DeviceBytes &bytes);
/// A board holds a password when the read text has exactly six characters.
bool isSet(const QString &password);
/// The character codes of `password`. Throws std::invalid_argument for a
/// character outside printable ASCII (the board could not store it as is).
DeviceBytes encode(const QString &password);

} // namespace BoardPasswordCodec
