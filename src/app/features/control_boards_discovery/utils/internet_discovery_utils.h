// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/bluetooth/control_board_info.h"
#include "models/bluetooth/eeprom.h"
#include "models/entities/control_board_model.h"
#include "models/entities/gateway_simple.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

/// What a cloud gateway has attached, asked through the backend's relay.
namespace InternetDiscoveryUtils {

struct Selection {
    /// The board's status block; present only with a board attached.
    std::optional<ControlBoardInfo> boardInfo;
    /// The model the gateway is registered with; present with `boardInfo`.
    std::shared_ptr<const ControlBoardModel> boardModel;
    /// The memory-type block; absent when anything failed.
    std::optional<Eeprom> eeprom;
};

/// Reads the gateway's memory-type block and, when a board is attached, its
/// status block, decoded with the layout of the model the gateway is
/// registered with (looked up locally by that model's code). Never fails:
/// any failure (relay, unknown model, malformed block, an identifier that
/// may not stand in a topic) gives a selection with nothing in it.
QCoro::Task<Selection> handleGatewaySelection(GatewaySimple gateway);

} // namespace InternetDiscoveryUtils
