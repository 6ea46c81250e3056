#pragma once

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
    explicit QtBleCentral(QObject *parent = nullptr);
    ~QtBleCentral() override;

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
    void publishScanResults();
    QBluetoothDeviceInfo deviceInfoFor(const QString &deviceId) const;

    std::unique_ptr<QBluetoothLocalDevice> m_local;
    QBluetoothDeviceDiscoveryAgent *m_agent = nullptr;
    BleAdapterState m_adapter = BleAdapterState::unknown;
    bool m_scanning = false;
    QHash<QString, QBluetoothDeviceInfo> m_known;
    QHash<QString, Link> m_links;
};
