#pragma once

#include "core/utils/async_primitives.h"
#include "core/utils/deferred.h"
#include "platform/bluetooth/ble_central.h"

#include <QBluetoothDeviceInfo>
#include <QHash>
#include <QPointer>

#include <memory>

class QBluetoothDeviceDiscoveryAgent;
class QBluetoothLocalDevice;
class QLowEnergyController;
class QLowEnergyService;

/// The Bluetooth LE central on Qt Bluetooth: the local adapter, the
/// discovery agent and one QLowEnergyController per connected device.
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

    QCoro::Task<void> startScan(std::chrono::milliseconds duration) override;
    QCoro::Task<void> stopScan() override;
    QCoro::Task<void> connectToDevice(const QString &deviceId, std::chrono::milliseconds timeout) override;
    QCoro::Task<void> disconnectFromDevice(const QString &deviceId) override;
    bool isConnected(const QString &deviceId) const override;
    QCoro::Task<QList<BleServiceInfo>> discoverServices(const QString &deviceId) override;
    QList<BleServiceInfo> discoveredServices(const QString &deviceId) const override;
    QCoro::Task<QByteArray> read(const QString &deviceId, const QBluetoothUuid &service,
                                 const QBluetoothUuid &characteristic) override;
    QCoro::Task<void> writeWithResponse(const QString &deviceId, const QBluetoothUuid &service,
                                        const QBluetoothUuid &characteristic, const QByteArray &value) override;
    QCoro::Task<void> setNotify(const QString &deviceId, const QBluetoothUuid &service,
                                const QBluetoothUuid &characteristic, bool enabled) override;

    /// The name this platform goes by in client errors.
    static QString platformName();

    /// Awaits `answer`, the platform's answer to a request of `function` on
    /// `deviceId`. Fails it with a client error when `central` reports the
    /// loss of the device's link, and when no answer came within `timeout`
    /// (the description then holds "timeout": a transient condition).
    template <typename T>
    static QCoro::Task<T> awaitAnswer(BleCentral &central, Deferred<T> answer, QString function, QString deviceId,
                                      std::chrono::milliseconds timeout);

private:
    struct Link {
        QPointer<QLowEnergyController> controller;
        QList<QPointer<QLowEnergyService>> services;
        QList<BleServiceInfo> discovered;
    };

    void requireAdapter(const QString &function) const;
    Link &requireLink(const QString &function, const QString &deviceId);
    QLowEnergyService *requireService(const QString &function, const QString &deviceId, const QBluetoothUuid &service);
    void dropLink(const QString &deviceId, bool notify);
    QCoro::Task<void> attemptConnection(const QString &deviceId, std::chrono::milliseconds timeout);
    QCoro::Task<void> untilClosed(const QString &deviceId);
    void publishScanResults();
    QBluetoothDeviceInfo deviceInfoFor(const QString &deviceId) const;

    Timeouts m_timeouts;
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
