// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/bluetooth_service/ble_utils.h"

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

void requireFitsOneWrite(const DeviceBytes &record)
{
    if (record.size() > maxRecordSize)
        throw BluetoothOperationFailure(
            QStringLiteral("Write-notify semaphore: a record of %1 bytes does not fit in one write of at most %2 "
                           "bytes; it was not sent.")
                .arg(record.size())
                .arg(maxRecordSize));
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
    QObject::connect(&m_timer, &QTimer::timeout, &m_context, [this] { onTimeout(); });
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
    const auto exchange = m_exchange;
    if (!exchange || exchange->answer || exchange->failure)
        return;
    exchange->failure = std::make_exception_ptr(streamClosed());
    settle(exchange);
}

void AckChannel::onTimeout()
{
    const auto exchange = m_exchange;
    if (!exchange || exchange->answer || exchange->failure)
        return;
    exchange->failure = std::make_exception_ptr(
        TimeoutError(QStringLiteral("Write-notify semaphore: timeout after %1 ms waiting for the answer")
                         .arg(m_ackTimeout.count())
                         .toStdString()));
    settle(exchange);
}

bool AckChannel::answers(const DeviceBytes &value) const
{
    // A memory record answers a slot request only when it carries that slot;
    // a stray record (a repeated answer to an earlier request) is skipped.
    if (m_characteristic == BluetoothCharacteristicType::eeRead && m_exchange->request.size() == 2)
        return value.size() >= 2 && value.at(0) == m_exchange->request.at(0)
               && value.at(1) == m_exchange->request.at(1);
    return true;
}

void AckChannel::onValue(const DeviceBytes &value)
{
    // Nobody waits, or the request already has its answer or has failed: an
    // answer to a record that was settled (the board answered twice, a record
    // went out twice, or it came after the time-out). It is dropped so that
    // it can never be taken for the answer to the next record.
    const auto exchange = m_exchange;
    if (!exchange || exchange->answer || exchange->failure) {
        qCDebug(lcBle) << "Dropping an answer nobody waits for:" << value;
        return;
    }
    if (!answers(value)) {
        qCDebug(lcBle) << "Skipping an answer for another request:" << value;
        return;
    }
    exchange->answer = value;
    m_timer.stop();
    settle(exchange);
}

void AckChannel::settle(const std::shared_ptr<Exchange> &exchange, Handover handover)
{
    if (exchange->settled || !exchange->writeEnded || !(exchange->answer || exchange->failure))
        return;
    exchange->settled = true;
    const auto handOver = [exchange] {
        if (exchange->answer)
            exchange->outcome.resolve(*exchange->answer);
        else
            exchange->outcome.reject(exchange->failure);
    };
    if (handover == Handover::atOnce) {
        handOver();
        return;
    }
    // Handed over on the next turn of the event loop, so that answers already
    // on their way (to a record that went out twice) arrive while this record
    // still holds the channel, and are dropped instead of answering the next.
    QTimer::singleShot(0, handOver);
}

QCoro::Task<void> AckChannel::write(BluetoothService &service, QString deviceId,
                                    BluetoothCharacteristicType characteristic, std::shared_ptr<Exchange> exchange)
{
    // Another attempt only while the board has not answered and the request
    // still waits: a record whose answer came reached the board, whatever
    // the write's own confirmation said.
    std::weak_ptr<Exchange> weak = exchange;
    BluetoothUtils::RetryCondition mayRetry = [weak] {
        const auto e = weak.lock();
        const bool again = e && !e->answer && !e->failure;
        if (again)
            e->writtenAgain = true;
        return again;
    };
    std::exception_ptr error;
    try {
        auto task = service.writeCharacteristic(deviceId, characteristic, exchange->request, true, std::move(mayRetry));
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    exchange->writeEnded = true;
    if (error) {
        if (!exchange->answer && !exchange->failure)
            exchange->failure = error;
        else
            qCDebug(lcBle).noquote() << "A write failed after its request was settled:"
                                     << AppCrashlytics::describe(error);
    }
    // The answer came while the record's one write was on its way (a board
    // answering at once): nothing more is due for it, so the request resumes
    // at once instead of after another turn of the event loop (when the write
    // started and ended within send, send finds the outcome ready and never
    // suspends). A record that went out again may still have the answer to its
    // other write on its way: that one waits for the next turn, as any answer
    // that comes after its write.
    const bool nothingMoreDue = exchange->answer && !exchange->writtenAgain;
    settle(exchange, nothingMoreDue ? Handover::atOnce : Handover::queued);
}

QCoro::Task<DeviceBytes> AckChannel::send(DeviceBytes bytes)
{
    if (m_closed)
        throw streamClosed();
    if (m_exchange)
        throw std::logic_error("Write-notify semaphore: one request at a time");
    requireFitsOneWrite(bytes);
    auto exchange = std::make_shared<Exchange>();
    exchange->request = std::move(bytes);
    m_exchange = exchange;
    m_timer.start(m_ackTimeout);
    fireAndForget(write(m_service, m_deviceId, m_characteristic, exchange));

    std::exception_ptr error;
    DeviceBytes value;
    try {
        value = co_await exchange->outcome;
    } catch (...) {
        error = std::current_exception();
    }
    // The channel outlives every send: the semaphore closes it only after body.
    m_timer.stop();
    if (m_exchange == exchange)
        m_exchange.reset();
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
