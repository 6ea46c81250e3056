// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/bluetooth_service/ble_bluetooth_strategy.h"

class ControlBoardModel;

/// Where the model's diagnostics settings put inputs, DIP switches and
/// trimmers in the status block; none when the model publishes no layout.
std::optional<DiagnosticsLayout> diagnosticsLayoutOf(const ControlBoardModel &model);

/// The scan's lookup of board models in the local database.
BoardModelLookup boardModelLookupFromLocalDatabase();
