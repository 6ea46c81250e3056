// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exceptions/custom_exception.h"

/// The firmware file cannot be sent to a board: missing, unreadable, not a
/// whole Intel HEX text with at least one data record and right checksums, or
/// holding a record longer than one Bluetooth write. Raised before anything
/// reaches the board, so the board keeps its firmware and its name.
ORV_DECLARE_CUSTOM_EXCEPTION(InvalidFirmwareFileFailure, "failures.invalid_firmware_file", true)
