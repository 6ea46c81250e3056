// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/bluetooth_service/ble_bluetooth_strategy.h"

#include "core/config/app_crashlytics.h"
#include "core/utils/async.h"
#include "core/utils/data_chunking.h"
#include "core/utils/logging.h"
#include "models/bluetooth/bluetooth_failures.h"
#include "models/bluetooth/bluetooth_profile.h"

// Drives BLE boards through a shared BleCentral, both for links the application opens and for
// scans that look into the boards they find. initialize() wires the central's signals to the
// handlers here, so it has to run before events, notifications or lost links are noticed. During a
// scan each result list goes to processResults(), which visits matching boards: connect, read,
// look up the model, close, report through m_events. The application and a visit may want the same
// link: m_claimed marks the application's boards, and m_visitClosing makes connect() wait for a
// visit's disconnect. A coroutine may resume after the strategy is gone; a weak pointer to
// m_lifetime tells it so.
BleBluetoothStrategy::BleBluetoothStrategy(std::shared_ptr<BleCentral> central, BoardModelLookup modelLookup)
    : m_central(std::move(central))
    , m_modelLookup(std::move(modelLookup))
{
}

BleBluetoothStrategy::~BleBluetoothStrategy()
{
    // Finishing the streams tells listeners that still hold one that no more values will come; the
    // list itself does not own them.
    endScanSubscription();
    for (auto &s : m_subscriptions)
        if (s.stream)
            s.stream->finish();
}

// Connects the handlers before it reads the central's present state, so a change between the two
// steps is not missed. With m_context as context object the connections end when that object is
// destroyed.
QCoro::Task<void> BleBluetoothStrategy::initialize()
{
    m_central->setVerboseLogging();
    QObject::connect(m_central.get(), &BleCentral::adapterStateChanged, &m_context,
                     [this](BleAdapterState state) { m_events.setAvailable(state == BleAdapterState::on); });
    QObject::connect(m_central.get(), &BleCentral::scanningChanged, &m_context, [this](bool scanning) {
        m_events.setScanning(scanning);
        // The results subscription ends with the scan.
        if (!scanning)
            endScanSubscription();
    });
    QObject::connect(m_central.get(), &BleCentral::notificationReceived, &m_context,
                     [this](const QString &id, const QUuid &s, const QUuid &c, const QByteArray &v) {
                         onNotification(id, s, c, v);
                     });
    QObject::connect(m_central.get(), &BleCentral::deviceDisconnected, &m_context,
                     [this](const QString &id) { onDeviceDisconnected(id); });
    QObject::connect(m_central.get(), &BleCentral::scanFailed, &m_context, [this](const BleClientError &error) {
        Q_EMIT m_events.scanError(std::make_shared<BluetoothOperationFailure>(error.text()));
    });
    // The platform reports its current state at once; "unknown" is no report.
    if (m_central->adapterState() != BleAdapterState::unknown)
        m_events.setAvailable(m_central->adapterState() == BleAdapterState::on);
    m_events.setScanning(m_central->isScanning());
    // Nothing is awaited here; this statement is what makes the function a coroutine.
    co_return;
}

void BleBluetoothStrategy::requireAdapter() const
{
    if (!isAvailable())
        throw BluetoothNotAvailableFailure();
}

// Turns the textual UUIDs into a checked pair, or throws. It relies on an earlier
// discoverServices(): without discovered services even a connected device ends in "Characteristic
// not found".
BleBluetoothStrategy::Target BleBluetoothStrategy::find(const QString &deviceId, const QString &serviceUuid,
                                                        const QString &characteristicUuid) const
{
    // Without a link there is no discovery either: say why, rather than that
    // the characteristic is missing (a retry after a lost link gets here).
    if (!m_central->isConnected(deviceId))
        throw BluetoothOperationFailure(m_lost.contains(deviceId)
                                            ? QStringLiteral("The connection to device %1 was lost").arg(deviceId)
                                            : QStringLiteral("Device %1 is not connected").arg(deviceId));
    // Compared as QUuid values, so the letter case of the texts does not matter.
    const QUuid service(serviceUuid);
    const QUuid characteristic(characteristicUuid);
    const auto services = m_central->discoveredServices(deviceId);
    for (const BleServiceInfo &s : services) {
        if (s.uuid != service)
            continue;
        for (const BleCharacteristicInfo &c : s.characteristics)
            if (c.uuid == characteristic)
                return {service, characteristic};
    }
    throw BluetoothOperationFailure(QStringLiteral("Characteristic not found"));
}

QCoro::Task<void> BleBluetoothStrategy::connect(const QString &deviceId, std::chrono::milliseconds timeout)
{
    requireAdapter();
    std::weak_ptr<int> alive = m_lifetime;
    // Claimed before the first wait, so that a scan visit ending while this connect is under way
    // sees the claim in closeVisit() and leaves the link up.
    m_claimed.insert(deviceId);
    try {
        // A scan visit closing this device's link finishes first: connecting
        // meanwhile would take over the link that is going down.
        if (auto closing = m_visitClosing.find(deviceId); closing != m_visitClosing.end()) {
            // The entry exists only while a visit's disconnect runs. closeVisit() takes the list
            // out and resolves each waiter, which lets this coroutine go on.
            Deferred<void> closed;
            closing->append(closed);
            co_await closed;
        }
        co_await m_central->connectToDevice(deviceId, timeout);
    } catch (...) {
        // A failed attempt gives the claim back, except when an earlier connect() still holds the
        // device: dropping it then would let the next scan visit close a link in use.
        if (!alive.expired() && !m_held.contains(deviceId))
            m_claimed.remove(deviceId);
        throw;
    }
    if (alive.expired())
        co_return;
    // Only a completed connect moves the device from lost to held; onDeviceDisconnected() relies
    // on m_held to tell a lost link from one that was never the application's.
    m_lost.remove(deviceId);
    m_held.insert(deviceId);
}

QCoro::Task<void> BleBluetoothStrategy::discoverServices(const QString &deviceId)
{
    co_await m_central->discoverServices(deviceId);
}

QCoro::Task<void> BleBluetoothStrategy::disconnect(const QString &deviceId)
{
    // Removed before the link goes down: onDeviceDisconnected() then finds the device no longer
    // held and does not count a wanted disconnect as a lost connection.
    m_held.remove(deviceId);
    m_lost.remove(deviceId);
    m_claimed.remove(deviceId);
    co_await m_central->disconnectFromDevice(deviceId);
}

QCoro::Task<DeviceBytes> BleBluetoothStrategy::read(const QString &deviceId, const QString &serviceUuid,
                                                    const QString &characteristicUuid)
{
    requireAdapter();
    const Target t = find(deviceId, serviceUuid, characteristicUuid);
    const QByteArray value = co_await m_central->read(deviceId, t.service, t.characteristic);
    co_return HexUtils::fromByteArray(value);
}

QCoro::Task<void> BleBluetoothStrategy::write(const QString &deviceId, const QString &serviceUuid,
                                              const QString &characteristicUuid, const DeviceBytes &bytes)
{
    requireAdapter();
    const Target t = find(deviceId, serviceUuid, characteristicUuid);
    // Converted before the first piece: a value outside 0-255 never goes out
    // truncated, and nothing goes out half.
    QList<QByteArray> pieces;
    for (const DeviceBytes &piece : DataChunking::chunked(bytes, maxWriteSize))
        pieces.append(HexUtils::toByteArray(piece));
    // Each piece is awaited before the next goes out, which keeps their order. A failing write
    // leaves by its exception: earlier pieces have been sent, later ones are not.
    for (const QByteArray &piece : pieces)
        co_await m_central->writeWithResponse(deviceId, t.service, t.characteristic, piece);
}

QCoro::Task<NotificationStreamPtr> BleBluetoothStrategy::subscribeToNotifications(const QString &deviceId,
                                                                                  const QString &serviceUuid,
                                                                                  const QString &characteristicUuid)
{
    const Target t = find(deviceId, serviceUuid, characteristicUuid);
    // The stream exists before the switch so no early value is lost.
    NotificationStreamPtr stream(new NotificationStream(deviceId, characteristicUuid),
                                 [](NotificationStream *s) { s->deleteLater(); });
    // The list keeps a plain pointer, while the caller owns the stream through the returned shared
    // pointer. Its deleter uses deleteLater(), so the last reference may be dropped inside one of
    // the stream's own signals.
    m_subscriptions.append({deviceId, t.service, t.characteristic, stream.get()});
    std::weak_ptr<int> alive = m_lifetime;
    try {
        // Awaited: a refused switch shows here rather than as a missing answer later.
        co_await m_central->setNotify(deviceId, t.service, t.characteristic, true);
    } catch (...) {
        // The finished entry stays in m_subscriptions until the next unsubscribe or disconnect
        // sweeps the list.
        stream->finish();
        throw;
    }
    // The caller then receives a stream that has ended, instead of waiting on one nobody feeds.
    if (alive.expired())
        stream->finish();
    co_return stream;
}

// Switches the notifications off first, and only then finishes the streams; if the switch fails,
// the exception leaves them open. Every stream on this characteristic is finished, not just that
// of one subscriber.
QCoro::Task<void> BleBluetoothStrategy::unsubscribeFromNotifications(const QString &deviceId, const QString &serviceUuid,
                                                                     const QString &characteristicUuid)
{
    const Target t = find(deviceId, serviceUuid, characteristicUuid);
    std::weak_ptr<int> alive = m_lifetime;
    co_await m_central->setNotify(deviceId, t.service, t.characteristic, false);
    if (alive.expired())
        co_return;
    // Works on a copy, because finish() may run listeners that change m_subscriptions.
    const auto subscriptions = m_subscriptions;
    for (const Subscription &s : subscriptions)
        if (s.stream && s.deviceId == deviceId && s.service == t.service && s.characteristic == t.characteristic)
            s.stream->finish();
    m_subscriptions.removeIf([](const Subscription &s) { return !s.stream || s.stream->isFinished(); });
}

void BleBluetoothStrategy::cancelSubscriptionWhenDisconnected(const QString &deviceId,
                                                              QMetaObject::Connection subscription)
{
    // One device can have several connections here; onDeviceDisconnected() fetches them together
    // with values() and cuts them.
    m_cancelOnDisconnect.insert(deviceId, subscription);
}

void BleBluetoothStrategy::onNotification(const QString &deviceId, const QUuid &service, const QUuid &characteristic,
                                          const QByteArray &value)
{
    const DeviceBytes bytes = HexUtils::fromByteArray(value);
    const auto subscriptions = m_subscriptions; // a listener may subscribe or unsubscribe meanwhile
    for (const Subscription &s : subscriptions)
        if (s.stream && s.deviceId == deviceId && static_cast<const QUuid &>(s.service) == service
            && static_cast<const QUuid &>(s.characteristic) == characteristic)
            s.stream->deliver(bytes);
}

void BleBluetoothStrategy::onDeviceDisconnected(const QString &deviceId)
{
    // Only a link the application held counts as lost; the end of a scan visit's link leaves no
    // mark. find() uses the mark to word its error.
    if (m_held.remove(deviceId))
        m_lost.insert(deviceId);
    // Cut before the streams finish below, so the slots on these connections are not run by
    // finish().
    const auto connections = m_cancelOnDisconnect.values(deviceId);
    m_cancelOnDisconnect.remove(deviceId);
    for (const auto &c : connections)
        QObject::disconnect(c);
    const auto subscriptions = m_subscriptions;
    for (const Subscription &s : subscriptions)
        if (s.stream && s.deviceId == deviceId)
            s.stream->finish();
    m_subscriptions.removeIf([](const Subscription &s) { return !s.stream || s.stream->isFinished(); });
}

// ------------------------------------------------------------------------------------------------
// Scan pipeline

void BleBluetoothStrategy::endScanSubscription()
{
    if (m_scanSubscription)
        QObject::disconnect(m_scanSubscription);
    // Clearing the handle makes repeated calls harmless; start, stop, the end of a scan and the
    // destructor all come through here.
    m_scanSubscription = {};
}

QCoro::Task<void> BleBluetoothStrategy::startScan(std::chrono::milliseconds duration)
{
    requireAdapter();
    m_processed.clear();
    endScanSubscription();
    // The number tells this start from later starts and stops. Say it becomes 5, and
    // m_latestScanStart too. A stopScan() during the wait makes the generation 6 but leaves the
    // latest start at 5, so the scan just begun is stopped below. A second startScan() instead
    // sets both to 6: this call then returns and leaves the newer scan alone.
    const quint64 generation = ++m_scanGeneration;
    m_latestScanStart = generation;
    std::weak_ptr<int> alive = m_lifetime;
    // The central stops a running scan before it starts the new one.
    co_await m_central->startScan(duration);
    if (alive.expired())
        co_return;
    if (generation != m_scanGeneration) {
        // Stopped while it was starting (and no newer scan began meanwhile):
        // the scan the central just began is nobody's any more.
        if (m_latestScanStart == generation && m_central->isScanning())
            co_await m_central->stopScan();
        co_return;
    }
    // Connected only after the start has completed: when an older scan is stopped on the way, a
    // report of scanning false would make the handler in initialize() cut a subscription made
    // earlier.
    m_scanSubscription = QObject::connect(m_central.get(), &BleCentral::scanResultsChanged, &m_context,
                                          [this, generation](const QList<BleScanResult> &results) {
                                              // Each list runs as its own coroutine, so a new list
                                              // can be worked on while a visit from an older one
                                              // is still waiting.
                                              fireAndForget(processResults(results, generation));
                                          });
}

QCoro::Task<void> BleBluetoothStrategy::stopScan()
{
    // Result lists that came before the stop visit no further boards, also
    // when the scan already ended by itself.
    ++m_scanGeneration;
    endScanSubscription();
    if (!m_events.isScanning())
        co_return;
    co_await m_central->stopScan();
}

// Takes the list by value, since the coroutine goes on after the signal that delivered it has
// returned. Lists may overlap: with A and B in the first and A, B and C in the second, the second
// skips A while the first visits it and takes B; the first later finds B already taken.
QCoro::Task<void> BleBluetoothStrategy::processResults(QList<BleScanResult> results, quint64 generation)
{
    std::weak_ptr<int> alive = m_lifetime;
    for (const BleScanResult &result : results) {
        // A visit that has not started when the scan is stopped (or a new one
        // started) does not start any more; a running one ends as it goes.
        if (alive.expired() || generation != m_scanGeneration)
            co_return;
        if (result.advertisedName != deviceFamilyName())
            continue;
        const bool seen = std::any_of(m_processed.begin(), m_processed.end(),
                                      [&](const BleScanResult &r) { return r.deviceId == result.deviceId; });
        if (seen)
            continue;
        // Taken before any radio traffic: a device is visited once per scan
        // whatever happens next, also when a later result list overlaps.
        m_processed.append(result);
        std::optional<CustomBluetoothDevice> device = co_await visit(result);
        if (alive.expired())
            co_return;
        // The generation is not checked again here, so a board whose visit was running at the stop
        // is still reported.
        if (device)
            Q_EMIT m_events.scanResult(*device);
    }
}

// Holds its own reference to the central, which keeps it alive until the disconnect ends. Standard
// exceptions are logged and swallowed, so closeVisit() still gets to release its waiters.
QCoro::Task<void> BleBluetoothStrategy::quietDisconnect(std::shared_ptr<BleCentral> central, QString deviceId)
{
    try {
        co_await central->disconnectFromDevice(deviceId);
    } catch (const std::exception &e) {
        qCDebug(lcBle) << "Disconnect after a scan visit failed:" << e.what();
    }
}

QCoro::Task<void> BleBluetoothStrategy::closeVisit(QString deviceId)
{
    // The application connected to the board meanwhile (or held it before
    // the visit shared its link): the link is theirs and stays up.
    if (m_claimed.contains(deviceId))
        co_return;
    std::weak_ptr<int> alive = m_lifetime;
    // The subscript creates an empty list if there is none. No wait lies between the claim check
    // and this line, so a connect() is either seen as a claim above or finds this entry and waits.
    m_visitClosing[deviceId]; // from here a connect() waits
    co_await quietDisconnect(m_central, deviceId);
    if (alive.expired())
        co_return;
    // The entry is taken out before the waiters resume, so a connect() that runs from here on does
    // not wait for a close that is already over.
    const QList<Deferred<void>> waiting = m_visitClosing.take(deviceId);
    for (Deferred<void> waiter : waiting)
        waiter.resolve();
}

QCoro::Task<std::optional<CustomBluetoothDevice>> BleBluetoothStrategy::visit(BleScanResult result)
{
    const QString id = result.deviceId;
    std::weak_ptr<int> alive = m_lifetime;
    std::shared_ptr<BleCentral> central = m_central; // outlives this visit
    bool connected = false;
    // Noted in a flag because C++ does not allow co_await in a catch handler, and a half-open link
    // has to be closed with one.
    bool reachable = true;
    try {
        co_await central->connectToDevice(id, m_scanConnectTimeout);
        connected = true;
        co_await central->discoverServices(id);
    } catch (const std::exception &e) {
        qCDebug(lcBle) << "Skipping" << id << "- could not connect:" << e.what();
        reachable = false;
    }
    if (!reachable) {
        // A link that came up but could not be explored is not left open.
        if (connected)
            co_await closeVisit(id);
        co_return std::nullopt;
    }
    if (alive.expired())
        co_return std::nullopt;

    std::optional<CustomBluetoothDevice> device;
    bool unknownModel = false;
    try {
        using namespace BluetoothProfile;
        // Kept as a named local: the coroutine reads its captures from this object, which must
        // therefore live until the awaited read has ended. The lifetime check comes before find(),
        // which uses members.
        const auto readBlock = [this, id, central, alive](BluetoothCharacteristicType c) -> QCoro::Task<DeviceBytes> {
            if (alive.expired())
                throw std::runtime_error("link closed");
            const Target t = find(id, uuidText(service(c)), uuidText(c));
            try {
                co_return HexUtils::fromByteArray(co_await central->read(id, t.service, t.characteristic));
            } catch (const BleClientError &e) {
                throw BluetoothOperationFailure(e.text());
            }
        };
        const Eeprom eeprom(co_await readBlock(BluetoothCharacteristicType::eeType));
        if (alive.expired())
            co_return std::nullopt;
        std::optional<ControlBoardInfo> boardInfo;
        std::shared_ptr<const ControlBoardModel> model;
        // Without a control board the model lookup is left out, and the device is still reported,
        // with no board info and no model.
        if (eeprom.isBoardConnected()) {
            const DeviceBytes block = co_await readBlock(BluetoothCharacteristicType::cbDiagnostics);
            if (alive.expired())
                co_return std::nullopt;
            const QStringList hex = HexUtils::toHexBytes(block);
            // The block is parsed twice: the first pass yields the board id for the lookup, the
            // second reads the same bytes with the layout that the lookup matched to it.
            const ControlBoardInfo plain = ControlBoardInfo::fromHex(hex);
            const BoardModelMatch match = co_await m_modelLookup(plain.boardId);
            if (alive.expired())
                co_return std::nullopt;
            boardInfo = ControlBoardInfo::fromHex(hex, match.layout);
            model = match.model;
        }
        // Filled as the last step, so an exception anywhere before leaves it empty and
        // processResults() reports nothing.
        device.emplace(id, result.platformName, boardInfo, model, eeprom);
    } catch (const DbNotFoundFailure &e) {
        qCDebug(lcBle) << "Skipping" << id << "- its board model is not stored:" << e.what();
        // Carried in a flag past closeVisit(), so the signal goes out after the link has been
        // dealt with. This handler stands before the general one, which would only log the
        // failure.
        unknownModel = true;
    } catch (const std::exception &e) {
        qCDebug(lcBle) << "Skipping" << id << "-" << e.what();
    }
    co_await closeVisit(id);
    // Skipped, but not in silence: the scan's screen says why boards are missing.
    if (unknownModel && !alive.expired())
        Q_EMIT m_events.unknownModelSkipped(id);
    co_return device;
}
