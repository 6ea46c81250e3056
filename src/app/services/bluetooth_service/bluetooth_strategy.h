// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exceptions/custom_exception.h"
#include "core/utils/hex_utils.h"
#include "models/bluetooth/custom_bluetooth_device.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QMetaMethod>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

/// The values received from one characteristic after subscribing: each
/// `valueReceived` is one notification's bytes. The stream ends
/// (`finished`) when the device disconnects or the notifications are
/// switched off; nothing arrives after that.
///
/// The board may notify as soon as the switch reaches it, before whoever
/// subscribed has connected to `valueReceived`: such values are kept (the
/// latest `kKeptUnheard`) and handed to the first receiver, in order.
class NotificationStream : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kKeptUnheard = 64;

    NotificationStream(QString deviceId, QString characteristicUuid)
        : m_deviceId(std::move(deviceId))
        , m_characteristicUuid(std::move(characteristicUuid))
    {
    }

    [[nodiscard]] const QString &deviceId() const { return m_deviceId; }
    [[nodiscard]] const QString &characteristicUuid() const { return m_characteristicUuid; }
    [[nodiscard]] bool isFinished() const { return m_finished; }

    void deliver(const DeviceBytes &value)
    {
        if (m_finished)
            return;
        if (m_unheard.isEmpty() && isSignalConnected(QMetaMethod::fromSignal(&NotificationStream::valueReceived))) {
            Q_EMIT valueReceived(value);
            return;
        }
        if (m_unheard.size() == kKeptUnheard)
            m_unheard.removeFirst();
        m_unheard.append(value);
    }
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        m_unheard.clear();
        Q_EMIT finished();
    }

Q_SIGNALS:
    void valueReceived(const DeviceBytes &value);
    void finished();

protected:
    void connectNotify(const QMetaMethod &signal) override
    {
        // Handed out once the connection is complete, not from inside it.
        if (signal == QMetaMethod::fromSignal(&NotificationStream::valueReceived) && !m_unheard.isEmpty())
            QMetaObject::invokeMethod(this, [this] { handOutUnheard(); }, Qt::QueuedConnection);
    }

private:
    void handOutUnheard()
    {
        while (!m_finished && !m_unheard.isEmpty() &&
               isSignalConnected(QMetaMethod::fromSignal(&NotificationStream::valueReceived)))
            Q_EMIT valueReceived(m_unheard.takeFirst());
    }

    QString m_deviceId;
    QString m_characteristicUuid;
    QList<DeviceBytes> m_unheard;
    bool m_finished = false;
};

/// Streams are shared between the link and whoever listens; the object goes
/// when the last holder lets go.
using NotificationStreamPtr = std::shared_ptr<NotificationStream>;

/// What the link publishes to screens: boards found by the scan (a
/// broadcast: only listeners present at emission get a value), errors of the
/// scan, and the adapter and scanning states.
class BluetoothEvents : public QObject {
    Q_OBJECT
public:
    [[nodiscard]] bool isAvailable() const { return m_available; }
    [[nodiscard]] bool isScanning() const { return m_scanning; }

    void setAvailable(bool available)
    {
        if (std::exchange(m_available, available) != available)
            Q_EMIT availabilityChanged(available);
    }
    void setScanning(bool scanning)
    {
        if (std::exchange(m_scanning, scanning) != scanning)
            Q_EMIT scanningChanged(scanning);
    }

Q_SIGNALS:
    void scanResult(const CustomBluetoothDevice &device);
    /// A board was found whose model is not stored on this computer (the
    /// board models are not synchronised yet): it is not listed.
    void unknownModelSkipped(const QString &deviceId);
    void scanError(const FailurePtr &failure);
    void availabilityChanged(bool available);
    void scanningChanged(bool scanning);

private:
    bool m_available = false;
    bool m_scanning = false;
};

/// The radio work behind BluetoothService. Operations take the UUID texts
/// of the service and the characteristic.
class BluetoothStrategy {
public:
    virtual ~BluetoothStrategy() = default;

    virtual QCoro::Task<void> initialize() = 0;
    /// True while the adapter last reported "on"; false before any report.
    [[nodiscard]] virtual bool isAvailable() const = 0;
    virtual BluetoothEvents &scanStream() = 0;

    virtual QCoro::Task<void> startScan(std::chrono::milliseconds duration) = 0;
    virtual QCoro::Task<void> stopScan() = 0;
    virtual QCoro::Task<void> connect(const QString &deviceId, std::chrono::milliseconds timeout) = 0;
    virtual QCoro::Task<void> discoverServices(const QString &deviceId) = 0;
    virtual QCoro::Task<void> disconnect(const QString &deviceId) = 0;
    virtual QCoro::Task<DeviceBytes> read(const QString &deviceId, const QString &serviceUuid,
                                          const QString &characteristicUuid) = 0;
    virtual QCoro::Task<void> write(const QString &deviceId, const QString &serviceUuid,
                                    const QString &characteristicUuid, const DeviceBytes &bytes) = 0;
    virtual QCoro::Task<NotificationStreamPtr> subscribeToNotifications(const QString &deviceId,
                                                                        const QString &serviceUuid,
                                                                        const QString &characteristicUuid) = 0;
    virtual QCoro::Task<void> unsubscribeFromNotifications(const QString &deviceId, const QString &serviceUuid,
                                                           const QString &characteristicUuid) = 0;
    /// The connection is cut when that device disconnects.
    virtual void cancelSubscriptionWhenDisconnected(const QString &deviceId, QMetaObject::Connection subscription) = 0;
};
