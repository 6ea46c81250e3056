// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/bluetooth/deferred_ble_central.h"

#include "core/config/first_frame_gate.h"
#include "core/utils/async.h"

#include <QPointer>

namespace {

// Puts off making the real Bluetooth central until the start page has been shown or a radio step
// needs it, whichever comes first. Both ways lead through open(), which makes the central once and
// relays its signals, so listeners connect to this object only. State queries do not create it:
// they answer unknown, false or empty until it exists.
QCoro::Task<void> openAfterFirstFrame(QPointer<DeferredBleCentral> central)
{
    // Behind the splash, after the start page too: it needs no Bluetooth.
    co_await FirstFrameGate::startPageShown();
    // The wait can outlast the object; the QPointer is then null and no central is made.
    if (central)
        central->open();
}

} // namespace

DeferredBleCentral::DeferredBleCentral(Factory factory, QObject *parent)
    : BleCentral(parent)
    , m_factory(std::move(factory))
{
    fireAndForget(openAfterFirstFrame(this));
}

DeferredBleCentral::~DeferredBleCentral() = default;

BleCentral &DeferredBleCentral::open()
{
    // Later calls end here, so the relays are connected once and the first state report is not
    // repeated.
    if (m_central)
        return *m_central;
    m_central = m_factory();
    BleCentral *c = m_central.get();
    // Relays start only after the factory has returned: a state signal emitted while the central
    // was being made reaches nobody, hence the explicit report below.
    connect(c, &BleCentral::adapterStateChanged, this, &BleCentral::adapterStateChanged);
    connect(c, &BleCentral::scanningChanged, this, &BleCentral::scanningChanged);
    connect(c, &BleCentral::scanResultsChanged, this, &BleCentral::scanResultsChanged);
    connect(c, &BleCentral::scanFailed, this, &BleCentral::scanFailed);
    connect(c, &BleCentral::notificationReceived, this, &BleCentral::notificationReceived);
    connect(c, &BleCentral::deviceDisconnected, this, &BleCentral::deviceDisconnected);
    // Catches up on a request made before the central existed.
    if (m_verbose)
        c->setVerboseLogging();
    // The platform reports its state when it is made: pass that report on,
    // as the first one the link hears.
    if (c->adapterState() != BleAdapterState::unknown)
        Q_EMIT adapterStateChanged(c->adapterState());
    return *c;
}

BleAdapterState DeferredBleCentral::adapterState() const
{
    return m_central ? m_central->adapterState() : BleAdapterState::unknown;
}

bool DeferredBleCentral::isScanning() const
{
    return m_central && m_central->isScanning();
}

void DeferredBleCentral::setVerboseLogging()
{
    // Kept so that open() can apply it to a central made later.
    m_verbose = true;
    if (m_central)
        m_central->setVerboseLogging();
}

QCoro::Task<void> DeferredBleCentral::startScan(std::chrono::milliseconds duration)
{
    // Not a coroutine: open() runs during the call itself, and the central's own task is handed
    // back without a wrapper.
    return open().startScan(duration);
}

QCoro::Task<void> DeferredBleCentral::stopScan()
{
    // Even a stop makes the central if none exists yet.
    return open().stopScan();
}

QCoro::Task<void> DeferredBleCentral::connectToDevice(const QString &deviceId, std::chrono::milliseconds timeout)
{
    return open().connectToDevice(deviceId, timeout);
}

QCoro::Task<void> DeferredBleCentral::disconnectFromDevice(const QString &deviceId)
{
    return open().disconnectFromDevice(deviceId);
}

bool DeferredBleCentral::isConnected(const QString &deviceId) const
{
    return m_central && m_central->isConnected(deviceId);
}

QCoro::Task<QList<BleServiceInfo>> DeferredBleCentral::discoverServices(const QString &deviceId)
{
    return open().discoverServices(deviceId);
}

QList<BleServiceInfo> DeferredBleCentral::discoveredServices(const QString &deviceId) const
{
    // Without a central no discovery can have run through this object, so the list is empty.
    return m_central ? m_central->discoveredServices(deviceId) : QList<BleServiceInfo>{};
}

QCoro::Task<QByteArray> DeferredBleCentral::read(const QString &deviceId, const QUuid &service,
                                                 const QUuid &characteristic)
{
    return open().read(deviceId, service, characteristic);
}

QCoro::Task<void> DeferredBleCentral::writeWithResponse(const QString &deviceId, const QUuid &service,
                                                        const QUuid &characteristic, const QByteArray &value)
{
    return open().writeWithResponse(deviceId, service, characteristic, value);
}

QCoro::Task<void> DeferredBleCentral::setNotify(const QString &deviceId, const QUuid &service,
                                                const QUuid &characteristic, bool enabled)
{
    return open().setNotify(deviceId, service, characteristic, enabled);
}
