// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/bluetooth/control_board_info.h"
#include "models/bluetooth/eeprom.h"
#include "models/entities/control_board_model.h"

#include <QString>

#include <memory>
#include <optional>

/// One board found by the scan: how to address it, what it is called, and
/// what is attached to it. Immutable.
class CustomBluetoothDevice {
public:
    /// `platformName` empty gives the name "Unknown Device". A model is only
    /// kept together with board info (it is the model found for its board id).
    CustomBluetoothDevice(QString remoteId, const QString &platformName, std::optional<ControlBoardInfo> boardInfo,
                          std::shared_ptr<const ControlBoardModel> model, Eeprom eeprom);

    [[nodiscard]] const QString &remoteId() const { return m_remoteId; }
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const std::optional<ControlBoardInfo> &boardInfo() const { return m_boardInfo; }
    /// The board model of `boardInfo`'s board id; null when absent (always
    /// with `boardInfo`). Shared: a model's settings are large and immutable.
    [[nodiscard]] const std::shared_ptr<const ControlBoardModel> &model() const { return m_model; }
    [[nodiscard]] const Eeprom &eeprom() const { return m_eeprom; }

private:
    QString m_remoteId;
    QString m_name;
    std::optional<ControlBoardInfo> m_boardInfo;
    std::shared_ptr<const ControlBoardModel> m_model;
    Eeprom m_eeprom;
};
