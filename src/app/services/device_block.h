// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/di/service_container.h"
#include "core/utils/device_link.h"
#include "services/bluetooth_service/bluetooth_service.h"
#include "services/mqtt_service/mqtt_service.h"

#include <QCoro/QCoroTask>

#include <functional>

/// One block read from a board the way its link reaches it: what every
/// workflow's link (board, firmware, memory) reads the same way.
namespace DeviceBlock {

/// Reads `characteristic` over Bluetooth (on a connection of its own), or
/// asks the relay with `relayRead` and takes the bytes from its answer with
/// `bytesOf` (a member of the answer, or a function of it).
template <typename Answer, typename BytesOf>
QCoro::Task<DeviceBytes> read(DeviceLink link, BluetoothCharacteristicType characteristic,
                              QCoro::Task<Answer> (MqttService::*relayRead)(QString), BytesOf bytesOf)
{
    if (link.isBluetooth()) {
        auto read = service<BluetoothService>().readCharacteristic(link.deviceId(), characteristic);
        co_return co_await std::move(read);
    }
    auto asked = (service<MqttService>().*relayRead)(link.deviceId());
    const Answer answer = co_await std::move(asked);
    co_return std::invoke(bytesOf, answer);
}

} // namespace DeviceBlock
