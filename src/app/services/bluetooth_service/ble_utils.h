// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/di/service_container.h"
#include "core/utils/deferred.h"
#include "core/utils/hex_utils.h"
#include "models/bluetooth/bluetooth_profile.h"
#include "services/bluetooth_service/bluetooth_service.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

/// Request-and-answer over a characteristic that the board answers by
/// notification (eeRead, eeWrite, rcSubstitution, fwLoad, fwStart), so a
/// workflow can send a long series of records one by one, each confirmed.
namespace BleUtils {

constexpr std::chrono::milliseconds defaultAckTimeout{10000};
/// The board answers every write it receives, so a record must go out in one
/// write: a record split in pieces would be answered piece by piece.
constexpr qsizetype maxRecordSize = BleBluetoothStrategy::maxWriteSize;

/// Writes the bytes and returns the board's answer to them.
using Send = std::function<QCoro::Task<DeviceBytes>(const DeviceBytes &)>;

/// The acknowledgement rule: an answer of at least one byte whose first byte is 0.
[[nodiscard]] bool isAck(const DeviceBytes &answer);
/// Fails with BluetoothOperationFailure "Invalid ACK" unless `answer` is an acknowledgement.
void requireAck(const DeviceBytes &answer);
/// Fails with BluetoothOperationFailure when `record` is longer than one
/// write. send checks each record; a workflow checks all of its records with
/// it before its first write, so that nothing reaches the board half.
void requireFitsOneWrite(const DeviceBytes &record);

/// One subscribed characteristic and the request that waits for its answer.
class AckChannel {
public:
    AckChannel(BluetoothService &service, QString deviceId, BluetoothCharacteristicType characteristic,
               std::chrono::milliseconds ackTimeout, NotificationStreamPtr stream);
    ~AckChannel();

    /// Writes one record and returns the board's answer to it. The write is
    /// started without waiting for its confirmation (an answer may come
    /// before it); the request ends only when both the answer and the write
    /// have ended, so nothing of this record is still on its way when the
    /// next one goes out. A write whose answer came is not made again, even
    /// when its confirmation was lost. Fails with the write's own failure
    /// when it ends without an answer, at the time-out, or when the
    /// notifications end. A record longer than one write is refused before
    /// anything is written.
    QCoro::Task<DeviceBytes> send(DeviceBytes bytes);
    /// Stops listening; a request still waiting fails as closed.
    void stop();

private:
    /// The record being sent and what has happened to it so far.
    struct Exchange {
        DeviceBytes request;
        std::optional<DeviceBytes> answer;
        std::exception_ptr failure; // time-out, end of the notifications, or the write's failure
        bool writeEnded = false;
        bool writtenAgain = false;  // the write was retried: the record went out more than once
        bool settled = false;       // the outcome is on its way to the request
        Deferred<DeviceBytes> outcome;
    };

    void onValue(const DeviceBytes &value);
    void onFinished();
    void onTimeout();
    [[nodiscard]] bool answers(const DeviceBytes &value) const;
    static QCoro::Task<void> write(BluetoothService &service, QString deviceId,
                                   BluetoothCharacteristicType characteristic, std::shared_ptr<Exchange> exchange);
    /// How an outcome reaches the waiting request.
    enum class Handover { queued, atOnce };
    /// Hands the outcome over once both the answer (or a failure) and the
    /// write are in.
    static void settle(const std::shared_ptr<Exchange> &exchange, Handover handover = Handover::queued);

    BluetoothService &m_service;
    QString m_deviceId;
    BluetoothCharacteristicType m_characteristic;
    std::chrono::milliseconds m_ackTimeout;
    NotificationStreamPtr m_stream;
    QObject m_context;
    QTimer m_timer;
    std::shared_ptr<Exchange> m_exchange;
    bool m_closed = false;
};

namespace detail {
QCoro::Task<std::shared_ptr<AckChannel>> open(BluetoothService &service, QString deviceId,
                                              BluetoothCharacteristicType characteristic,
                                              std::chrono::milliseconds ackTimeout);
/// Stops the channel and switches the notifications off (keeping the
/// connection). A failure here is logged and reported, not passed on.
QCoro::Task<void> close(BluetoothService &service, std::shared_ptr<AckChannel> channel, QString deviceId,
                        BluetoothCharacteristicType characteristic);
} // namespace detail

template <typename Body>
using BodyResult = typename std::invoke_result_t<Body &, Send &>::value_type;

/// Subscribes to `characteristic` on `deviceId` (connected and discovered by
/// the caller, who also disconnects), runs `body(send)` and always switches
/// the notifications off afterwards, before a failure of `body` is passed on.
template <typename Body>
QCoro::Task<BodyResult<Body>> writeNotifySemaphore(BluetoothService &service, Body body,
                                                  BluetoothCharacteristicType characteristic, QString deviceId,
                                                  std::chrono::milliseconds ackTimeout = defaultAckTimeout)
{
    std::shared_ptr<AckChannel> channel = co_await detail::open(service, deviceId, characteristic, ackTimeout);
    Send send = [channel](const DeviceBytes &bytes) { return channel->send(bytes); };
    std::exception_ptr error;
    using R = BodyResult<Body>;
    if constexpr (std::is_void_v<R>) {
        try {
            co_await body(send);
        } catch (...) {
            error = std::current_exception();
        }
        co_await detail::close(service, channel, deviceId, characteristic);
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<R> result;
        try {
            result.emplace(co_await body(send));
        } catch (...) {
            error = std::current_exception();
        }
        co_await detail::close(service, channel, deviceId, characteristic);
        if (error)
            std::rethrow_exception(error);
        co_return std::move(*result);
    }
}

/// The same on the application's BluetoothService.
template <typename Body>
QCoro::Task<BodyResult<Body>> writeNotifySemaphore(Body body, BluetoothCharacteristicType characteristic,
                                                  QString deviceId,
                                                  std::chrono::milliseconds ackTimeout = defaultAckTimeout)
{
    return writeNotifySemaphore(service<BluetoothService>(), std::move(body), characteristic, std::move(deviceId),
                                ackTimeout);
}

} // namespace BleUtils
