#include "core/utils/ble_utils.h"

#include "core/config/app_crashlytics.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "models/bluetooth/bluetooth_failures.h"

namespace BleUtils {

namespace {

BluetoothOperationFailure streamClosed()
{
    return BluetoothOperationFailure(
        QStringLiteral("Write-notify semaphore: notification stream closed unexpectedly."));
}

} // namespace

bool isAck(const DeviceBytes &answer)
{
    return !answer.isEmpty() && answer.first() == 0;
}

void requireAck(const DeviceBytes &answer)
{
    if (!isAck(answer))
        throw BluetoothOperationFailure(QStringLiteral("Invalid ACK"));
}

AckChannel::AckChannel(BluetoothService &service, QString deviceId, BluetoothCharacteristicType characteristic,
                       std::chrono::milliseconds ackTimeout, NotificationStreamPtr stream)
    : m_service(service)
    , m_deviceId(std::move(deviceId))
    , m_characteristic(characteristic)
    , m_ackTimeout(ackTimeout)
    , m_stream(std::move(stream))
{
    QObject::connect(m_stream.get(), &NotificationStream::valueReceived, &m_context,
                     [this](const DeviceBytes &value) { onValue(value); });
    QObject::connect(m_stream.get(), &NotificationStream::finished, &m_context, [this] { onFinished(); });
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_context, [this] {
        if (m_waiting)
            std::exchange(m_waiting, std::nullopt)
                ->rejectWith(TimeoutError(QStringLiteral("Write-notify semaphore: timeout after %1 ms waiting for the answer")
                                              .arg(m_ackTimeout.count())
                                              .toStdString()));
    });
    if (m_stream->isFinished())
        m_closed = true;
}

AckChannel::~AckChannel()
{
    stop();
}

void AckChannel::stop()
{
    QObject::disconnect(m_stream.get(), nullptr, &m_context, nullptr);
    onFinished();
}

void AckChannel::onFinished()
{
    m_closed = true;
    if (m_waiting)
        std::exchange(m_waiting, std::nullopt)->rejectWith(streamClosed());
}

bool AckChannel::answers(const DeviceBytes &value) const
{
    // A memory record answers a slot request only when it carries that slot;
    // a stray record (a repeated answer to an earlier request) is skipped.
    if (m_characteristic == BluetoothCharacteristicType::eeRead && m_request.size() == 2)
        return value.size() >= 2 && value.at(0) == m_request.at(0) && value.at(1) == m_request.at(1);
    return true;
}

void AckChannel::onValue(const DeviceBytes &value)
{
    // Nobody waits: an answer to a request that was already settled (the
    // board answered twice, or after the time-out). It is dropped so it can
    // never be taken for the answer to the next request.
    if (!m_waiting) {
        qCDebug(lcBle) << "Dropping an answer nobody waits for:" << value;
        return;
    }
    if (!answers(value)) {
        qCDebug(lcBle) << "Skipping an answer for another request:" << value;
        return;
    }
    // Handed over on the next turn of the event loop, so that answers already
    // on their way (a board that answered twice) arrive while nobody waits
    // and are dropped instead of answering the next request.
    QTimer::singleShot(0, &m_context, [answer = *std::exchange(m_waiting, std::nullopt), value]() mutable {
        answer.resolve(value);
    });
}

QCoro::Task<DeviceBytes> AckChannel::send(DeviceBytes bytes)
{
    if (m_closed)
        throw streamClosed();
    if (m_waiting)
        throw std::logic_error("Write-notify semaphore: one request at a time");
    Deferred<DeviceBytes> answer;
    m_waiting = answer;
    m_request = bytes;
    m_timer.start(m_ackTimeout);

    // Not awaited: the answer may come before the write's own confirmation.
    // A failed write ends the request at once with its failure.
    fireAndForget(m_service.writeCharacteristic(m_deviceId, m_characteristic, bytes, true),
                  [answer](std::exception_ptr error) mutable {
                      if (!answer.reject(error))
                          qCDebug(lcBle).noquote() << "A write failed after its request was settled:"
                                                   << AppCrashlytics::describe(error);
                  });

    std::exception_ptr error;
    DeviceBytes value;
    try {
        value = co_await answer;
    } catch (...) {
        error = std::current_exception();
    }
    // The channel outlives every send: the semaphore closes it only after body.
    m_timer.stop();
    // Settled by the write's failure: nobody waits any more.
    if (m_waiting && m_waiting->isDone())
        m_waiting.reset();
    if (error)
        std::rethrow_exception(error);
    co_return value;
}

namespace detail {

QCoro::Task<std::shared_ptr<AckChannel>> open(BluetoothService &service, QString deviceId,
                                              BluetoothCharacteristicType characteristic,
                                              std::chrono::milliseconds ackTimeout)
{
    NotificationStreamPtr stream = co_await service.subscribeToNotifications(deviceId, characteristic, true);
    co_return std::make_shared<AckChannel>(service, deviceId, characteristic, ackTimeout, std::move(stream));
}

QCoro::Task<void> close(BluetoothService &service, std::shared_ptr<AckChannel> channel, QString deviceId,
                        BluetoothCharacteristicType characteristic)
{
    channel->stop();
    std::exception_ptr error;
    try {
        co_await service.unsubscribeFromNotifications(deviceId, characteristic, true);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        qCWarning(lcBle).noquote() << "Failed to switch notifications off after the exchange:"
                                   << AppCrashlytics::describe(error);
        co_await AppCrashlytics::instance().recordError(
            error, {},
            {.fatal = false, .printDetails = true, .reason = QStringLiteral("BLE: Write-notify clean-up failed")});
    }
}

} // namespace detail

} // namespace BleUtils
