// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: LicenseRef-proprietary

#pragma once

#include "platform/bluetooth/ble_central.h"

#include <functional>
#include <memory>

/// The platform's Bluetooth LE central, made only when first needed: opening
/// it asks the Bluetooth stack (over the system bus) for its adapters, which
/// the first screen does not need. It is made when the main window has shown
/// its first frame (so that the adapter's state is known soon after start),
/// or earlier by the first call that needs it. Until then there is no report
/// of the adapter (`unknown`), no scan and no connection.
class DeferredBleCentral : public BleCentral {
    Q_OBJECT
public:
    using Factory = std::function<std::shared_ptr<BleCentral>()>;
    explicit DeferredBleCentral(Factory factory, QObject *parent = nullptr);
    ~DeferredBleCentral() override;

    /// Whether the platform's central has been made.
    [[nodiscard]] bool isOpen() const { return m_central != nullptr; }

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
    QCoro::Task<QByteArray> read(const QString &deviceId, const QUuid &service,
                                 const QUuid &characteristic) override;
    QCoro::Task<void> writeWithResponse(const QString &deviceId, const QUuid &service,
                                        const QUuid &characteristic, const QByteArray &value) override;
    QCoro::Task<void> setNotify(const QString &deviceId, const QUuid &service,
                                const QUuid &characteristic, bool enabled) override;

    /// Makes the platform's central now (once) and gives it.
    BleCentral &open();

private:
    Factory m_factory;
    std::shared_ptr<BleCentral> m_central;
    bool m_verbose = false;
};
