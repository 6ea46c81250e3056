#include "services/bluetooth_service/bluetooth_service.h"

#include "core/config/app_crashlytics.h"
#include "core/exceptions/custom_exception.h"
#include "core/utils/bluetooth_utils.h"
#include "core/utils/logging.h"
#include "models/bluetooth/bluetooth_failures.h"
#include "platform/platform_providers.h"

using namespace BluetoothProfile;

namespace {

QString textOf(std::exception_ptr error)
{
    return AppCrashlytics::describe(error);
}

QString propertyName(BluetoothCharacteristicProperty p)
{
    switch (p) {
    case BluetoothCharacteristicProperty::read: return QStringLiteral("read");
    case BluetoothCharacteristicProperty::write: return QStringLiteral("write");
    case BluetoothCharacteristicProperty::notify: return QStringLiteral("notify");
    }
    return {};
}

struct Address {
    QString service;
    QString characteristic;
};

Address addressOf(BluetoothCharacteristicType c)
{
    return {uuidText(service(c)), uuidText(c)};
}

} // namespace

QCoro::Task<std::unique_ptr<BluetoothService>> BluetoothService::initialize(BoardModelLookup modelLookup)
{
    auto strategy = std::make_unique<BleBluetoothStrategy>(PlatformProviders::bleCentral(), std::move(modelLookup));
    co_return co_await initialize(std::move(strategy), {});
}

QCoro::Task<std::unique_ptr<BluetoothService>> BluetoothService::initialize(std::unique_ptr<BluetoothStrategy> strategy,
                                                                            BluetoothLinkTimings timings)
{
    co_await strategy->initialize();
    co_return std::make_unique<BluetoothService>(std::move(strategy), timings);
}

BluetoothService::BluetoothService(std::unique_ptr<BluetoothStrategy> strategy, BluetoothLinkTimings timings)
    : m_strategy(std::move(strategy))
    , m_timings(timings)
{
}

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

QCoro::Task<void> BluetoothService::connectAndDiscover(const QString &deviceId)
{
    co_await m_strategy->connect(deviceId, m_timings.connectTimeout);
    co_await m_strategy->discoverServices(deviceId);
}

QCoro::Task<void> BluetoothService::disconnectAfterOperation(const QString &deviceId)
{
    std::exception_ptr error;
    try {
        co_await m_strategy->disconnect(deviceId);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        qCWarning(lcBle).noquote() << "Failed to disconnect after the operation:" << textOf(error);
        co_await AppCrashlytics::instance().recordError(
            error, {}, {.fatal = false, .printDetails = true, .reason = QStringLiteral("BLE: Disconnect after operation failed")});
    }
}

QCoro::Task<void> BluetoothService::startScan()
{
    qCDebug(lcBle).noquote() << "Starting Bluetooth scan for" << m_timings.scanDuration.count() / 1000 << "s";
    std::exception_ptr error;
    try {
        auto task = BluetoothUtils::executeWithRetry([this] { return m_strategy->startScan(m_timings.scanDuration); },
                                                  QStringLiteral("start_scan"));
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        qCWarning(lcBle).noquote() << "Failed to start Bluetooth scan:" << textOf(error);
        co_await AppCrashlytics::instance().recordError(
            error, {}, {.fatal = false, .printDetails = true, .reason = QStringLiteral("Bluetooth scan start failed")});
        std::rethrow_exception(error);
    }
}

QCoro::Task<void> BluetoothService::stopScan()
{
    std::exception_ptr error;
    try {
        auto task = BluetoothUtils::executeWithoutRetry([this] { return m_strategy->stopScan(); },
                                                     QStringLiteral("stop_scan"));
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        qCWarning(lcBle).noquote() << "Failed to stop Bluetooth scan:" << textOf(error);
        co_await AppCrashlytics::instance().recordError(
            error, {}, {.fatal = false, .printDetails = true, .reason = QStringLiteral("Bluetooth scan stop failed")});
        std::rethrow_exception(error);
    }
}

QCoro::Task<void> BluetoothService::connect(const QString &deviceId)
{
    qCDebug(lcBle).noquote() << "Connecting to device" << deviceId;
    try {
        auto task = BluetoothUtils::executeWithRetry(
            [this, deviceId] { return m_strategy->connect(deviceId, m_timings.connectTimeout); },
            QStringLiteral("connect"));
        co_await std::move(task);
    } catch (...) {
        qCWarning(lcBle).noquote() << "Failed to connect to device:" << textOf(std::current_exception());
        throw;
    }
}

QCoro::Task<void> BluetoothService::discoverServices(const QString &deviceId)
{
    qCDebug(lcBle).noquote() << "Discovering services for device" << deviceId;
    try {
        auto task = BluetoothUtils::executeWithRetry([this, deviceId] { return m_strategy->discoverServices(deviceId); },
                                                  QStringLiteral("discover_services"));
        co_await std::move(task);
    } catch (...) {
        qCWarning(lcBle).noquote() << "Failed to discover services:" << textOf(std::current_exception());
        throw;
    }
}

QCoro::Task<void> BluetoothService::disconnect(const QString &deviceId)
{
    qCDebug(lcBle).noquote() << "Disconnecting from device" << deviceId;
    try {
        auto task = BluetoothUtils::executeWithoutRetry([this, deviceId] { return m_strategy->disconnect(deviceId); },
                                                     QStringLiteral("disconnect"));
        co_await std::move(task);
    } catch (...) {
        qCWarning(lcBle).noquote() << "Failed to disconnect from device:" << textOf(std::current_exception());
        throw;
    }
}

QCoro::Task<DeviceBytes> BluetoothService::readCharacteristic(const QString &deviceId,
                                                              BluetoothCharacteristicType characteristic,
                                                              bool keepConnection)
{
    const Address a = addressOf(characteristic);
    qCDebug(lcBle).noquote() << "Reading from characteristic" << a.characteristic << "on device" << deviceId;
    checkProperty(characteristic, BluetoothCharacteristicProperty::read, QStringLiteral("read"));
    std::exception_ptr error;
    DeviceBytes bytes;
    try {
        auto task = BluetoothUtils::executeWithRetry(
            [this, deviceId, a, keepConnection]() -> QCoro::Task<DeviceBytes> {
                if (!keepConnection)
                    co_await connectAndDiscover(deviceId);
                co_return co_await m_strategy->read(deviceId, a.service, a.characteristic);
            },
            QStringLiteral("read_characteristic"));
        bytes = co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        qCWarning(lcBle).noquote() << "Failed to read from characteristic:" << textOf(error);
        if (!keepConnection)
            co_await disconnectAfterOperation(deviceId);
        std::rethrow_exception(error);
    }
    qCDebug(lcBle).noquote() << "Successfully read" << bytes.size() << "bytes from characteristic";
    if (!keepConnection)
        co_await disconnectAfterOperation(deviceId);
    co_return bytes;
}

QCoro::Task<void> BluetoothService::writeCharacteristic(const QString &deviceId,
                                                        BluetoothCharacteristicType characteristic,
                                                        const DeviceBytes &bytes, bool keepConnection)
{
    const Address a = addressOf(characteristic);
    qCDebug(lcBle).noquote() << "Writing to characteristic" << a.characteristic << "on device" << deviceId;
    checkProperty(characteristic, BluetoothCharacteristicProperty::write, QStringLiteral("write"));
    std::exception_ptr error;
    try {
        auto task = BluetoothUtils::executeWithRetry(
            [this, deviceId, a, bytes, keepConnection]() -> QCoro::Task<void> {
                if (!keepConnection)
                    co_await connectAndDiscover(deviceId);
                co_await m_strategy->write(deviceId, a.service, a.characteristic, bytes);
            },
            QStringLiteral("write_characteristic"));
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        qCWarning(lcBle).noquote() << "Failed to write to characteristic:" << textOf(error);
    if (!keepConnection)
        co_await disconnectAfterOperation(deviceId);
    if (error)
        std::rethrow_exception(error);
}

QCoro::Task<NotificationStreamPtr> BluetoothService::subscribeToNotifications(const QString &deviceId,
                                                                              BluetoothCharacteristicType characteristic,
                                                                              bool keepConnection)
{
    const Address a = addressOf(characteristic);
    qCDebug(lcBle).noquote() << "Subscribing to notifications for characteristic" << a.characteristic << "on device"
                             << deviceId;
    checkProperty(characteristic, BluetoothCharacteristicProperty::notify, QStringLiteral("notify"));
    std::exception_ptr error;
    NotificationStreamPtr stream;
    try {
        auto task = BluetoothUtils::executeWithRetry(
            [this, deviceId, a, keepConnection]() -> QCoro::Task<NotificationStreamPtr> {
                if (!keepConnection)
                    co_await connectAndDiscover(deviceId);
                co_return co_await m_strategy->subscribeToNotifications(deviceId, a.service, a.characteristic);
            },
            QStringLiteral("subscribe_to_notifications"));
        stream = co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        qCWarning(lcBle).noquote() << "Failed to subscribe to notifications:" << textOf(error);
        // The connection this call opened is not left behind without an owner.
        if (!keepConnection)
            co_await disconnectAfterOperation(deviceId);
        std::rethrow_exception(error);
    }
    co_return stream;
}

QCoro::Task<void> BluetoothService::unsubscribeFromNotifications(const QString &deviceId,
                                                                 BluetoothCharacteristicType characteristic,
                                                                 bool keepConnection)
{
    const Address a = addressOf(characteristic);
    qCDebug(lcBle).noquote() << "Unsubscribing from notifications for characteristic" << a.characteristic
                             << "on device" << deviceId;
    checkProperty(characteristic, BluetoothCharacteristicProperty::notify,
                  QStringLiteral("unsubscribe from notifications"));
    std::exception_ptr error;
    try {
        auto task = BluetoothUtils::executeWithRetry(
            [this, deviceId, a] { return m_strategy->unsubscribeFromNotifications(deviceId, a.service, a.characteristic); },
            QStringLiteral("unsubscribe_from_notifications"));
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        qCWarning(lcBle).noquote() << "Failed to unsubscribe from notifications:" << textOf(error);
    if (!keepConnection)
        co_await disconnectAfterOperation(deviceId);
    if (error)
        std::rethrow_exception(error);
}

void BluetoothService::cancelSubscriptionWhenDisconnected(const QString &deviceId, QMetaObject::Connection subscription)
{
    m_strategy->cancelSubscriptionWhenDisconnected(deviceId, subscription);
}
