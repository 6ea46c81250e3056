// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/bluetooth_service/bluetooth_service.h"

#include "core/config/app_crashlytics.h"
#include "core/di/service_container.h"
#include "core/exceptions/custom_exception.h"
#include "services/bluetooth_service/bluetooth_utils.h"
#include "core/utils/error_utils.h"
#include "core/utils/logging.h"
#include "models/bluetooth/bluetooth_failures.h"

#include <type_traits>
#include <variant>

using namespace BluetoothProfile;

namespace {

// Carries Bluetooth requests to the strategy through one shared path, run. A characteristic method
// first checks that the characteristic has the needed property, then describes the request as a
// Step (retry, failure texts, whether to connect first and when to close) and passes the strategy
// call as a lambda. run connects if asked, applies the retry policy, reports a failure, closes the
// link if the Step says so, and only then hands back the result or rethrows. With keepConnection
// the caller owns the link and must have connected and discovered services beforehand.
QString propertyName(BluetoothCharacteristicProperty p)
{
    switch (p) {
    case BluetoothCharacteristicProperty::read: return QStringLiteral("read");
    case BluetoothCharacteristicProperty::write: return QStringLiteral("write");
    case BluetoothCharacteristicProperty::notify: return QStringLiteral("notify");
    }
    // Reached only when the value matches none of the cases above; the name in the message is then
    // empty.
    return {};
}

// The two UUID texts the strategy needs to find a characteristic. Callers copy the pair into their
// lambda, so it stays valid across waits and repeated attempts.
struct Address {
    QString service;
    QString characteristic;
};

Address addressOf(BluetoothCharacteristicType c)
{
    return {uuidText(service(c)), uuidText(c)};
}

} // namespace

// Builds the Bluetooth LE strategy on the shared BleCentral and leaves the rest to the other
// overload, with value-initialised timings.
QCoro::Task<std::unique_ptr<BluetoothService>> BluetoothService::initialize(BoardModelLookup modelLookup)
{
    auto strategy = std::make_unique<BleBluetoothStrategy>(sharedService<BleCentral>(), std::move(modelLookup));
    co_return co_await initialize(std::move(strategy), {});
}

// The strategy is initialised before a service exists around it: when that fails, the exception
// reaches the caller and no service is created.
QCoro::Task<std::unique_ptr<BluetoothService>> BluetoothService::initialize(std::unique_ptr<BluetoothStrategy> strategy,
                                                                            BluetoothLinkTimings timings)
{
    co_await strategy->initialize();
    co_return std::make_unique<BluetoothService>(std::move(strategy), timings);
}

// Takes ownership of a strategy that must already be initialised; nothing here does it.
BluetoothService::BluetoothService(std::unique_ptr<BluetoothStrategy> strategy, BluetoothLinkTimings timings)
    : m_strategy(std::move(strategy))
    , m_timings(timings)
{
}

// Refuses an operation the profile does not allow before the radio is used. Callers run this check
// outside run, so a refusal is neither retried nor reported there, and no link has been opened
// that would need closing. A read on a characteristic that only notifies fails with "Cannot
// perform read operation: ... does not support read property. Supported properties: notify".
void BluetoothService::checkProperty(BluetoothCharacteristicType characteristic,
                                     BluetoothCharacteristicProperty property, const QString &operation)
{
    const auto allowed = properties(characteristic);
    if (allowed.contains(property))
        return;
    QStringList names;
    for (BluetoothCharacteristicProperty p : allowed)
        names.append(propertyName(p));
    throw BluetoothOperationFailure(QStringLiteral("Cannot perform ") + operation +
                                    QStringLiteral(" operation: characteristic ") + uuidText(characteristic) +
                                    QStringLiteral(" does not support ") + propertyName(property) +
                                    QStringLiteral(" property. Supported properties: ") +
                                    names.join(QStringLiteral(", ")));
}

// Discovery needs the link, and the strategy looks characteristics up in the device's last
// discovery, so this order is fixed. The id is used again after the first wait: run passes the one
// in its own Step, which lives until this task has ended.
QCoro::Task<void> BluetoothService::connectAndDiscover(const QString &deviceId)
{
    co_await m_strategy->connect(deviceId, m_timings.connectTimeout);
    co_await m_strategy->discoverServices(deviceId);
}

// Closes the link for run. A failure here is reported instead of thrown, so that it does not
// replace the operation's own result or error.
QCoro::Task<void> BluetoothService::disconnectAfterOperation(const QString &deviceId)
{
    // co_await is not allowed inside a catch handler, so the exception is kept and reported after
    // it.
    std::exception_ptr error;
    try {
        auto task = m_strategy->disconnect(deviceId);
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        co_await ErrorUtils::reportFailure(error, {QStringLiteral("Failed to disconnect after the operation: "),
                                                   QStringLiteral("BLE: Disconnect after operation failed"), lcBle,
                                                   QtWarningMsg});
}

// Step and operation are taken by value and live in this coroutine's frame. The lambdas below
// refer to them there, so the work they start must be awaited before run returns.
template <typename Operation>
QCoro::Task<BluetoothUtils::ResultOf<Operation>> BluetoothService::run(Step step, Operation operation)
{
    using Result = BluetoothUtils::ResultOf<Operation>;
    // One attempt: the optional connection and the operation together. When connecting or
    // discovery fails, the operation is not started.
    const auto connected = [this, &step, &operation]() -> QCoro::Task<Result> {
        if (step.connectFirst)
            co_await connectAndDiscover(step.deviceId);
        if constexpr (std::is_void_v<Result>)
            co_await operation();
        else
            co_return co_await operation();
    };
    // The policy wraps the whole attempt, so with connectFirst a retry also connects and discovers
    // again. mayRetry counts only when retry is set.
    const auto underPolicy = [&step, &connected] {
        return step.retry ? BluetoothUtils::executeWithRetry(connected, step.name, step.mayRetry)
                          : BluetoothUtils::executeWithoutRetry(connected, step.name);
    };
    const ErrorUtils::FailureReport report{step.failureText, step.reason, lcBle, QtWarningMsg};
    std::exception_ptr error;
    // An optional cannot hold void, so std::monostate takes its place; for other results it stays
    // empty until the operation succeeds.
    std::optional<std::conditional_t<std::is_void_v<Result>, std::monostate, Result>> result;
    try {
        auto task = ErrorUtils::reported(underPolicy, report);
        if constexpr (std::is_void_v<Result>)
            co_await std::move(task);
        else
            result.emplace(co_await std::move(task));
    } catch (...) {
        // Kept, not passed on yet: the link may have to be closed first, and that wait cannot
        // happen inside the handler.
        error = std::current_exception();
    }
    // Comes after the last attempt, not between attempts, and also covers a failed connection.
    // With onFailure a successful subscription keeps its link, while a failed one gives it up.
    if (step.close == Step::Close::always || (step.close == Step::Close::onFailure && error))
        co_await disconnectAfterOperation(step.deviceId);
    // Must come before the result is read, which is empty after a failure.
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<Result>)
        co_return std::move(*result);
}

// keepConnection true means neither connecting nor closing, and closing is then ignored. With
// false the step connects and discovers first, then closes as closing says.
BluetoothService::Step BluetoothService::characteristicStep(QString name, QString failureText, QString deviceId,
                                                            bool keepConnection, Step::Close closing)
{
    return {.name = std::move(name),
            .failureText = std::move(failureText),
            .deviceId = std::move(deviceId),
            .close = keepConnection ? Step::Close::never : closing,
            .connectFirst = !keepConnection};
}

// The task carries no scan results, only the outcome of starting; the strategy publishes its
// events through scanStream.
QCoro::Task<void> BluetoothService::startScan()
{
    // Whole seconds, for the log only: a count of 2500 shows as 2, while the strategy gets the
    // exact duration.
    qCDebug(lcBle).noquote() << "Starting Bluetooth scan for" << m_timings.scanDuration.count() / 1000 << "s";
    auto task = run({.name = QStringLiteral("start_scan"),
                     .failureText = QStringLiteral("Failed to start Bluetooth scan: "),
                     .reason = QStringLiteral("Bluetooth scan start failed")},
                    [this] { return m_strategy->startScan(m_timings.scanDuration); });
    co_await std::move(task);
}

// One attempt only; a failure is still reported and passed on.
QCoro::Task<void> BluetoothService::stopScan()
{
    auto task = run({.name = QStringLiteral("stop_scan"),
                     .retry = false,
                     .failureText = QStringLiteral("Failed to stop Bluetooth scan: "),
                     .reason = QStringLiteral("Bluetooth scan stop failed")},
                    [this] { return m_strategy->stopScan(); });
    co_await std::move(task);
}

// Connects without discovering: discoverServices must follow before a characteristic is used with
// keepConnection. The time-out applies to each attempt, not to all of them together.
QCoro::Task<void> BluetoothService::connect(const QString &deviceId)
{
    qCDebug(lcBle).noquote() << "Connecting to device" << deviceId;
    auto task = run({.name = QStringLiteral("connect"), .failureText = QStringLiteral("Failed to connect to device: ")},
                    [this, deviceId] { return m_strategy->connect(deviceId, m_timings.connectTimeout); });
    co_await std::move(task);
}

QCoro::Task<void> BluetoothService::discoverServices(const QString &deviceId)
{
    qCDebug(lcBle).noquote() << "Discovering services for device" << deviceId;
    auto task = run({.name = QStringLiteral("discover_services"),
                     .failureText = QStringLiteral("Failed to discover services: ")},
                    [this, deviceId] { return m_strategy->discoverServices(deviceId); });
    co_await std::move(task);
}

// Unlike disconnectAfterOperation, this passes a failure on to the caller. It is tried once.
QCoro::Task<void> BluetoothService::disconnect(const QString &deviceId)
{
    qCDebug(lcBle).noquote() << "Disconnecting from device" << deviceId;
    auto task = run({.name = QStringLiteral("disconnect"),
                     .retry = false,
                     .failureText = QStringLiteral("Failed to disconnect from device: ")},
                    [this, deviceId] { return m_strategy->disconnect(deviceId); });
    co_await std::move(task);
}

QCoro::Task<DeviceBytes> BluetoothService::readCharacteristic(const QString &deviceId,
                                                              BluetoothCharacteristicType characteristic,
                                                              bool keepConnection)
{
    const Address a = addressOf(characteristic);
    qCDebug(lcBle).noquote() << "Reading from characteristic" << a.characteristic << "on device" << deviceId;
    checkProperty(characteristic, BluetoothCharacteristicProperty::read, QStringLiteral("read"));
    auto task = run(characteristicStep(QStringLiteral("read_characteristic"),
                                       QStringLiteral("Failed to read from characteristic: "), deviceId, keepConnection),
                    [this, deviceId, a] { return m_strategy->read(deviceId, a.service, a.characteristic); });
    // Without keepConnection, the bytes arrive only after the closing disconnect has ended.
    const DeviceBytes bytes = co_await std::move(task);
    qCDebug(lcBle).noquote() << "Successfully read" << bytes.size() << "bytes from characteristic";
    co_return bytes;
}

// mayRetry lets the caller stop further attempts. AckChannel uses it so that a record the board
// has already answered is not sent again when only the write's confirmation failed.
QCoro::Task<void> BluetoothService::writeCharacteristic(const QString &deviceId,
                                                        BluetoothCharacteristicType characteristic,
                                                        const DeviceBytes &bytes, bool keepConnection,
                                                        BluetoothUtils::RetryCondition mayRetry)
{
    const Address a = addressOf(characteristic);
    qCDebug(lcBle).noquote() << "Writing to characteristic" << a.characteristic << "on device" << deviceId;
    checkProperty(characteristic, BluetoothCharacteristicProperty::write, QStringLiteral("write"));
    Step step = characteristicStep(QStringLiteral("write_characteristic"),
                                   QStringLiteral("Failed to write to characteristic: "), deviceId, keepConnection);
    step.mayRetry = std::move(mayRetry);
    // The bytes are copied into the lambda because a retry sends them again.
    auto task = run(std::move(step),
                    [this, deviceId, a, bytes] { return m_strategy->write(deviceId, a.service, a.characteristic, bytes); });
    co_await std::move(task);
}

QCoro::Task<NotificationStreamPtr> BluetoothService::subscribeToNotifications(const QString &deviceId,
                                                                              BluetoothCharacteristicType characteristic,
                                                                              bool keepConnection)
{
    const Address a = addressOf(characteristic);
    qCDebug(lcBle).noquote() << "Subscribing to notifications for characteristic" << a.characteristic << "on device"
                             << deviceId;
    checkProperty(characteristic, BluetoothCharacteristicProperty::notify, QStringLiteral("notify"));
    // The connection stays up for the notifications; one this call opened is
    // not left behind without an owner when the subscription fails.
    auto task = run(characteristicStep(QStringLiteral("subscribe_to_notifications"),
                                       QStringLiteral("Failed to subscribe to notifications: "), deviceId,
                                       keepConnection, Step::Close::onFailure),
                    [this, deviceId, a] {
                        return m_strategy->subscribeToNotifications(deviceId, a.service, a.characteristic);
                    });
    co_return co_await std::move(task);
}

// Not built with characteristicStep, which would connect first when keepConnection is false. Here
// that flag decides only whether the link is closed afterwards, and it is closed even when
// switching off failed.
QCoro::Task<void> BluetoothService::unsubscribeFromNotifications(const QString &deviceId,
                                                                 BluetoothCharacteristicType characteristic,
                                                                 bool keepConnection)
{
    const Address a = addressOf(characteristic);
    qCDebug(lcBle).noquote() << "Unsubscribing from notifications for characteristic" << a.characteristic
                             << "on device" << deviceId;
    checkProperty(characteristic, BluetoothCharacteristicProperty::notify,
                  QStringLiteral("unsubscribe from notifications"));
    auto task = run({.name = QStringLiteral("unsubscribe_from_notifications"),
                     .failureText = QStringLiteral("Failed to unsubscribe from notifications: "),
                     .deviceId = deviceId,
                     .close = keepConnection ? Step::Close::never : Step::Close::always},
                    [this, deviceId, a] {
                        return m_strategy->unsubscribeFromNotifications(deviceId, a.service, a.characteristic);
                    });
    co_await std::move(task);
}

// Goes straight to the strategy, outside run: no retry, report or wait.
void BluetoothService::cancelSubscriptionWhenDisconnected(const QString &deviceId, QMetaObject::Connection subscription)
{
    m_strategy->cancelSubscriptionWhenDisconnected(deviceId, subscription);
}
