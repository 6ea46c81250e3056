// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/bluetooth/qt/qt_ble_central.h"

#include "platform/bluetooth/qt/bluez_backend.h"

#include "core/utils/deferred.h"
#include "core/utils/logging.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QLoggingCategory>
#include <QLowEnergyController>
#include <QLowEnergyDescriptor>
#include <QLowEnergyService>
#include <QMetaEnum>

#include <algorithm>
#include <type_traits>

namespace {

template <typename E>
QString enumKey(E value)
{
    return QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(int(value)));
}

/// Codes follow the GATT status numbers the retry policy knows, so a lost
/// link or a generic stack failure reads as transient and an authorisation
/// problem does not.
int codeOf(QLowEnergyController::Error error)
{
    switch (error) {
    case QLowEnergyController::ConnectionError: return BleClientError::codeConnectionFailed;
    case QLowEnergyController::RemoteHostClosedError: return BleClientError::codeRemoteClosed;
    case QLowEnergyController::UnknownRemoteDeviceError: return BleClientError::codeUnknownDevice;
    case QLowEnergyController::InvalidBluetoothAdapterError: return BleClientError::codeAdapterOff;
    case QLowEnergyController::AuthorizationError: return 5;
    case QLowEnergyController::MissingPermissionsError: return BleClientError::codeNotSupported;
    default: return BleClientError::codeGattError;
    }
}

BleClientError controllerError(const QString &function, QLowEnergyController::Error error)
{
    return BleClientError(function, QtBleCentral::platformName(), codeOf(error), enumKey(error));
}

BleClientError serviceError(const QString &function, QLowEnergyService::ServiceError error)
{
    return BleClientError(function, QtBleCentral::platformName(), BleClientError::codeGattError, enumKey(error));
}

/// A throw-away receiver: connections made with it end when the wait ends.
struct WaitScope {
    QObject *context = new QObject;
    ~WaitScope() { context->deleteLater(); }
};

/// A request waiting in `scope` for `service` fails with the service's error.
template <typename T>
void rejectOnServiceError(QLowEnergyService *service, const WaitScope &scope, Deferred<T> done, const QString &function)
{
    QObject::connect(service, &QLowEnergyService::errorOccurred, scope.context,
                     [done, function](QLowEnergyService::ServiceError e) mutable {
                         done.rejectWith(serviceError(function, e));
                     });
}

/// The characteristic `uuid` of `service`; a client error when it has none.
QLowEnergyCharacteristic requireCharacteristic(const QLowEnergyService &service, const QString &function,
                                               const QUuid &uuid)
{
    const QLowEnergyCharacteristic c = service.characteristic(uuid);
    if (!c.isValid())
        throw BleClientError(function, QtBleCentral::platformName(), BleClientError::codeNotSupported,
                             QStringLiteral("characteristic not present"));
    return c;
}

/// A read or a write of `characteristic` on `service`: `send` asks for it,
/// and the service's `answered` signal for that characteristic ends it (with
/// the value, for a read).
template <typename T, typename Send>
QCoro::Task<T> characteristicRequest(QtBleCentral &central, QLowEnergyService *service, QString function,
                                     QString deviceId, QBluetoothUuid characteristic,
                                     void (QLowEnergyService::*answered)(const QLowEnergyCharacteristic &,
                                                                         const QByteArray &),
                                     std::chrono::milliseconds timeout, Send send)
{
    const QLowEnergyCharacteristic c = requireCharacteristic(*service, function, characteristic);
    Deferred<T> done;
    WaitScope scope;
    QObject::connect(service, answered, scope.context,
                     [done, characteristic](const QLowEnergyCharacteristic &ch, const QByteArray &value) mutable {
                         if (ch.uuid() != characteristic)
                             return;
                         if constexpr (std::is_void_v<T>)
                             done.resolve();
                         else
                             done.resolve(value);
                     });
    rejectOnServiceError(service, scope, done, function);
    send(c);
    auto answer = QtBleCentral::awaitAnswer(central, done, function, deviceId, timeout);
    co_return co_await std::move(answer);
}

/// A discovery step waiting in `scope` fails when the link drops meanwhile.
void rejectOnDisconnect(QLowEnergyController *controller, const WaitScope &scope, Deferred<void> done,
                        const QString &function)
{
    QObject::connect(controller, &QLowEnergyController::disconnected, scope.context, [done, function]() mutable {
        done.rejectWith(BleClientError(function, QtBleCentral::platformName(), BleClientError::codeConnectionFailed,
                                       QStringLiteral("device is disconnected")));
    });
}

} // namespace

QtBleCentral::QtBleCentral(QObject *parent)
    : QtBleCentral(Timeouts{}, parent)
{
}

QtBleCentral::QtBleCentral(Timeouts timeouts, QObject *parent)
    : BleCentral(parent)
    , m_timeouts(timeouts)
    , m_readsEcho(readsEchoAsChanges())
    , m_local(std::make_unique<QBluetoothLocalDevice>())
    , m_agent(new QBluetoothDeviceDiscoveryAgent(this))
{
#if defined(Q_OS_LINUX)
    // Before the first connection, when Qt picks its BlueZ backend.
    BluezBackend::ensureChosen();
#endif
    auto stateOf = [this](QBluetoothLocalDevice::HostMode mode) {
        if (!m_local->isValid())
            return BleAdapterState::off;
        return mode == QBluetoothLocalDevice::HostPoweredOff ? BleAdapterState::off : BleAdapterState::on;
    };
    m_adapter = stateOf(m_local->isValid() ? m_local->hostMode() : QBluetoothLocalDevice::HostPoweredOff);
    QObject::connect(m_local.get(), &QBluetoothLocalDevice::hostModeStateChanged, this,
                     [this, stateOf](QBluetoothLocalDevice::HostMode mode) {
                         const BleAdapterState state = stateOf(mode);
                         if (state == m_adapter)
                             return;
                         m_adapter = state;
                         Q_EMIT adapterStateChanged(state);
                     });

    auto setScanning = [this](bool scanning) {
        if (scanning == m_scanning)
            return;
        m_scanning = scanning;
        Q_EMIT scanningChanged(scanning);
    };
    // Devices the stack knows already are reported inside start(), before
    // the caller can listen: those are published once start() has returned.
    QObject::connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, [this](const QBluetoothDeviceInfo &) {
        if (!m_startingScan)
            publishScanResults();
    });
    QObject::connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                     [this](const QBluetoothDeviceInfo &, QBluetoothDeviceInfo::Fields) {
                         if (!m_startingScan)
                             publishScanResults();
                     });
    QObject::connect(m_agent, &QBluetoothDeviceDiscoveryAgent::finished, this, [setScanning] { setScanning(false); });
    QObject::connect(m_agent, &QBluetoothDeviceDiscoveryAgent::canceled, this, [setScanning] { setScanning(false); });
    QObject::connect(m_agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
                     [this, setScanning](QBluetoothDeviceDiscoveryAgent::Error error) {
                         setScanning(false);
                         Q_EMIT scanFailed(BleClientError(QStringLiteral("startScan"), platformName(),
                                                          BleClientError::codeGattError, enumKey(error)));
                     });
}

QtBleCentral::~QtBleCentral()
{
    const auto ids = m_links.keys();
    for (const QString &id : ids)
        dropLink(id, false);
    // Every link has been asked to close. A controller deleted before the
    // system has answered that would be deleted connected (which Qt says on
    // the log, and asks for the disconnection once more): the controllers
    // still closing outlive this object and go once closed or when their
    // time is up (dropLink). When the program ends, no event loop brings the
    // answer: the request has gone out, and the process's end frees them.
    for (const QList<QPointer<QLowEnergyController>> &closing : std::as_const(m_closing)) {
        for (const QPointer<QLowEnergyController> &controller : closing) {
            if (controller && controller->state() != QLowEnergyController::UnconnectedState)
                controller->setParent(nullptr);
        }
    }
}

QString QtBleCentral::platformName()
{
#if defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_WIN)
    return QStringLiteral("windows");
#else
    return QStringLiteral("linux");
#endif
}

bool QtBleCentral::readsEchoAsChanges()
{
#if defined(Q_OS_LINUX)
    // Qt's other backend reads the kernel's ATT socket: only notifications change a value there.
    return BluezBackend::usesDBus();
#else
    return false;
#endif
}

BleAdapterState QtBleCentral::adapterState() const
{
    return m_adapter;
}

bool QtBleCentral::isScanning() const
{
    return m_scanning;
}

void QtBleCentral::setVerboseLogging()
{
    // Developer builds only: release builds keep every debug category silent
    // (and the rules set here would replace the application's own).
#ifndef QT_NO_DEBUG
    QLoggingCategory::setFilterRules(QStringLiteral("qt.bluetooth*.debug=true"));
#endif
}

void QtBleCentral::requireAdapter(const QString &function) const
{
    if (m_adapter != BleAdapterState::on)
        throw BleClientError(function, platformName(), BleClientError::codeAdapterOff,
                             QStringLiteral("Bluetooth adapter is not available"));
}

void QtBleCentral::publishScanResults()
{
    QList<BleScanResult> results;
    const auto devices = m_agent->discoveredDevices();
    for (const QBluetoothDeviceInfo &info : devices) {
        if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
            continue;
        // Linux and Windows name a device by its address, macOS by a UUID.
        const QString id = info.address().isNull() ? info.deviceUuid().toString(QUuid::WithoutBraces)
                                                   : info.address().toString();
        m_known.insert(id, info);
        // Qt reports one name: the advertised one when the device sent it.
        results.append({id, info.name(), info.name(), int(info.rssi())});
    }
    Q_EMIT scanResultsChanged(results);
}

QCoro::Task<void> QtBleCentral::startScan(std::chrono::milliseconds duration)
{
    const QString fn = QStringLiteral("startScan");
    requireAdapter(fn);
    if (m_agent->isActive())
        m_agent->stop();
    m_agent->setLowEnergyDiscoveryTimeout(int(duration.count()));
    m_startingScan = true;
    m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    m_startingScan = false;
    if (m_agent->isActive() && !m_agent->discoveredDevices().isEmpty()) {
        QTimer::singleShot(0, this, [this, agent = QPointer<QBluetoothDeviceDiscoveryAgent>(m_agent)] {
            if (agent && agent->isActive())
                publishScanResults();
        });
    }
    if (m_agent->error() != QBluetoothDeviceDiscoveryAgent::NoError)
        throw BleClientError(fn, platformName(), BleClientError::codeGattError, m_agent->errorString());
    if (!m_scanning && m_agent->isActive()) {
        m_scanning = true;
        Q_EMIT scanningChanged(true);
    }
    co_return;
}

QCoro::Task<void> QtBleCentral::stopScan()
{
    if (m_agent->isActive())
        m_agent->stop();
    co_return;
}

QBluetoothDeviceInfo QtBleCentral::deviceInfoFor(const QString &deviceId) const
{
    auto it = m_known.find(deviceId);
    if (it != m_known.end())
        return *it;
    // Without a prior scan only an address works (not on macOS).
    QBluetoothDeviceInfo info(QBluetoothAddress(deviceId), QString(), 0);
    info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    return info;
}

bool QtBleCentral::isConnected(const QString &deviceId) const
{
    auto it = m_links.find(deviceId);
    return it != m_links.end() && it->controller &&
           it->controller->state() != QLowEnergyController::UnconnectedState &&
           it->controller->state() != QLowEnergyController::ConnectingState;
}

void QtBleCentral::dropLink(const QString &deviceId, bool notify)
{
    auto it = m_links.find(deviceId);
    if (it == m_links.end())
        return;
    Link link = *it;
    m_links.erase(it);
    for (const auto &service : link.services)
        if (service)
            service->deleteLater();
    if (QLowEnergyController *controller = link.controller) {
        controller->disconnect(this);
        controller->disconnectFromDevice();
        if (controller->state() == QLowEnergyController::UnconnectedState) {
            controller->deleteLater();
        } else {
            // Destroyed before the system answers its disconnection, Qt's
            // controller asks for it again: a request that would cancel a
            // connection to the device made meanwhile. It goes once closed,
            // or when the disconnection's time is up.
            auto &closing = m_closing[deviceId];
            closing.removeAll(nullptr);
            closing.append(controller);
            QObject::connect(controller, &QLowEnergyController::stateChanged, controller,
                             [controller](QLowEnergyController::ControllerState state) {
                                 if (state == QLowEnergyController::UnconnectedState)
                                     controller->deleteLater();
                             });
            QTimer::singleShot(m_timeouts.disconnect, controller, [controller] { controller->deleteLater(); });
        }
    }
    if (notify) {
        // Changes held back for reads that now never end: none was a read's
        // echo (the stack tells it just before the answer, which never came).
        for (auto reads = link.reads.cbegin(); reads != link.reads.cend(); ++reads)
            if (link.notifying.contains(reads.key()))
                for (const QByteArray &value : reads->held)
                    Q_EMIT notificationReceived(deviceId, reads.key().first, reads.key().second, value);
        Q_EMIT deviceDisconnected(deviceId);
    }
}

QCoro::Task<void> QtBleCentral::untilClosed(const QString &deviceId)
{
    // dropLink() deletes each once it is closed or its time is up: its end
    // is the one thing to wait for.
    const QList<QPointer<QLowEnergyController>> closing = m_closing.take(deviceId);
    for (const QPointer<QLowEnergyController> &controller : closing) {
        if (!controller || controller->state() == QLowEnergyController::UnconnectedState)
            continue;
        Deferred<void> closed;
        WaitScope scope;
        QObject::connect(controller, &QObject::destroyed, scope.context, [closed]() mutable { closed.resolve(); });
        co_await closed;
    }
}

QCoro::Task<void> QtBleCentral::connectToDevice(const QString &deviceId, std::chrono::milliseconds timeout)
{
    const QString fn = QStringLiteral("connect");
    requireAdapter(fn);
    if (isConnected(deviceId))
        co_return;
    // A connection to the device that is still being made is joined, not
    // replaced: the system's Bluetooth service keeps one link per device, and
    // tearing the first attempt down would take the newer link with it.
    if (const auto pending = m_connecting.constFind(deviceId); pending != m_connecting.constEnd()) {
        const AsyncCompleter attempt = *pending;
        co_await attempt.future();
        co_return;
    }
    dropLink(deviceId, false);
    // A request made from here on joins this attempt.
    AsyncCompleter attempt;
    m_connecting.insert(deviceId, attempt);
    std::exception_ptr error;
    try {
        co_await attemptConnection(deviceId, timeout);
    } catch (...) {
        error = std::current_exception();
    }
    m_connecting.remove(deviceId);
    if (!error) {
        attempt.complete();
        co_return;
    }
    // The attempt is cancelled so that a late success leaves no link behind.
    // (While it ran, no other attempt could make a link for the device: they
    // joined this one.)
    dropLink(deviceId, false);
    attempt.completeError(error);
    std::rethrow_exception(error);
}

QCoro::Task<void> QtBleCentral::attemptConnection(const QString &deviceId, std::chrono::milliseconds timeout)
{
    const QString fn = QStringLiteral("connect");
    // The device's last link is closed first: the system keeps one per
    // device, and the last one's closing would cancel this connection.
    co_await untilClosed(deviceId);
    const QBluetoothDeviceInfo info = deviceInfoFor(deviceId);
    if (!info.isValid())
        throw BleClientError(fn, platformName(), BleClientError::codeUnknownDevice, QStringLiteral("device not found"));
    QLowEnergyController *controller = QLowEnergyController::createCentral(info, this);
    m_links.insert(deviceId, Link{controller, {}, {}, m_nextLinkId++, {}, {}});

    Deferred<void> done;
    WaitScope scope;
    QObject::connect(controller, &QLowEnergyController::connected, scope.context, [done]() mutable { done.resolve(); });
    QObject::connect(controller, &QLowEnergyController::errorOccurred, scope.context,
                     [done, fn](QLowEnergyController::Error e) mutable { done.rejectWith(controllerError(fn, e)); });
    done.timeoutAfter(timeout, scope.context,
                      QStringLiteral("connection attempt timeout after %1 ms").arg(timeout.count()).toStdString());
    // Once up, a loss of the link is announced to everyone listening.
    QObject::connect(controller, &QLowEnergyController::disconnected, this,
                     [this, deviceId] { dropLink(deviceId, true); });
    controller->connectToDevice();
    try {
        co_await done;
    } catch (const TimeoutError &e) {
        throw BleClientError(fn, platformName(), BleClientError::codeTimeout, QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> QtBleCentral::disconnectFromDevice(const QString &deviceId)
{
    auto it = m_links.find(deviceId);
    if (it == m_links.end() || !it->controller)
        co_return;
    QLowEnergyController *controller = it->controller;
    if (controller->state() == QLowEnergyController::UnconnectedState) {
        dropLink(deviceId, true);
        co_return;
    }
    Deferred<void> done;
    WaitScope scope;
    QObject::connect(controller, &QLowEnergyController::disconnected, scope.context, [done]() mutable { done.resolve(); });
    QObject::connect(controller, &QLowEnergyController::errorOccurred, scope.context,
                     [done](QLowEnergyController::Error e) mutable {
                         done.rejectWith(controllerError(QStringLiteral("disconnect"), e));
                     });
    done.timeoutAfter(m_timeouts.disconnect, scope.context, "disconnect timeout");
    controller->disconnectFromDevice();
    try {
        co_await done;
    } catch (const TimeoutError &) {
        // The link is released below in any case.
    }
    dropLink(deviceId, true);
}

QtBleCentral::Link &QtBleCentral::requireLink(const QString &function, const QString &deviceId)
{
    requireAdapter(function);
    auto it = m_links.find(deviceId);
    if (it == m_links.end() || !isConnected(deviceId))
        throw BleClientError(function, platformName(), BleClientError::codeConnectionFailed,
                             QStringLiteral("device is disconnected"));
    return *it;
}

QCoro::Task<QList<BleServiceInfo>> QtBleCentral::discoverServices(const QString &deviceId)
{
    const QString fn = QStringLiteral("discoverServices");
    Link &link = requireLink(fn, deviceId);
    QPointer<QLowEnergyController> controller = link.controller;
    // Qt discovers once per connection: asked again, its controller and
    // services stay silent, and the wait would end only on its time-out.
    // The table of a connection does not change, so it is answered at once.
    if (controller->state() == QLowEnergyController::DiscoveredState && !link.discovered.isEmpty() &&
        std::all_of(link.services.begin(), link.services.end(), [](const QPointer<QLowEnergyService> &service) {
            return service && service->state() == QLowEnergyService::RemoteServiceDiscovered;
        })) {
        const QList<BleServiceInfo> known = link.discovered; // a copy: g++ 12 moves what co_return names
        co_return known;
    }
    {
        Deferred<void> done;
        WaitScope scope;
        QObject::connect(controller, &QLowEnergyController::discoveryFinished, scope.context,
                         [done]() mutable { done.resolve(); });
        QObject::connect(controller, &QLowEnergyController::errorOccurred, scope.context,
                         [done, fn](QLowEnergyController::Error e) mutable { done.rejectWith(controllerError(fn, e)); });
        rejectOnDisconnect(controller, scope, done, fn);
        controller->discoverServices();
        auto discovered = awaitAnswer(*this, done, fn, deviceId, m_timeouts.discovery);
        co_await std::move(discovered);
    }

    QList<QPointer<QLowEnergyService>> services;
    QList<BleServiceInfo> infos;
    const auto uuids = controller ? controller->services() : QList<QBluetoothUuid>{};
    for (const QUuid &serviceUuid : uuids) {
        if (!controller)
            break;
        QLowEnergyService *service = controller->createServiceObject(serviceUuid, this);
        if (!service)
            continue;
        services.append(service);
        Deferred<void> done;
        WaitScope scope;
        QObject::connect(service, &QLowEnergyService::stateChanged, scope.context,
                         [done](QLowEnergyService::ServiceState s) mutable {
                             if (s == QLowEnergyService::RemoteServiceDiscovered)
                                 done.resolve();
                         });
        rejectOnServiceError(service, scope, done, fn);
        rejectOnDisconnect(controller, scope, done, fn);
        service->discoverDetails();
        auto detailed = awaitAnswer(*this, done, fn, deviceId, m_timeouts.discovery);
        co_await std::move(detailed);

        BleServiceInfo info{serviceUuid, {}};
        const auto characteristics = service->characteristics();
        for (const QLowEnergyCharacteristic &c : characteristics) {
            const auto p = c.properties();
            info.characteristics.append({c.uuid(), bool(p & QLowEnergyCharacteristic::Read),
                                         bool(p & (QLowEnergyCharacteristic::Write | QLowEnergyCharacteristic::WriteNoResponse)),
                                         bool(p & (QLowEnergyCharacteristic::Notify | QLowEnergyCharacteristic::Indicate))});
        }
        infos.append(info);
        QObject::connect(service, &QLowEnergyService::characteristicChanged, this,
                         [this, deviceId, service, serviceUuid](const QLowEnergyCharacteristic &c, const QByteArray &value) {
                             onValueChanged(deviceId, service, serviceUuid, c.uuid(), value);
                         });
    }
    auto it = m_links.find(deviceId);
    if (it == m_links.end())
        throw BleClientError(fn, platformName(), BleClientError::codeConnectionFailed, QStringLiteral("device is disconnected"));
    for (const auto &old : it->services)
        if (old)
            old->deleteLater();
    it->services = services;
    it->discovered = infos;
    co_return infos;
}

QList<BleServiceInfo> QtBleCentral::discoveredServices(const QString &deviceId) const
{
    auto it = m_links.find(deviceId);
    return it == m_links.end() ? QList<BleServiceInfo>{} : it->discovered;
}

QLowEnergyService *QtBleCentral::requireService(const QString &function, const QString &deviceId,
                                                const QUuid &serviceUuid)
{
    Link &link = requireLink(function, deviceId);
    for (const auto &service : link.services)
        if (service && QUuid(service->serviceUuid()) == serviceUuid)
            return service;
    throw BleClientError(function, platformName(), BleClientError::codeNotSupported, QStringLiteral("service not discovered"));
}

QCoro::Task<QByteArray> QtBleCentral::read(const QString &deviceId, const QUuid &serviceUuid,
                                           const QUuid &characteristic)
{
    const QString fn = QStringLiteral("readCharacteristic");
    QLowEnergyService *service = requireService(fn, deviceId, serviceUuid);
    const CharacteristicKey key{serviceUuid, characteristic};
    const quint64 linkId = m_links.value(deviceId).id;
    auto request = characteristicRequest<QByteArray>(
        *this, service, fn, deviceId, characteristic, &QLowEnergyService::characteristicRead, m_timeouts.request,
        [service](const QLowEnergyCharacteristic &c) { service->readCharacteristic(c); });
    if (!m_readsEcho)
        co_return co_await std::move(request);
    ++m_links[deviceId].reads[key].count;
    QByteArray value;
    try {
        value = co_await std::move(request);
    } catch (...) {
        readEnded(deviceId, linkId, key, std::nullopt);
        throw;
    }
    readEnded(deviceId, linkId, key, value);
    co_return value;
}

void QtBleCentral::onValueChanged(const QString &deviceId, const QLowEnergyService *service, const QUuid &serviceUuid,
                                  const QUuid &characteristic, const QByteArray &value)
{
    auto link = m_links.find(deviceId);
    // A service of an earlier link has nothing to say about this one.
    if (link == m_links.end() ||
        std::none_of(link->services.cbegin(), link->services.cend(),
                     [service](const QPointer<QLowEnergyService> &s) { return s.data() == service; }))
        return;
    const CharacteristicKey key{serviceUuid, characteristic};
    // Not listened to: the echo of a read (ours, or Qt's own while it
    // explores a service), never a notification.
    if (!link->notifying.contains(key))
        return;
    if (auto reads = link->reads.find(key); reads != link->reads.end() && reads->count > 0) {
        reads->held.append(value);
        return;
    }
    Q_EMIT notificationReceived(deviceId, serviceUuid, characteristic, value);
}

void QtBleCentral::readEnded(const QString &deviceId, quint64 linkId, const CharacteristicKey &key,
                             const std::optional<QByteArray> &answer)
{
    auto link = m_links.find(deviceId);
    if (link == m_links.end() || link->id != linkId)
        return; // dropLink() passed on what was held
    auto reads = link->reads.find(key);
    if (reads == link->reads.end())
        return;
    // The stack tells a read's value just before it answers: the first held
    // change with the answer's value is that echo. (A failed read has none.)
    if (answer) {
        const qsizetype echo = reads->held.indexOf(*answer);
        if (echo >= 0)
            reads->held.removeAt(echo);
    }
    if (--reads->count > 0)
        return; // held on for the next read of it
    const QList<QByteArray> held = reads->held;
    link->reads.erase(reads);
    releaseHeld(deviceId, key, held);
}

void QtBleCentral::releaseHeld(const QString &deviceId, const CharacteristicKey &key, const QList<QByteArray> &values)
{
    for (const QByteArray &value : values) {
        // A listener may switch the notifications off, or drop the link, meanwhile.
        auto link = m_links.constFind(deviceId);
        if (link == m_links.constEnd() || !link->notifying.contains(key))
            return;
        Q_EMIT notificationReceived(deviceId, key.first, key.second, value);
    }
}

QCoro::Task<void> QtBleCentral::writeWithResponse(const QString &deviceId, const QUuid &serviceUuid,
                                                  const QUuid &characteristic, const QByteArray &value)
{
    const QString fn = QStringLiteral("writeCharacteristic");
    QLowEnergyService *service = requireService(fn, deviceId, serviceUuid);
    auto request = characteristicRequest<void>(
        *this, service, fn, deviceId, characteristic, &QLowEnergyService::characteristicWritten, m_timeouts.request,
        [service, value](const QLowEnergyCharacteristic &c) {
            service->writeCharacteristic(c, value, QLowEnergyService::WriteWithResponse);
        });
    co_await std::move(request);
}

QCoro::Task<void> QtBleCentral::setNotify(const QString &deviceId, const QUuid &serviceUuid,
                                          const QUuid &characteristic, bool enabled)
{
    const QString fn = QStringLiteral("setNotifyValue");
    QLowEnergyService *service = requireService(fn, deviceId, serviceUuid);
    const QLowEnergyCharacteristic c = service->characteristic(characteristic);
    const QLowEnergyDescriptor cccd = c.isValid() ? c.clientCharacteristicConfiguration() : QLowEnergyDescriptor();
    if (!cccd.isValid())
        throw BleClientError(fn, platformName(), BleClientError::codeNotSupported, QStringLiteral("notifications not supported"));
    const CharacteristicKey key{serviceUuid, characteristic};
    const quint64 linkId = m_links.value(deviceId).id;
    // Listened to from the request on (a board may answer before the stack
    // confirms), and until the switch-off is confirmed.
    if (enabled)
        m_links[deviceId].notifying.insert(key);
    const auto stopListening = [this, deviceId, linkId, key] {
        auto link = m_links.find(deviceId);
        if (link != m_links.end() && link->id == linkId)
            link->notifying.remove(key);
    };
    Deferred<void> done;
    WaitScope scope;
    QObject::connect(service, &QLowEnergyService::descriptorWritten, scope.context,
                     [done, cccd](const QLowEnergyDescriptor &d, const QByteArray &) mutable {
                         if (d == cccd)
                             done.resolve();
                     });
    rejectOnServiceError(service, scope, done, fn);
    service->writeDescriptor(cccd, enabled ? QLowEnergyCharacteristic::CCCDEnableNotification
                                           : QLowEnergyCharacteristic::CCCDDisable);
    auto answer = awaitAnswer(*this, done, fn, deviceId, m_timeouts.request);
    try {
        co_await std::move(answer);
    } catch (...) {
        // A refused switch-on leaves nothing to listen to; after a refused
        // switch-off the characteristic may notify still, and is listened to.
        if (enabled)
            stopListening();
        throw;
    }
    if (!enabled)
        stopListening();
}
