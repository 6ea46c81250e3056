// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/deferred.h"

#include "models/bluetooth/control_board_info.h"
#include "platform/bluetooth/ble_central.h"
#include "services/bluetooth_service/bluetooth_strategy.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class ControlBoardModel;

/// The board model found for a board identifier, with the layout its
/// diagnostics settings give to the status block.
struct BoardModelMatch {
    std::shared_ptr<const ControlBoardModel> model;
    std::optional<DiagnosticsLayout> layout;
};

/// Looks a board model up by the board identifier of its status block
/// ("12.2"); fails when the local database holds none.
using BoardModelLookup = std::function<QCoro::Task<BoardModelMatch>(const QString &boardId)>;

/// The one strategy: Bluetooth LE through a BleCentral. Besides the radio
/// steps it runs the scan pipeline that turns raw advertisements into
/// identified boards.
class BleBluetoothStrategy : public BluetoothStrategy {
public:
    /// Every board of a scan is visited with this connection time-out.
    static constexpr std::chrono::milliseconds scanConnectTimeout{5000};
    /// The family name the boards advertise (exact case).
    static QString deviceFamilyName() { return QStringLiteral("Velmora"); }

    BleBluetoothStrategy(std::shared_ptr<BleCentral> central, BoardModelLookup modelLookup);
    ~BleBluetoothStrategy() override;

    QCoro::Task<void> initialize() override;
    bool isAvailable() const override { return m_events.isAvailable(); }
    BluetoothEvents &scanStream() override { return m_events; }

    QCoro::Task<void> startScan(std::chrono::milliseconds duration) override;
    QCoro::Task<void> stopScan() override;
    QCoro::Task<void> connect(const QString &deviceId, std::chrono::milliseconds timeout) override;
    QCoro::Task<void> discoverServices(const QString &deviceId) override;
    QCoro::Task<void> disconnect(const QString &deviceId) override;
    QCoro::Task<DeviceBytes> read(const QString &deviceId, const QString &serviceUuid,
                                  const QString &characteristicUuid) override;
    QCoro::Task<void> write(const QString &deviceId, const QString &serviceUuid, const QString &characteristicUuid,
                            const DeviceBytes &bytes) override;
    QCoro::Task<NotificationStreamPtr> subscribeToNotifications(const QString &deviceId, const QString &serviceUuid,
                                                                const QString &characteristicUuid) override;
    QCoro::Task<void> unsubscribeFromNotifications(const QString &deviceId, const QString &serviceUuid,
                                                   const QString &characteristicUuid) override;
    void cancelSubscriptionWhenDisconnected(const QString &deviceId, QMetaObject::Connection subscription) override;

    /// Largest piece of one write.
    static constexpr qsizetype maxWriteSize = 254;

    [[nodiscard]] BleCentral &central() const { return *m_central; }
    /// Shortens the per-device connection time-out of the scan (tests).
    void setScanConnectTimeout(std::chrono::milliseconds timeout) { m_scanConnectTimeout = timeout; }

private:
    struct Target {
        QUuid service;
        QUuid characteristic;
    };

    void requireAdapter() const;
    /// The characteristic in the device's last discovery: first matching
    /// service, first matching characteristic.
    Target find(const QString &deviceId, const QString &serviceUuid, const QString &characteristicUuid) const;
    void onNotification(const QString &deviceId, const QUuid &service, const QUuid &characteristic,
                        const QByteArray &value);
    void onDeviceDisconnected(const QString &deviceId);
    void endScanSubscription();

    // Scan pipeline
    QCoro::Task<void> processResults(QList<BleScanResult> results, quint64 generation);
    QCoro::Task<std::optional<CustomBluetoothDevice>> visit(BleScanResult result);
    /// Closes the link a visit used, unless the application claims it.
    QCoro::Task<void> closeVisit(QString deviceId);
    static QCoro::Task<void> quietDisconnect(std::shared_ptr<BleCentral> central, QString deviceId);

    std::shared_ptr<BleCentral> m_central;
    BoardModelLookup m_modelLookup;
    std::chrono::milliseconds m_scanConnectTimeout = scanConnectTimeout;
    BluetoothEvents m_events;
    QObject m_context; // receiver of the central's signals
    QMetaObject::Connection m_scanSubscription;
    QList<BleScanResult> m_processed;
    struct Subscription {
        QString deviceId;
        QUuid service;
        QUuid characteristic;
        QPointer<NotificationStream> stream;
    };
    QList<Subscription> m_subscriptions;
    QMultiHash<QString, QMetaObject::Connection> m_cancelOnDisconnect;
    /// Devices connected through connect() and not yet disconnected by us.
    QSet<QString> m_held;
    /// Devices whose held link went down without our asking.
    QSet<QString> m_lost;
    /// Devices the application is connecting to or holds (from the start of
    /// connect() until disconnect()): a scan visit never closes their link.
    QSet<QString> m_claimed;
    /// Scan visits closing a device's link, each with the connect() calls
    /// waiting for that close: they never take over a link about to go down.
    QHash<QString, QList<Deferred<void>>> m_visitClosing;
    /// Moves on with every start and stop: result lists of an earlier scan
    /// start no further visits.
    quint64 m_scanGeneration = 0;
    quint64 m_latestScanStart = 0;
    /// Expires with the strategy: coroutines check it after each wait.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
