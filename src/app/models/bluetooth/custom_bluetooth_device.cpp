// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/bluetooth/custom_bluetooth_device.h"

// An empty platform name becomes "Unknown Device", and a model is kept only together with board
// info. That test reads the member m_boardInfo, so the class must declare it before m_model.
CustomBluetoothDevice::CustomBluetoothDevice(QString remoteId, const QString &platformName,
                                             std::optional<ControlBoardInfo> boardInfo,
                                             std::shared_ptr<const ControlBoardModel> model, Eeprom eeprom)
    : m_remoteId(std::move(remoteId))
    , m_name(platformName.isEmpty() ? QStringLiteral("Unknown Device") : platformName)
    , m_boardInfo(std::move(boardInfo))
    , m_model(m_boardInfo ? std::move(model) : nullptr)
    , m_eeprom(std::move(eeprom))
{
}
