// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/async_primitives.h"
#include "core/utils/deferred.h"
#include "platform/bluetooth/ble_central.h"

#include <QBluetoothDeviceInfo>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <memory>
#include <optional>
#include <utility>

class QBluetoothDeviceDiscoveryAgent;
class QBluetoothLocalDevice;
class QLowEnergyController;
class QLowEnergyService;

/// The Bluetooth LE central on Qt Bluetooth: the local adapter, the
/// discovery agent and one QLowEnergyController per connected device.
///
/// Qt reports a notification as a change of the characteristic's value, and
/// so it reports other changes too: BlueZ tells the value it read on every
/// read, before it answers the read. Only changes of a characteristic whose
/// notifications this central switched on are notifications, and on such a
/// characteristic, while a read of it waits, the changes are held back: its
/// answer takes one of them with the same value as its own echo, the rest
/// are passed on in order once the read is over.
class QtBleCentral : public BleCentral {
    Q_OBJECT
public:
    /// How long the central waits for Qt's stack, which by itself never gives
    /// up on a request: as long as a connection attempt for a read, a write,
    /// a notification switch and a disconnect, as long as the answer to a
    /// record for each step of service discovery.
    struct Timeouts {
        std::chrono::milliseconds request{5000};
        std::chrono::milliseconds discovery{10000};
        std::chrono::milliseconds disconnect{5000};
    };

    explicit QtBleCentral(QObject *parent = nullptr);
    explicit QtBleCentral(Timeouts timeouts, QObject *parent = nullptr);
    ~QtBleCentral() override;

    [[nodiscard]] const Timeouts &timeouts() const { return m_timeouts; }

    BleAdapterState adapterState() const override;
    bool isScanning() const override;
    void setVerboseLogging() override;

    ORVAPP_BLE_CENTRAL_STEPS

    /// The name this platform goes by in client errors.
    static QString platformName();
    /// Whether the platform's stack tells the value of every read as a
    /// change of the characteristic (BlueZ over D-Bus does).
    static bool readsEchoAsChanges();

    /// Awaits `answer`, the platform's answer to a request of `function` on
    /// `deviceId`. Fails it with a client error when `central` reports the
    /// loss of the device's link, and when no answer came within `timeout`
    /// (the description then holds "timeout": a transient condition).
    template <typename T>
    static QCoro::Task<T> awaitAnswer(BleCentral &central, Deferred<T> answer, QString function, QString deviceId,
                                      std::chrono::milliseconds timeout);

private:
    /// (service, characteristic)
    using CharacteristicKey = std::pair<QUuid, QUuid>;
    /// The reads of one characteristic under way, and the changes of its
    /// value held back meanwhile.
    struct PendingReads {
        int count = 0;
        QList<QByteArray> held;
    };
    struct Link {
        QPointer<QLowEnergyController> controller;
        QList<QPointer<QLowEnergyService>> services;
        QList<BleServiceInfo> discovered;
        quint64 id = 0;
        /// The characteristics whose notifications are switched on (from the
        /// request on: a value may come before the confirmation).
        QSet<CharacteristicKey> notifying;
        QHash<CharacteristicKey, PendingReads> reads;
    };

    void requireAdapter(const QString &function) const;
    Link &requireLink(const QString &function, const QString &deviceId);
    QLowEnergyService *requireService(const QString &function, const QString &deviceId, const QUuid &service);
    void dropLink(const QString &deviceId, bool notify);
    void onValueChanged(const QString &deviceId, const QLowEnergyService *service, const QUuid &serviceUuid,
                        const QUuid &characteristic, const QByteArray &value);
    /// A read of `key` on the link `linkId` is over: `answer` (absent when it
    /// failed) takes its echo from the held changes.
    void readEnded(const QString &deviceId, quint64 linkId, const CharacteristicKey &key,
                   const std::optional<QByteArray> &answer);
    /// Passes on what was held back for a characteristic still listened to.
    void releaseHeld(const QString &deviceId, const CharacteristicKey &key, const QList<QByteArray> &values);
    QCoro::Task<void> attemptConnection(const QString &deviceId, std::chrono::milliseconds timeout);
    QCoro::Task<void> untilClosed(const QString &deviceId);
    void publishScanResults();
    QBluetoothDeviceInfo deviceInfoFor(const QString &deviceId) const;

    Timeouts m_timeouts;
    bool m_readsEcho = false;
    quint64 m_nextLinkId = 1;
    std::unique_ptr<QBluetoothLocalDevice> m_local;
    QBluetoothDeviceDiscoveryAgent *m_agent = nullptr;
    BleAdapterState m_adapter = BleAdapterState::unknown;
    bool m_scanning = false;
    bool m_startingScan = false;
    QHash<QString, QBluetoothDeviceInfo> m_known;
    QHash<QString, Link> m_links;
    /// The connections being made, by device: a second request joins them.
    QHash<QString, AsyncCompleter> m_connecting;
    /// Dropped controllers whose disconnection the system has not answered
    /// yet, by device: the next connection to the device waits for them.
    QHash<QString, QList<QPointer<QLowEnergyController>>> m_closing;
};

template <typename T>
QCoro::Task<T> QtBleCentral::awaitAnswer(BleCentral &central, Deferred<T> answer, QString function, QString deviceId,
                                         std::chrono::milliseconds timeout)
{
    // Connections and the timer end with the wait.
    struct Scope {
        QObject *context = new QObject;
        ~Scope() { context->deleteLater(); }
    } scope;
    QObject::connect(&central, &BleCentral::deviceDisconnected, scope.context,
                     [answer, function, deviceId](const QString &id) mutable {
                         if (id == deviceId)
                             answer.rejectWith(BleClientError(function, platformName(),
                                                              BleClientError::codeConnectionFailed,
                                                              QStringLiteral("device is disconnected")));
                     });
    QTimer::singleShot(timeout, scope.context, [answer, function, timeout]() mutable {
        answer.rejectWith(BleClientError(function, platformName(), BleClientError::codeTimeout,
                                         QStringLiteral("%1 timeout after %2 ms").arg(function).arg(timeout.count())));
    });
    if constexpr (std::is_void_v<T>)
        co_await answer;
    else
        co_return co_await answer;
}
