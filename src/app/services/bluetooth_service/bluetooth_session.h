// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/di/service_container.h"
#include "services/bluetooth_service/ble_utils.h"
#include "services/bluetooth_service/bluetooth_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <exception>
#include <optional>
#include <type_traits>

/// One exchange with a board over Bluetooth LE from start to end: connects,
/// discovers the services, runs the exchange on the open link and closes the
/// link afterwards, always: after a failure too, and when the exchange is
/// abandoned (a session destroyed while open closes on its own). Closing is
/// best effort: its failure is logged, never put in place of the exchange's
/// outcome. The workflows' links (firmware, memory) run every multi-step
/// Bluetooth sequence through it instead of opening and closing by hand.
class BluetoothSession {
public:
    template <typename Exchange>
    using Result = typename std::invoke_result_t<Exchange &, BluetoothSession &>::value_type;

    /// Runs `exchange(session)` (a callable returning a QCoro::Task) on an
    /// open link to `deviceId`; its result, or its failure once the link is
    /// closed. A failure to connect or discover is the session's failure
    /// (the link is closed after it too).
    template <typename Exchange>
    static QCoro::Task<Result<Exchange>> run(BluetoothService &ble, QString deviceId, Exchange exchange)
    {
        BluetoothSession session(ble, std::move(deviceId));
        std::exception_ptr error;
        std::optional<std::conditional_t<std::is_void_v<Result<Exchange>>, bool, Result<Exchange>>> result;
        try {
            auto opened = session.open();
            co_await std::move(opened);
            auto exchanged = exchange(session);
            if constexpr (std::is_void_v<Result<Exchange>>) {
                co_await std::move(exchanged);
                result.emplace(true);
            } else {
                result.emplace(co_await std::move(exchanged));
            }
        } catch (...) {
            error = std::current_exception();
        }
        auto closed = session.close();
        co_await std::move(closed);
        if (error)
            std::rethrow_exception(error);
        if constexpr (!std::is_void_v<Result<Exchange>>)
            co_return std::move(*result);
    }

    /// The same on the application's BluetoothService.
    template <typename Exchange>
    static QCoro::Task<Result<Exchange>> run(QString deviceId, Exchange exchange)
    {
        return run(service<BluetoothService>(), std::move(deviceId), std::move(exchange));
    }

    BluetoothSession(const BluetoothSession &) = delete;
    BluetoothSession &operator=(const BluetoothSession &) = delete;
    ~BluetoothSession();

    [[nodiscard]] const QString &deviceId() const { return m_deviceId; }

    /// Reads `characteristic` on the open link.
    QCoro::Task<DeviceBytes> read(BluetoothCharacteristicType characteristic) const;
    /// Writes `bytes` to `characteristic` on the open link.
    QCoro::Task<void> write(BluetoothCharacteristicType characteristic, DeviceBytes bytes) const;
    /// Runs `body(send)` over a characteristic the board answers by
    /// notification (BleUtils::writeNotifySemaphore): notifications on,
    /// `body`, notifications off again, also after a failure of `body`.
    template <typename Body>
    QCoro::Task<BleUtils::BodyResult<Body>> exchange(BluetoothCharacteristicType characteristic,
                                                     std::chrono::milliseconds ackTimeout, Body body) const
    {
        return BleUtils::writeNotifySemaphore(m_ble, std::move(body), characteristic, m_deviceId, ackTimeout);
    }

private:
    BluetoothSession(BluetoothService &ble, QString deviceId)
        : m_ble(ble)
        , m_deviceId(std::move(deviceId))
    {
    }

    /// Connects and discovers; from the first step on the link counts as open.
    QCoro::Task<void> open();
    /// Closes the link if open. Never throws.
    QCoro::Task<void> close();

    BluetoothService &m_ble;
    QString m_deviceId;
    bool m_open = false;
};
