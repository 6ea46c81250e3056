// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/bluetooth_service/bluetooth_utils.h"
#include "models/bluetooth/bluetooth_profile.h"
#include "services/bluetooth_service/ble_bluetooth_strategy.h"
#include "services/bluetooth_service/bluetooth_strategy.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

/// Durations of the link; tests shorten them.
struct BluetoothLinkTimings {
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds scanDuration{30000};
};

/// The application's one entry to Bluetooth LE. Workflows name a device by
/// its identifier and a characteristic by BluetoothCharacteristicType; this
/// service checks what the characteristic allows, runs every radio step under
/// the retry policy, opens and closes the connection around single
/// operations, and leaves the radio work to its strategy.
class BluetoothService {
public:
    /// Builds the Bluetooth LE strategy on the platform's Bluetooth stack and
    /// initialises it. `modelLookup` finds board models for the scan.
    static QCoro::Task<std::unique_ptr<BluetoothService>> initialize(BoardModelLookup modelLookup = {});
    /// The same on a given strategy (tests: one over the simulated board).
    static QCoro::Task<std::unique_ptr<BluetoothService>> initialize(std::unique_ptr<BluetoothStrategy> strategy,
                                                                     BluetoothLinkTimings timings = {});

    explicit BluetoothService(std::unique_ptr<BluetoothStrategy> strategy, BluetoothLinkTimings timings = {});

    [[nodiscard]] bool isBluetoothAvailable() const { return m_strategy->isAvailable(); }
    /// Boards found by the scan, scan errors, adapter and scanning states.
    [[nodiscard]] BluetoothEvents &scanResultStream() { return m_strategy->scanStream(); }

    QCoro::Task<void> startScan();
    QCoro::Task<void> stopScan();
    QCoro::Task<void> connect(const QString &deviceId);
    QCoro::Task<void> discoverServices(const QString &deviceId);
    QCoro::Task<void> disconnect(const QString &deviceId);
    QCoro::Task<DeviceBytes> readCharacteristic(const QString &deviceId, BluetoothCharacteristicType characteristic,
                                                bool keepConnection = false);
    /// A failed attempt is made again only while `mayRetry` allows (empty:
    /// always); the write-and-acknowledge exchange stops retrying a write the
    /// board has answered.
    QCoro::Task<void> writeCharacteristic(const QString &deviceId, BluetoothCharacteristicType characteristic,
                                          const DeviceBytes &bytes, bool keepConnection = false,
                                          BluetoothUtils::RetryCondition mayRetry = {});
    /// The characteristic's values from now on. Without keepConnection the
    /// device is connected first and stays connected.
    QCoro::Task<NotificationStreamPtr> subscribeToNotifications(const QString &deviceId,
                                                                BluetoothCharacteristicType characteristic,
                                                                bool keepConnection = false);
    QCoro::Task<void> unsubscribeFromNotifications(const QString &deviceId, BluetoothCharacteristicType characteristic,
                                                   bool keepConnection = false);
    void cancelSubscriptionWhenDisconnected(const QString &deviceId, QMetaObject::Connection subscription);

    [[nodiscard]] const BluetoothLinkTimings &timings() const { return m_timings; }

    /// Fails with BluetoothOperationFailure when `characteristic` does not
    /// allow `property`; `operation` names the operation in the message.
    static void checkProperty(BluetoothCharacteristicType characteristic, BluetoothCharacteristicProperty property,
                              const QString &operation);

private:
    /// How one operation runs: its name in the crash-report trail, whether
    /// the retry policy may repeat it, how its failure is told, and whether
    /// the connection it opened is closed afterwards.
    struct Step {
        enum class Close { never, always, onFailure };

        QString name;
        bool retry = true;
        BluetoothUtils::RetryCondition mayRetry = {};
        QString failureText;               // logged as "<failureText><error>"
        std::optional<QString> reason = {}; // crash report of the failure; none logs only
        QString deviceId = {};
        Close close = Close::never;
        /// Connects to `deviceId` and discovers its services before the
        /// operation (within each attempt).
        bool connectFirst = false;
    };
    /// Runs `operation` under the retry policy as `step` says; the only place
    /// that catches, tells and passes on a failure of an operation.
    template <typename Operation>
    QCoro::Task<BluetoothUtils::ResultOf<Operation>> run(Step step, Operation operation);
    /// The step of a single operation on a characteristic of `deviceId`:
    /// unless the caller keeps the link open, it connects first and closes
    /// the link as `closing` says.
    static Step characteristicStep(QString name, QString failureText, QString deviceId, bool keepConnection,
                                   Step::Close closing = Step::Close::always);

    QCoro::Task<void> connectAndDiscover(const QString &deviceId);
    /// The disconnect after a single operation: its failure is logged and
    /// reported, never put in place of the operation's result or failure.
    QCoro::Task<void> disconnectAfterOperation(const QString &deviceId);

    std::unique_ptr<BluetoothStrategy> m_strategy;
    BluetoothLinkTimings m_timings;
};
