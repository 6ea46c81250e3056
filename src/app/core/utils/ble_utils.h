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

/// Writes the bytes and returns the board's answer to them.
using Send = std::function<QCoro::Task<DeviceBytes>(const DeviceBytes &)>;

/// The acknowledgement rule: an answer of at least one byte whose first byte is 0.
[[nodiscard]] bool isAck(const DeviceBytes &answer);
/// Fails with BluetoothOperationFailure "Invalid ACK" unless `answer` is an acknowledgement.
void requireAck(const DeviceBytes &answer);

/// One subscribed characteristic and the request that waits for its answer.
class AckChannel {
public:
    AckChannel(BluetoothService &service, QString deviceId, BluetoothCharacteristicType characteristic,
               std::chrono::milliseconds ackTimeout, NotificationStreamPtr stream);
    ~AckChannel();

    /// Starts the write without waiting for its confirmation (an answer may
    /// come before it) and ends on whichever comes first: the answer, the
    /// write's failure, the end of the notifications, or the time-out.
    QCoro::Task<DeviceBytes> send(DeviceBytes bytes);
    /// Stops listening; a request still waiting fails as closed.
    void stop();

private:
    void onValue(const DeviceBytes &value);
    void onFinished();
    [[nodiscard]] bool answers(const DeviceBytes &value) const;

    BluetoothService &m_service;
    QString m_deviceId;
    BluetoothCharacteristicType m_characteristic;
    std::chrono::milliseconds m_ackTimeout;
    NotificationStreamPtr m_stream;
    QObject m_context;
    QTimer m_timer;
    std::optional<Deferred<DeviceBytes>> m_waiting;
    DeviceBytes m_request;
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
