// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/bluetooth_service/bluetooth_session.h"

#include "core/config/app_crashlytics.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"

namespace {

// Holds a link to one board open across several operations and makes sure a close follows each
// open. The open flag records whether a disconnect is still owed, and both the awaited close and
// the destructor go through this function, which logs a failed disconnect instead of throwing it.
QCoro::Task<void> disconnectQuietly(BluetoothService &ble, QString deviceId)
{
    std::exception_ptr error;
    try {
        auto disconnected = ble.disconnect(deviceId);
        co_await std::move(disconnected);
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        qCWarning(lcBle).noquote() << "Closing the link to the board failed:" << AppCrashlytics::describe(error);
}

} // namespace

// The coroutine takes the device id by value, so it can outlive this session; the service is only
// referenced and must outlive the disconnect.
BluetoothSession::~BluetoothSession()
{
    // Abandoned while open: the link is closed all the same.
    if (m_open)
        fireAndForget(disconnectQuietly(m_ble, m_deviceId));
}

QCoro::Task<void> BluetoothSession::open()
{
    // Set before connecting, so a connect or discovery that fails is still followed by a
    // disconnect.
    m_open = true;
    auto connected = m_ble.connect(m_deviceId);
    co_await std::move(connected);
    auto discovered = m_ble.discoverServices(m_deviceId);
    co_await std::move(discovered);
}

QCoro::Task<void> BluetoothSession::close()
{
    // Clearing the flag before the await keeps the destructor from disconnecting a second time.
    if (!std::exchange(m_open, false))
        co_return;
    auto closed = disconnectQuietly(m_ble, m_deviceId);
    co_await std::move(closed);
}

QCoro::Task<DeviceBytes> BluetoothSession::read(BluetoothCharacteristicType characteristic) const
{
    auto read = m_ble.readCharacteristic(m_deviceId, characteristic, true);
    co_return co_await std::move(read);
}

QCoro::Task<void> BluetoothSession::write(BluetoothCharacteristicType characteristic, DeviceBytes bytes) const
{
    auto written = m_ble.writeCharacteristic(m_deviceId, characteristic, bytes, true);
    co_await std::move(written);
}
