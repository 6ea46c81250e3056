// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/emulated_bluez.h"

#include "core/utils/async.h"
#include "core/utils/deferred.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTextStream>
#include <QTimer>

using namespace std::chrono_literals;

using InterfaceList = QMap<QString, QVariantMap>;
using ManagedObjectList = QMap<QDBusObjectPath, InterfaceList>;
using ManufacturerDataList = QMap<quint16, QDBusVariant>;

namespace {

// The handlers compare incoming interface names with these strings, and the org.bluez ones are
// also the inner keys of m_objects. A client therefore sees an interface under exactly the
// spelling that selects its handler.
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString kAdapter = QStringLiteral("org.bluez.Adapter1");
const QString kDevice = QStringLiteral("org.bluez.Device1");
const QString kGattService = QStringLiteral("org.bluez.GattService1");
const QString kGattCharacteristic = QStringLiteral("org.bluez.GattCharacteristic1");
const QString kGattDescriptor = QStringLiteral("org.bluez.GattDescriptor1");
// The 16-bit UUID 0x2902, the client characteristic configuration descriptor, written out on the
// Bluetooth base UUID. exportGatt() puts one below each characteristic that can notify or
// indicate.
const QString kCccdUuid = QStringLiteral("00002902-0000-1000-8000-00805f9b34fb");

// BlueZ's error names (doc/device-api.txt, gatt-api.txt, adapter-api.txt).
const QString kFailed = QStringLiteral("org.bluez.Error.Failed");
const QString kNotReady = QStringLiteral("org.bluez.Error.NotReady");
const QString kNotPermitted = QStringLiteral("org.bluez.Error.NotPermitted");
const QString kDoesNotExist = QStringLiteral("org.bluez.Error.DoesNotExist");
const QString kInvalidArguments = QStringLiteral("org.bluez.Error.InvalidArguments");
const QString kAlreadyConnected = QStringLiteral("org.bluez.Error.AlreadyConnected");

// UUIDs go out as text without braces and in lower case, the same form as kCccdUuid above, so a
// client can compare them as plain strings.
QString uuidText(const QBluetoothUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toLower();
}

// Wraps the text so that it travels as a D-Bus object path and not as a string. The two are
// different wire types, and a client that reads a path property would not accept a string.
QVariant pathValue(const QString &path)
{
    return QVariant::fromValue(QDBusObjectPath(path));
}

} // namespace

// Fills the object tree and ties it to the simulated radio; nothing can be called over the bus
// until start(). With known set, every board has its device object from the beginning, as if it
// had been seen before. Without it, a device appears with its first scan result.
EmulatedBluez::EmulatedBluez(QDBusConnection bus, std::shared_ptr<SimulatedCentral> central, bool known)
    : m_bus(std::move(bus))
    , m_central(std::move(central))
{
    // Qt can only marshal these nested containers once they are registered with its D-Bus type
    // system. It has to happen before the first addObject(), which already puts an InterfaceList
    // into a signal.
    qDBusRegisterMetaType<InterfaceList>();
    qDBusRegisterMetaType<ManagedObjectList>();
    qDBusRegisterMetaType<ManufacturerDataList>();
    qDBusRegisterMetaType<QByteArrayList>();
    qDBusRegisterMetaType<QList<uint>>();

    // A node without interfaces: it exists for lookups and introspection, but addObject() sends no
    // signal for it and GetManagedObjects leaves it out.
    addObject(QStringLiteral("/org/bluez"), {});
    addObject(kAdapterPath,
              {{kAdapter,
                {{QStringLiteral("Address"), kAdapterAddress},
                 {QStringLiteral("AddressType"), QStringLiteral("public")},
                 {QStringLiteral("Name"), QStringLiteral("orvapp-emulated")},
                 {QStringLiteral("Alias"), QStringLiteral("orvapp-emulated")},
                 {QStringLiteral("Class"), quint32(0)},
                 {QStringLiteral("Powered"), true},
                 {QStringLiteral("Discoverable"), false},
                 {QStringLiteral("DiscoverableTimeout"), quint32(180)},
                 {QStringLiteral("Pairable"), false},
                 {QStringLiteral("PairableTimeout"), quint32(0)},
                 {QStringLiteral("Discovering"), false},
                 {QStringLiteral("UUIDs"), QStringList()},
                 {QStringLiteral("Modalias"), QStringLiteral("usb:v1D6Bp0246d0542")}}}});
    if (known)
        for (SimulatedBoard *board : m_central->boards())
            exportDevice(*board);

    QObject::connect(m_central.get(), &BleCentral::scanResultsChanged, this, &EmulatedBluez::onScanResults);
    // Discovering follows what the central reports, not the StartDiscovery and StopDiscovery calls
    // themselves. A report that repeats the known state sends no signal. StopDiscovery relies on
    // m_discovering to tell whether there is anything to stop.
    QObject::connect(m_central.get(), &BleCentral::scanningChanged, this, [this](bool scanning) {
        if (m_discovering == scanning)
            return;
        m_discovering = scanning;
        setProperties(kAdapterPath, kAdapter, {{QStringLiteral("Discovering"), scanning}});
    });
    QObject::connect(m_central.get(), &BleCentral::deviceDisconnected, this, &EmulatedBluez::deviceWentDown);
    QObject::connect(m_central.get(), &BleCentral::notificationReceived, this, &EmulatedBluez::onNotification);
}

EmulatedBluez::~EmulatedBluez() = default;

// Registers the objects first and claims the service name second, so a client that waits for the
// name to appear finds the objects answering. SubPath routes every path below the root to
// handleMessage(), which is why single objects are never registered with Qt. Returns false with a
// message on stderr when either step fails.
bool EmulatedBluez::start()
{
    if (!m_bus.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath)) {
        QTextStream(stderr) << "emulated bluez: cannot register its objects: " << m_bus.lastError().message() << '\n';
        return false;
    }
    if (!m_bus.registerService(kService)) {
        QTextStream(stderr) << "emulated bluez: cannot own " << kService << ": " << m_bus.lastError().message() << '\n';
        return false;
    }
    return true;
}

// The address is turned to upper case and its colons to underscores: aa:bb:cc:dd:ee:ff gives a
// path ending in /dev_AA_BB_CC_DD_EE_FF. Ids that differ only in letter case lead to the same
// object.
QString EmulatedBluez::devicePath(const QString &deviceId)
{
    return kAdapterPath + QStringLiteral("/dev_") + QString(deviceId).toUpper().replace(QLatin1Char(':'), QLatin1Char('_'));
}

// ------------------------------------------------------------------------------------------------
// The object tree

void EmulatedBluez::addObject(const QString &path, const QMap<QString, QVariantMap> &interfaces)
{
    // The tree is changed before the signal goes out, so a client that reacts to InterfacesAdded
    // by asking for the object finds it. An entry already at this path is replaced.
    m_objects.insert(path, interfaces);
    if (interfaces.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesAdded"));
    signal << QVariant::fromValue(QDBusObjectPath(path)) << QVariant::fromValue(InterfaceList(interfaces));
    m_bus.send(signal);
}

void EmulatedBluez::removeObject(const QString &path)
{
    auto it = m_objects.find(path);
    if (it == m_objects.end())
        return;
    // InterfacesRemoved must list what disappears, so the names are copied while the entry still
    // exists; erase() invalidates the iterator.
    const QStringList interfaces = it->keys();
    m_objects.erase(it);
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesRemoved"));
    signal << QVariant::fromValue(QDBusObjectPath(path)) << interfaces;
    m_bus.send(signal);
}

// Merges the changed values into the stored ones and announces them in one PropertiesChanged
// signal. An unknown object or interface is ignored without a signal. Equal values are announced
// all the same: notifications and reads depend on that, and callers that want to signal real
// changes only must compare first.
void EmulatedBluez::setProperties(const QString &path, const QString &interface, const QVariantMap &changed)
{
    auto it = m_objects.find(path);
    if (it == m_objects.end() || !it->contains(interface))
        return;
    QVariantMap &properties = (*it)[interface];
    for (auto p = changed.begin(); p != changed.end(); ++p)
        properties.insert(p.key(), p.value());
    QDBusMessage signal = QDBusMessage::createSignal(path, kProperties, QStringLiteral("PropertiesChanged"));
    // The three arguments are the interface, the new values, and the names of properties
    // invalidated without a value. The last list stays empty because the values are sent along.
    signal << interface << changed << QStringList();
    m_bus.send(signal);
}

// A missing path, interface or name yields an invalid QVariant, which reads as false or as an
// empty string. Callers use this to ask about an object that may already be gone without checking
// for it first.
QVariant EmulatedBluez::property(const QString &path, const QString &interface, const QString &name) const
{
    return m_objects.value(path).value(interface).value(name);
}

// Qt calls this for introspection requests, which handleMessage() passes back. The interfaces are
// given by name only, without their methods or properties.
QString EmulatedBluez::introspect(const QString &path) const
{
    QString xml;
    const auto interfaces = m_objects.value(path);
    for (auto it = interfaces.begin(); it != interfaces.end(); ++it)
        xml += QStringLiteral("<interface name=\"%1\"/>").arg(it.key());
    if (path == QLatin1String("/"))
        xml += QStringLiteral("<interface name=\"%1\"/>").arg(kObjectManager);
    // Children one level down.
    const QString prefix = path == QLatin1String("/") ? path : path + QLatin1Char('/');
    // Only the path segment right after the prefix counts, and the set merges repeats. Asked about
    // "/", the object /org/bluez and everything below it yield the single child org, although /org
    // has no entry of its own. A client can thus walk down through such gaps.
    QSet<QString> children;
    QStringList paths = m_objects.keys();
    // The control object is not part of m_objects, so it has to be added here to show up in the
    // walk.
    paths.append(kControlPath);
    for (const QString &p : std::as_const(paths))
        if (p.startsWith(prefix) && p != path)
            children.insert(p.mid(prefix.size()).section(QLatin1Char('/'), 0, 0));
    for (const QString &child : children)
        xml += QStringLiteral("<node name=\"%1\"/>").arg(child);
    return xml;
}

// ------------------------------------------------------------------------------------------------
// The radio side

void EmulatedBluez::exportDevice(SimulatedBoard &board)
{
    const QString path = devicePath(board.deviceId);
    // A device is exported once and then left as it is. The name, services and data advertised at
    // this moment stay in its properties until RemoveDevice; of the advertised values,
    // onScanResults() refreshes only the RSSI.
    if (m_objects.contains(path))
        return;
    // BlueZ falls back to the address (dashes for colons) when the device
    // sent no name.
    const QString alias = board.advertisedName.isEmpty() ? QString(board.deviceId).replace(QLatin1Char(':'), QLatin1Char('-'))
                                                         : board.advertisedName;
    // The C++ type of each value decides its D-Bus type, hence the qint16 for RSSI and the wrapped
    // path for Adapter. A plain int would reach the client as a different type.
    QVariantMap device{{QStringLiteral("Address"), board.deviceId.toUpper()},
                       {QStringLiteral("AddressType"), QStringLiteral("random")},
                       {QStringLiteral("Alias"), alias},
                       {QStringLiteral("Paired"), false},
                       {QStringLiteral("Bonded"), false},
                       {QStringLiteral("Trusted"), false},
                       {QStringLiteral("Blocked"), false},
                       {QStringLiteral("LegacyPairing"), false},
                       {QStringLiteral("RSSI"), QVariant::fromValue(qint16(board.rssi))},
                       {QStringLiteral("Connected"), false},
                       {QStringLiteral("UUIDs"), board.advertisedServices},
                       {QStringLiteral("Adapter"), pathValue(kAdapterPath)},
                       {QStringLiteral("ServicesResolved"), false}};
    // Name is present only if the board sent one, while Alias is always there. A client can tell a
    // real name from the address used in its place.
    if (!board.advertisedName.isEmpty())
        device.insert(QStringLiteral("Name"), board.advertisedName);
    if (!board.manufacturerData.isEmpty()) {
        // The keys here are 16-bit numbers, so this cannot be a QVariantMap like the service data
        // below. It needs its own registered map type, with each value wrapped in a QDBusVariant.
        ManufacturerDataList data;
        for (auto it = board.manufacturerData.begin(); it != board.manufacturerData.end(); ++it)
            data.insert(it.key(), QDBusVariant(it.value()));
        device.insert(QStringLiteral("ManufacturerData"), QVariant::fromValue(data));
    }
    if (!board.serviceData.isEmpty()) {
        QVariantMap data;
        for (auto it = board.serviceData.begin(); it != board.serviceData.end(); ++it)
            data.insert(it.key(), it.value());
        device.insert(QStringLiteral("ServiceData"), data);
    }
    addObject(path, {{kDevice, device}});
}

void EmulatedBluez::exportGatt(SimulatedBoard &board)
{
    // The GATT objects outlive the link, so a second connection finds them here and keeps the same
    // paths. They are built anew only after forgetGatt() has dropped the record.
    if (m_gattPaths.contains(board.deviceId))
        return;
    const QString device = devicePath(board.deviceId);
    // Collects the paths in the order of creation, each parent before its children. forgetGatt()
    // depends on this order when it walks the list backwards.
    QStringList &paths = m_gattPaths[board.deviceId];
    int handle = 1; // a device's attribute handles, as its stack numbers them
    const auto addService = [&](const QBluetoothUuid &uuid) {
        // Handles are written as four hexadecimal digits and count on through the whole table. The
        // first service is service0001, its Service Changed characteristic char0002 with its value
        // at 3, the descriptor desc0004, and the board's first own service is service0005. Adding
        // or dropping an entry shifts every path after it.
        const QString path = device + QStringLiteral("/service%1").arg(handle++, 4, 16, QLatin1Char('0'));
        addObject(path, {{kGattService,
                          {{QStringLiteral("UUID"), uuidText(uuid)},
                           {QStringLiteral("Device"), pathValue(device)},
                           {QStringLiteral("Primary"), true}}}});
        paths.append(path);
        return path;
    };
    const auto addCharacteristic = [&](const QString &servicePath, const GattObject &object, const QStringList &flags) {
        const QString path = servicePath + QStringLiteral("/char%1").arg(handle++, 4, 16, QLatin1Char('0'));
        ++handle; // the value's handle
        // Notifications and indications are both switched through the configuration descriptor, so
        // either flag brings the descriptor and the Notifying property. Other characteristics have
        // neither.
        const bool notifies = flags.contains(QStringLiteral("notify")) || flags.contains(QStringLiteral("indicate"));
        QVariantMap properties{{QStringLiteral("UUID"), uuidText(object.characteristic)},
                               {QStringLiteral("Service"), pathValue(servicePath)},
                               {QStringLiteral("Value"), QByteArray()},
                               {QStringLiteral("Flags"), flags}};
        if (notifies)
            properties.insert(QStringLiteral("Notifying"), false);
        addObject(path, {{kGattCharacteristic, properties}});
        m_gatt.insert(path, object);
        paths.append(path);
        if (notifies) {
            const QString descPath = path + QStringLiteral("/desc%1").arg(handle++, 4, 16, QLatin1Char('0'));
            addObject(descPath, {{kGattDescriptor,
                                  {{QStringLiteral("UUID"), kCccdUuid},
                                   {QStringLiteral("Characteristic"), pathValue(path)},
                                   {QStringLiteral("Value"), QByteArray()},
                                   {QStringLiteral("Flags"), QStringList{QStringLiteral("read"), QStringLiteral("write")}}}}});
            // The descriptor shares the identity of its characteristic and differs only in cccd. A
            // search of m_gatt by UUID therefore meets both entries and has to look at that flag,
            // as onNotification() and boardState() do.
            GattObject descriptor = object;
            descriptor.cccd = true;
            m_gatt.insert(descPath, descriptor);
            paths.append(descPath);
        }
    };

    // The board's stack opens its table with the Generic Attribute service
    // and its Service Changed characteristic (BlueZ hides only the Generic
    // Access service, which it handles itself).
    const QBluetoothUuid genericAttribute(QBluetoothUuid::ServiceClassUuid::GenericAttribute);
    // The empty name marks this characteristic as one that the simulated board does not know.
    // handleGatt(), startNotify() and stopNotify() test for it and answer by themselves instead of
    // asking the central.
    addCharacteristic(addService(genericAttribute),
                      GattObject{board.deviceId, genericAttribute,
                                 QBluetoothUuid(QBluetoothUuid::CharacteristicType::ServiceChanged), QString(), false},
                      {QStringLiteral("indicate")});
    for (const SimulatedBoard::Service &service : std::as_const(board.services)) {
        const QString servicePath = addService(service.uuid);
        for (const SimulatedBoard::Characteristic &c : service.characteristics) {
            QStringList flags;
            if (c.read)
                flags << QStringLiteral("read");
            if (c.write)
                flags << QStringLiteral("write");
            if (c.notify)
                flags << QStringLiteral("notify");
            addCharacteristic(servicePath, GattObject{board.deviceId, service.uuid, c.uuid, c.name, false}, flags);
        }
    }
}

// Removes a device's GATT objects from the last created to the first, so that descriptors go
// before their characteristics and these before their service. take() also clears the record that
// stops exportGatt(), so the next resolution builds the table again.
void EmulatedBluez::forgetGatt(const QString &deviceId)
{
    const QStringList paths = m_gattPaths.take(deviceId);
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        m_gatt.remove(*it);
        m_notifySessions.remove(*it);
        removeObject(*it);
    }
}

void EmulatedBluez::deviceWentDown(const QString &deviceId)
{
    // The link's end cuts short a resolution of its services still held.
    const QString resolving = deviceId.toUpper() + QStringLiteral("|ResolveServices");
    // The list is moved out before the loop because resume() runs other code that may queue a new
    // held call. Calls with another key go back in their old order. The resumed resolution checks
    // for itself whether its link still exists and ends if it does not.
    const auto held = std::exchange(m_held, {});
    for (const HeldCall &call : held) {
        if (call.key == resolving)
            call.resume();
        else
            m_held.append(call);
    }
    // remove() both asks and clears, so the order requested through DropLinkAtOperation holds for
    // one loss only. Without such a request the loss is announced at once, and the errors follow
    // by way of the timer in replyError().
    if (!m_errorsFirst.remove(deviceId.toUpper())) {
        announceDown(deviceId);
        return;
    }
    // The calls the loss broke fail first (at once, in the same turn), the
    // loss is told after them.
    m_errorsBeforeSignals = true;
    // The zero timer fires when control returns to the event loop. Until then replyError() sends
    // directly, so errors raised in this turn leave before the property changes below. The flag
    // covers all devices, not just this one.
    QTimer::singleShot(0, this, [this, deviceId] {
        m_errorsBeforeSignals = false;
        announceDown(deviceId);
    });
}

void EmulatedBluez::announceDown(const QString &deviceId)
{
    // The GATT objects stay, as BlueZ keeps them; the notification sessions
    // end with the link. Then the device says it is no longer connected.
    for (const QString &path : m_gattPaths.value(deviceId)) {
        // The list also holds services, descriptors and characteristics nobody listens to; they
        // have no session and are skipped. After a reconnection the clients have to call
        // StartNotify again.
        if (!m_notifySessions.remove(path))
            continue;
        if (property(path, kGattCharacteristic, QStringLiteral("Notifying")).toBool())
            setProperties(path, kGattCharacteristic, {{QStringLiteral("Notifying"), false}});
    }
    // ServicesResolved falls before Connected. Each is touched only if it is still true, so a
    // second announcement of the same loss sends nothing; disconnectDevice() may cause one after
    // the central has already reported the link's end.
    const QString path = devicePath(deviceId);
    if (property(path, kDevice, QStringLiteral("ServicesResolved")).toBool())
        setProperties(path, kDevice, {{QStringLiteral("ServicesResolved"), false}});
    if (property(path, kDevice, QStringLiteral("Connected")).toBool())
        setProperties(path, kDevice, {{QStringLiteral("Connected"), false}});
}

void EmulatedBluez::setPowered(bool powered)
{
    if (powered == m_powered)
        return;
    // Set before the central is told, so a call handled during the switch already meets the new
    // state. The Powered property changes last, after the central has been switched.
    m_powered = powered;
    // Switching the adapter off ends the discovery and every link first.
    m_central->setAdapterState(powered ? BleAdapterState::on : BleAdapterState::off);
    setProperties(kAdapterPath, kAdapter, {{QStringLiteral("Powered"), powered}});
}

// The first result for a board creates its device object; later ones only update the RSSI. Results
// whose id matches no board are ignored.
void EmulatedBluez::onScanResults(const QList<BleScanResult> &results)
{
    for (const BleScanResult &result : results) {
        SimulatedBoard *board = m_central->board(result.deviceId);
        if (!board)
            continue;
        const QString path = devicePath(board->deviceId);
        if (!m_objects.contains(path)) {
            exportDevice(*board);
            continue;
        }
        // Both sides of the comparison hold a qint16, the type stored by exportDevice(), so an
        // unchanged strength is recognised and sends no signal.
        const QVariant rssi = QVariant::fromValue(qint16(board->rssi));
        if (property(path, kDevice, QStringLiteral("RSSI")) != rssi)
            setProperties(path, kDevice, {{QStringLiteral("RSSI"), rssi}});
    }
}

void EmulatedBluez::onNotification(const QString &deviceId, const QUuid &service, const QUuid &characteristic,
                                   const QByteArray &value)
{
    // Translates the UUIDs of a notification back into an object path. Descriptor entries carry
    // the same UUIDs and must be passed over, or the value would be looked for on the wrong
    // object. If the GATT table has not been exported yet, nothing matches and the notification is
    // dropped.
    for (auto it = m_gatt.begin(); it != m_gatt.end(); ++it) {
        const GattObject &o = it.value();
        if (!o.cccd && o.deviceId == deviceId && static_cast<const QUuid &>(o.service) == service
            && static_cast<const QUuid &>(o.characteristic) == characteristic) {
            // A notification is told even when it repeats the last value.
            setProperties(it.key(), kGattCharacteristic, {{QStringLiteral("Value"), value}});
            return;
        }
    }
}

// ------------------------------------------------------------------------------------------------
// Method calls

bool EmulatedBluez::handleMessage(const QDBusMessage &message, const QDBusConnection &)
{
    // Returning false leaves the message to Qt; returning true means that it has been answered
    // here or will be answered later.
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    const QString path = message.path();
    const QString interface = message.interface();
    // Checked first, because the control object is not in m_objects and would otherwise be refused
    // as unknown. Control calls also stay out of the recorded m_calls this way.
    if (path == kControlPath)
        return handleControl(message);
    if (interface == kProperties)
        return handleProperties(message);
    if (interface == kObjectManager && path == QLatin1String("/"))
        return handleObjectManager(message);
    if (interface == kIntrospectable)
        return false; // Qt answers from introspect()
    if (!m_objects.contains(path)) {
        replyError(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"), QStringLiteral("No such object ") + path);
        return true;
    }
    // Records the method and the path before anything is decided, so refused, failed and held
    // calls are listed too. The handlers for SetDiscoveryFilter and WriteValue add details to the
    // last entry and count on it being this one.
    m_calls.append(message.member() + QLatin1Char(' ') + path);
    if (interface == kAdapter && path == kAdapterPath)
        return handleAdapter(message);
    if (interface == kDevice) {
        const QString address = property(path, kDevice, QStringLiteral("Address")).toString();
        return handleDevice(message, address);
    }
    // The entry is passed on by reference, which holds only for the length of this call. Whatever
    // runs later, such as a held call or a coroutine, works on its own copy.
    auto gatt = m_gatt.find(path);
    if (gatt != m_gatt.end() && (interface == kGattCharacteristic || interface == kGattDescriptor))
        return handleGatt(message, gatt.value());
    replyError(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
               QStringLiteral("No method %1.%2 on %3").arg(interface, message.member(), path));
    return true;
}

bool EmulatedBluez::handleProperties(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    const QString path = message.path();
    const QString member = message.member();
    const QString interface = args.value(0).toString();
    // One test for all three methods: each of them names its interface in the first argument, and
    // from here on the object and the interface are known to exist.
    if (!m_objects.contains(path) || !m_objects.value(path).contains(interface)) {
        replyError(message, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                   QStringLiteral("No such interface '%1'").arg(interface));
        return true;
    }
    if (member == QLatin1String("GetAll")) {
        reply(message, {m_objects.value(path).value(interface)});
        return true;
    }
    const QString name = args.value(1).toString();
    if (member == QLatin1String("Get")) {
        const QVariantMap properties = m_objects.value(path).value(interface);
        // An unknown name must be an error. Without this test it would be answered with an invalid
        // variant.
        if (!properties.contains(name)) {
            replyError(message, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                       QStringLiteral("No such property '%1'").arg(name));
            return true;
        }
        // Get returns a variant by definition, so the value has to be wrapped; otherwise it would
        // be sent with its bare type.
        reply(message, {QVariant::fromValue(QDBusVariant(properties.value(name)))});
        return true;
    }
    if (member == QLatin1String("Set")) {
        const QVariant value = qvariant_cast<QDBusVariant>(args.value(2)).variant();
        if (interface == kAdapter && name == QLatin1String("Powered")) {
            // Property calls do not pass the recording in handleMessage(), so this one is entered
            // by hand, as "Set Powered on" or "Set Powered off".
            m_calls.append(QStringLiteral("Set Powered ") + (value.toBool() ? QStringLiteral("on") : QStringLiteral("off")));
            setPowered(value.toBool());
            reply(message);
            return true;
        }
        replyError(message, QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
                   QStringLiteral("Property '%1' is not writable here").arg(name));
        return true;
    }
    return false;
}

bool EmulatedBluez::handleObjectManager(const QDBusMessage &message)
{
    if (message.member() != QLatin1String("GetManagedObjects"))
        return false;
    ManagedObjectList objects;
    // Objects are listed with their current properties. Nodes without interfaces, such as
    // /org/bluez, are skipped.
    for (auto it = m_objects.begin(); it != m_objects.end(); ++it)
        if (!it->isEmpty())
            objects.insert(QDBusObjectPath(it.key()), it.value());
    reply(message, {QVariant::fromValue(objects)});
    return true;
}

bool EmulatedBluez::handleAdapter(const QDBusMessage &message)
{
    const QString member = message.member();
    if (member == QLatin1String("SetDiscoveryFilter")) {
        m_discoveryFilter = qdbus_cast<QVariantMap>(message.arguments().value(0));
        const QString transport = m_discoveryFilter.value(QStringLiteral("Transport")).toString();
        if (!transport.isEmpty() && transport != QLatin1String("le") && transport != QLatin1String("auto") &&
            transport != QLatin1String("bredr")) {
            replyError(message, kInvalidArguments, QStringLiteral("Invalid arguments in method call"));
            return true;
        }
        // The entry made by handleMessage() is extended, for example to the method and path
        // followed by transport=le. A filter without a transport is accepted and leaves the text
        // after the equals sign empty.
        if (!m_calls.isEmpty())
            m_calls.last() += QStringLiteral(" transport=") + transport;
        reply(message);
        return true;
    }
    if (member == QLatin1String("StartDiscovery")) {
        if (!m_powered) {
            replyError(message, kNotReady, QStringLiteral("Resource Not Ready"));
            return true;
        }
        // Discovery belongs to no device, so its key is "|StartDiscovery", and a control call
        // reaches it with an empty device id. The answer does not wait for the scan to end: the
        // scan may run for up to 24 hours, and its errors are dropped.
        takeFault(message, QString(), QStringLiteral("StartDiscovery"), [this, message] {
            fireAndForget(m_central->startScan(24h), [](std::exception_ptr) {});
            reply(message);
        });
        return true;
    }
    if (member == QLatin1String("StopDiscovery")) {
        if (!m_powered) {
            replyError(message, kNotReady, QStringLiteral("Resource Not Ready"));
            return true;
        }
        if (!m_discovering) {
            replyError(message, kFailed, QStringLiteral("No discovery started"));
            return true;
        }
        // Stopping does not pass takeFault(), so it can be neither failed nor held through the
        // control object.
        fireAndForget(m_central->stopScan(), [](std::exception_ptr) {});
        reply(message);
        return true;
    }
    if (member == QLatin1String("RemoveDevice")) {
        const QString path = qvariant_cast<QDBusObjectPath>(message.arguments().value(0)).path();
        if (!m_objects.value(path).contains(kDevice)) {
            replyError(message, kDoesNotExist, QStringLiteral("Does Not Exist"));
            return true;
        }
        // Read now, since the property disappears together with the object.
        const QString address = property(path, kDevice, QStringLiteral("Address")).toString();
        // A connected device is disconnected first.
        fireAndForget(m_central->disconnectFromDevice(address), [](std::exception_ptr) {});
        // Called directly, so the loss is dealt with here without waiting for the central's own
        // report. The GATT objects go next and the device last, so no child is left below a
        // removed parent.
        deviceWentDown(address);
        forgetGatt(address);
        removeObject(path);
        reply(message);
        return true;
    }
    replyError(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
    return true;
}

bool EmulatedBluez::handleDevice(const QDBusMessage &message, const QString &deviceId)
{
    const QString member = message.member();
    if (member == QLatin1String("Connect")) {
        if (!m_powered) {
            replyError(message, kNotReady, QStringLiteral("Resource Not Ready"));
            return true;
        }
        // Connect is the one operation that passes a cancel function. It lets handleDevice()
        // answer an attempt that is still held when Disconnect arrives.
        takeFault(
            message, deviceId, member, [this, message, deviceId] { fireAndForget(connectDevice(message, deviceId)); },
            [this, message] { replyError(message, kFailed, QStringLiteral("Operation was cancelled")); });
        return true;
    }
    if (member == QLatin1String("Disconnect")) {
        // A connection attempt still waiting is cancelled.
        const QString held = deviceId.toUpper() + QStringLiteral("|Connect");
        // Only a Connect held back by a Hold is found here. Its caller gets the cancellation
        // error, the other held calls keep their order, and Disconnect then goes through its own
        // faults and holds. The list is moved out first because it is filled again inside the
        // loop.
        const auto calls = std::exchange(m_held, {});
        for (const HeldCall &call : calls) {
            if (call.key == held && call.cancel)
                call.cancel();
            else
                m_held.append(call);
        }
        takeFault(message, deviceId, member, [this, message, deviceId] {
            fireAndForget(disconnectDevice(message, deviceId));
        });
        return true;
    }
    replyError(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
    return true;
}

// The parameters are taken by value because the coroutine goes on after its caller has returned;
// references would dangle after the first co_await. This holds for the other coroutines here as
// well.
QCoro::Task<void> EmulatedBluez::connectDevice(QDBusMessage message, QString deviceId)
{
    const QString path = devicePath(deviceId);
    if (property(path, kDevice, QStringLiteral("Connected")).toBool()) {
        replyError(message, kAlreadyConnected, QStringLiteral("Already Connected"));
        co_return;
    }
    try {
        auto connecting = m_central->connectToDevice(deviceId, 24h);
        co_await std::move(connecting);
    } catch (const BleClientError &e) {
        // A board that went away in between leaves no half link behind.
        deviceWentDown(deviceId);
        replyError(message, kFailed, e.description());
        co_return;
    }
    // BlueZ answers Connect as soon as the link is up; the services are
    // resolved after that, and told by ServicesResolved.
    setProperties(path, kDevice, {{QStringLiteral("Connected"), true}});
    // The order is Connected, then the answer, then the resolution in a coroutine of its own. A
    // resolution that is slow or held thus never delays the answer to Connect.
    reply(message);
    fireAndForget(resolveServices(deviceId));
}

QCoro::Task<void> EmulatedBluez::resolveServices(QString deviceId)
{
    SimulatedBoard *board = m_central->board(deviceId);
    if (!board)
        co_return;
    // The counter serves as the link's identity. If it reads 3 here and the board drops and
    // connects again, it reads 4, and this coroutine stops instead of announcing services on
    // behalf of the newer link.
    const int link = board->connects; // this link, not a later one
    const auto sameLink = [this, deviceId, link] {
        SimulatedBoard *b = m_central->board(deviceId);
        return b && b->isConnected() && b->connects == link;
    };
    const QString key = deviceId.toUpper() + QStringLiteral("|ResolveServices");
    // There is no message to answer here, so the hold is checked directly and not through
    // takeFault(). The wait ends with a Release or with the loss of the link, which is why
    // sameLink() is asked right after it.
    if (m_holds.contains(key)) {
        Deferred<void> released;
        m_held.append({key, [released]() mutable { released.resolve(); }, {}});
        co_await released;
    }
    if (!sameLink())
        co_return;
    try {
        auto discovering = m_central->discoverServices(deviceId);
        co_await std::move(discovering);
    } catch (const BleClientError &) {
        // BlueZ gives up a link whose attributes it cannot read.
        if (sameLink())
            fireAndForget(m_central->disconnectFromDevice(deviceId), [](std::exception_ptr) {});
        co_return;
    }
    if (!sameLink())
        co_return;
    // The GATT objects must exist before ServicesResolved turns true, because clients take that
    // change as the sign that the tree is complete. On a later connection exportGatt() finds its
    // record and adds nothing.
    exportGatt(*board);
    setProperties(devicePath(deviceId), kDevice, {{QStringLiteral("ServicesResolved"), true}});
}

QCoro::Task<void> EmulatedBluez::disconnectDevice(QDBusMessage message, QString deviceId)
{
    try {
        auto disconnecting = m_central->disconnectFromDevice(deviceId);
        co_await std::move(disconnecting);
    } catch (const BleClientError &e) {
        // When the central refuses, the caller gets its description and the device's properties
        // stay as they were.
        replyError(message, kFailed, e.description());
        co_return;
    }
    deviceWentDown(deviceId); // also when the board was not connected
    reply(message);
}

bool EmulatedBluez::handleGatt(const QDBusMessage &message, const GattObject &object)
{
    const QString member = message.member();
    const QList<QVariant> args = message.arguments();
    SimulatedBoard *board = m_central->board(object.deviceId);
    // A missing board counts as not connected, and the descriptor branch below looks at the board
    // only after this has been found true.
    const bool connected = board && board->isConnected();
    if (object.cccd) {
        // BlueZ keeps the configuration descriptor to itself: reads tell the
        // state, writes go through StartNotify/StopNotify. (BlueZ switches
        // the Service Changed indications on for its own use.)
        if (!connected) {
            replyError(message, kFailed, QStringLiteral("Not connected"));
        } else if (member == QLatin1String("ReadValue")) {
            // The two bytes are the descriptor's value in little-endian order: 0100 is
            // notifications on, 0200 indications on. These reads are answered at once, without
            // faults or holds, and any method other than ReadValue is refused as a write.
            const bool on = object.name.isEmpty() || board->notificationsOn(object.name);
            reply(message, {object.name.isEmpty() ? QByteArray::fromHex("0200")
                                                  : on ? QByteArray::fromHex("0100") : QByteArray::fromHex("0000")});
        } else {
            replyError(message, kNotPermitted, QStringLiteral("Write not permitted"));
        }
        return true;
    }
    // Handled before the empty name is sorted out below, since Service Changed can be subscribed
    // to even though it can be neither read nor written.
    if (member == QLatin1String("StartNotify")) {
        startNotify(message, object);
        return true;
    }
    if (member == QLatin1String("StopNotify")) {
        stopNotify(message, object);
        return true;
    }
    if (object.name.isEmpty()) {
        // Service Changed is only indicated.
        if (member == QLatin1String("ReadValue") || member == QLatin1String("WriteValue"))
            replyError(message, kNotPermitted,
                       member == QLatin1String("ReadValue") ? QStringLiteral("Read not permitted")
                                                            : QStringLiteral("Write not permitted"));
        else
            replyError(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
        return true;
    }
    // The key joins the method and the characteristic's name, as in "ReadValue:" plus the name. A
    // fault or a hold can thus be aimed at one characteristic while the others keep working.
    const QString key = member + QLatin1Char(':') + object.name;
    if (member == QLatin1String("ReadValue")) {
        takeFault(message, object.deviceId, key, [this, message, object] { fireAndForget(readValue(message, object)); });
        return true;
    }
    if (member == QLatin1String("WriteValue")) {
        const QByteArray value = args.value(0).toByteArray();
        const QVariantMap options = qdbus_cast<QVariantMap>(args.value(1));
        // A client that gives no type gets a normal write request. The type is added to the
        // recorded call before it is checked, so refused writes show theirs too.
        const QString type = options.value(QStringLiteral("type"), QStringLiteral("request")).toString();
        m_calls.last() += QStringLiteral(" type=") + type;
        // The board's characteristics take write requests only: a command
        // (without response) or a reliable write is refused as BlueZ does
        // for a characteristic without that property.
        if (type != QLatin1String("request")) {
            replyError(message, QStringLiteral("org.bluez.Error.NotSupported"), QStringLiteral("Operation is not supported"));
            return true;
        }
        // The value is copied into the function because a held write may run long after this call
        // has returned.
        takeFault(message, object.deviceId, key,
                  [this, message, object, value] { fireAndForget(writeValue(message, object, value)); });
        return true;
    }
    replyError(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
    return true;
}

// Runs the read on the central and answers when it completes. A failed read leaves the Value
// property as it was.
QCoro::Task<void> EmulatedBluez::readValue(QDBusMessage message, GattObject object)
{
    QByteArray value;
    try {
        auto reading = m_central->read(object.deviceId, object.service, object.characteristic);
        value = co_await std::move(reading);
    } catch (const BleClientError &e) {
        replyClientError(message, e);
        co_return;
    }
    // BlueZ keeps the value it read and tells it, changed or not, before it
    // answers the read.
    const QString path = message.path();
    // The device may have been removed while the read was under way. The caller still gets its
    // value, but there is no object left to carry the signal.
    if (m_objects.contains(path))
        setProperties(path, kGattCharacteristic, {{QStringLiteral("Value"), value}});
    reply(message, {value});
}

// Unlike a read, a successful write leaves the Value property untouched and sends no signal; the
// client only gets its empty answer.
QCoro::Task<void> EmulatedBluez::writeValue(QDBusMessage message, GattObject object, QByteArray value)
{
    try {
        auto writing = m_central->writeWithResponse(object.deviceId, object.service, object.characteristic, value);
        co_await std::move(writing);
    } catch (const BleClientError &e) {
        replyClientError(message, e);
        co_return;
    }
    reply(message);
}

void EmulatedBluez::startNotify(const QDBusMessage &message, const GattObject &object)
{
    // A session per client: a client that has one already is answered at once.
    const QString path = message.path();
    // Clients are told apart by the unique bus name of the sender, and every characteristic path
    // has its own set of them.
    if (m_notifySessions.value(path).contains(message.service())) {
        reply(message);
        return;
    }
    if (object.name.isEmpty()) {
        // The stack's own characteristic: nothing of the board to switch.
        SimulatedBoard *board = m_central->board(object.deviceId);
        if (!board || !board->isConnected()) {
            replyError(message, kFailed, QStringLiteral("Not connected"));
            return;
        }
        m_notifySessions[path].insert(message.service());
        setProperties(path, kGattCharacteristic, {{QStringLiteral("Notifying"), true}});
        reply(message);
        return;
    }
    // The session is not entered here but in switchNotify(), once the board has agreed. A failed
    // or held StartNotify therefore leaves no session behind.
    takeFault(message, object.deviceId, QStringLiteral("StartNotify:") + object.name,
              [this, message, object] { fireAndForget(switchNotify(message, object, true)); });
}

void EmulatedBluez::stopNotify(const QDBusMessage &message, const GattObject &object)
{
    const QString path = message.path();
    auto sessions = m_notifySessions.find(path);
    // remove() is false for a client without a session, even if others have one. With two
    // listeners, the first StopNotify leaves a set of one and is merely answered; the second
    // empties the set and goes on to switch the board off.
    if (sessions == m_notifySessions.end() || !sessions->remove(message.service())) {
        replyError(message, kFailed, QStringLiteral("No notify session started"));
        return;
    }
    if (!sessions->isEmpty()) {
        // Other clients still listen: the board keeps notifying.
        reply(message);
        return;
    }
    // The empty set has to go, because announceDown() takes the mere presence of an entry as a
    // sign that someone listens. The session ends here, before faults and holds are looked at, so
    // it is over even if switching the board off fails.
    m_notifySessions.erase(sessions);
    if (object.name.isEmpty()) {
        setProperties(path, kGattCharacteristic, {{QStringLiteral("Notifying"), false}});
        reply(message);
        return;
    }
    takeFault(message, object.deviceId, QStringLiteral("StopNotify:") + object.name,
              [this, message, object] { fireAndForget(switchNotify(message, object, false)); });
}

QCoro::Task<void> EmulatedBluez::switchNotify(QDBusMessage message, GattObject object, bool on)
{
    try {
        auto switching = m_central->setNotify(object.deviceId, object.service, object.characteristic, on);
        co_await std::move(switching);
    } catch (const BleClientError &e) {
        replyClientError(message, e);
        co_return;
    }
    const QString path = message.path();
    if (on)
        m_notifySessions[path].insert(message.service());
    // Notifying is announced only when it changes: a second client that subscribes gets its answer
    // without a repeated signal. The signal goes out before the answer.
    if (m_objects.contains(path) && property(path, kGattCharacteristic, QStringLiteral("Notifying")).toBool() != on)
        setProperties(path, kGattCharacteristic, {{QStringLiteral("Notifying"), on}});
    reply(message);
}

// Every operation that can be disturbed passes through here. A waiting fault comes first, then a
// hold, and only then does the operation run. The result is always true, because the call has been
// answered, queued or started.
bool EmulatedBluez::takeFault(const QDBusMessage &message, const QString &deviceId, const QString &operation,
                              const std::function<void()> &proceed, const std::function<void()> &cancel)
{
    const QString key = deviceId.toUpper() + QLatin1Char('|') + operation;
    auto fault = m_faults.find(key);
    if (fault != m_faults.end() && !fault->isEmpty()) {
        // Faults for a key are used up in the order they were added, one per call. An entry with
        // an empty error name lets its call pass: after one empty entry and one with Failed, the
        // first call goes on normally and the second gets the error.
        const auto error = fault->takeFirst();
        if (!error.first.isEmpty()) {
            replyError(message, error.first, error.second);
            return true;
        }
    }
    // A hold is not used up by a call. It queues each further call with this key until Release
    // lifts it.
    if (m_holds.contains(key)) {
        m_held.append({key, proceed, cancel});
        return true;
    }
    proceed();
    return true;
}

// Answers are sent immediately, so they keep their place among the signals sent before and after
// them.
void EmulatedBluez::reply(const QDBusMessage &message, const QList<QVariant> &arguments)
{
    QDBusMessage answer = message.createReply(arguments);
    m_bus.send(answer);
}

void EmulatedBluez::replyError(const QDBusMessage &message, const QString &name, const QString &text)
{
    if (m_errorsBeforeSignals) {
        m_bus.send(message.createErrorReply(name, text));
        return;
    }
    // Errors normally wait one turn of the event loop, so signals sent in the current turn, such
    // as the loss of a link, reach the client before the error of the call it broke. The message
    // is copied into the timer's function because the caller's reference is gone by then.
    QTimer::singleShot(0, this, [this, message, name, text] { m_bus.send(message.createErrorReply(name, text)); });
}

// Turns the central's error codes into BlueZ's error names. A lost link becomes Failed with the
// fixed text "Not connected", an unsupported operation becomes NotPermitted, and the rest becomes
// Failed with the central's own description.
void EmulatedBluez::replyClientError(const QDBusMessage &message, const BleClientError &error)
{
    if (error.code() == BleClientError::codeConnectionFailed)
        replyError(message, kFailed, QStringLiteral("Not connected"));
    else if (error.code() == BleClientError::codeNotSupported)
        replyError(message, kNotPermitted, error.description());
    else
        replyError(message, kFailed, error.description());
}

// ------------------------------------------------------------------------------------------------
// Control

bool EmulatedBluez::handleControl(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    const QString member = message.member();
    // Fault and hold keys are built from the upper-case id, matching takeFault(), so callers may
    // write the address in either case.
    const QString id = args.value(0).toString().toUpper();
    SimulatedBoard *board = id.isEmpty() ? nullptr : m_central->board(id);
    if (!board) {
        // Compares without regard to case, for boards whose id is not stored in upper case.
        // Finding none is no error yet, since several of the methods below work without a board.
        for (SimulatedBoard *b : m_central->boards())
            if (b->deviceId.compare(id, Qt::CaseInsensitive) == 0)
                board = b;
    }
    // Sends the error itself, so a branch that gets false has nothing left to do and must not
    // answer a second time.
    const auto needBoard = [&]() {
        if (!board)
            replyError(message, kDoesNotExist, QStringLiteral("No board ") + id);
        return board != nullptr;
    };

    if (member == QLatin1String("Fail")) {
        // (device, operation, error name, text): the next call of the
        // operation is answered with that error.
        m_faults[id + QLatin1Char('|') + args.value(1).toString()].append({args.value(2).toString(), args.value(3).toString()});
        reply(message);
    } else if (member == QLatin1String("Hold")) {
        // Affects only calls that arrive from now on. Holds form a set, so holding the same
        // operation twice still needs just one Release.
        m_holds.insert(id + QLatin1Char('|') + args.value(1).toString());
        reply(message);
    } else if (member == QLatin1String("Release")) {
        const QString key = id + QLatin1Char('|') + args.value(1).toString();
        // The hold is lifted before the queue is worked through, so later calls pass freely.
        // Matching calls resume in the order they came, before Release itself is answered.
        m_holds.remove(key);
        const auto held = std::exchange(m_held, {});
        for (const HeldCall &call : held) {
            if (call.key == key)
                call.resume();
            else
                m_held.append(call);
        }
        reply(message);
    } else if (member == QLatin1String("HeldCalls")) {
        // Lists one key per waiting call, so two held reads of the same characteristic appear
        // twice.
        QStringList keys;
        for (const HeldCall &call : std::as_const(m_held))
            keys.append(call.key);
        reply(message, {keys});
    } else if (member == QLatin1String("DropLink")) {
        if (needBoard()) {
            board->dropLink();
            reply(message);
        }
    } else if (member == QLatin1String("DropLinkAtOperation")) {
        if (needBoard()) {
            // (device, n[, "errorFirst"[, times]]): which the client hears
            // first, the broken call's error or the loss of the link, and how
            // many links in a row are lost.
            board->dropLinkAtOperation(args.value(1).toInt(), std::max(1, args.value(3).toInt()));
            // Any other or missing third argument clears the setting, so an errorFirst left over
            // from an earlier request does not affect this one. A missing fourth argument reads as
            // 0 and is raised to one lost link.
            if (args.value(2).toString() == QLatin1String("errorFirst"))
                m_errorsFirst.insert(board->deviceId.toUpper());
            else
                m_errorsFirst.remove(board->deviceId.toUpper());
            reply(message);
        }
    } else if (member == QLatin1String("Press")) {
        if (needBoard()) {
            // The numbers are cut to 8 and 16 bits, so a second argument of 256 arrives as 0.
            // Missing arguments count as 0 too.
            board->press(args.value(1).toUInt(), quint8(args.value(2).toUInt()), quint16(args.value(3).toUInt()));
            reply(message);
        }
    } else if (member == QLatin1String("Board")) {
        if (needBoard())
            reply(message, {boardState(board->deviceId)});
    } else if (member == QLatin1String("SetBoard")) {
        if (needBoard()) {
            const QString refused = setBoardState(board->deviceId, qdbus_cast<QVariantMap>(args.value(1)));
            if (refused.isEmpty())
                reply(message);
            else
                replyError(message, kInvalidArguments, refused);
        }
    } else if (member == QLatin1String("AddBoard")) {
        if (board) {
            replyError(message, kAlreadyConnected, QStringLiteral("Board exists"));
        } else {
            m_central->addBoard(id, args.value(1).toString(), args.value(1).toString());
            reply(message);
        }
    } else if (member == QLatin1String("Calls")) {
        reply(message, {m_calls});
    } else if (member == QLatin1String("SetPowered")) {
        setPowered(args.value(0).toBool());
        reply(message);
    } else {
        replyError(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
    }
    return true;
}

// Needs the id of an existing board, as the pointer is used without a test; handleControl() makes
// sure of that through needBoard().
QVariantMap EmulatedBluez::boardState(const QString &deviceId) const
{
    const SimulatedBoard *b = m_central->board(deviceId);
    const QByteArrayList records = b->memoryRecords();
    // Copied into a QList<uint> because that is the list type registered for D-Bus in the
    // constructor.
    QList<uint> codes;
    for (quint32 code : b->linkedCodes)
        codes.append(code);
    // What BlueZ has told its client (the answer to StartNotify goes right
    // after): a frame sent from then on reaches the client after that answer.
    QStringList notifying;
    // Gathers the names from the object tree, not from the board's own switches. A subscribed
    // Service Changed shows up as an empty name.
    for (auto it = m_gatt.begin(); it != m_gatt.end(); ++it)
        if (!it->cccd && it->deviceId == b->deviceId &&
            property(it.key(), kGattCharacteristic, QStringLiteral("Notifying")).toBool())
            notifying.append(it->name);
    return {{QStringLiteral("parameters"), b->parameters},
            {QStringLiteral("parametersM2"), b->parametersM2},
            {QStringLiteral("boardPassword"), b->boardPassword},
            {QStringLiteral("memoryPassword"), b->memoryPassword},
            {QStringLiteral("eeType"), b->eeType},
            {QStringLiteral("statusBlock"), b->statusBlock},
            {QStringLiteral("lock"), int(b->lock)},
            {QStringLiteral("firmwareName"), b->firmwareName},
            {QStringLiteral("firmwareLines"), b->firmwareLines},
            {QStringLiteral("firmwareStarted"), b->firmwareStarted},
            {QStringLiteral("records"), QVariant::fromValue(records)},
            {QStringLiteral("linkedCodes"), QVariant::fromValue(codes)},
            {QStringLiteral("connected"), b->isConnected()},
            {QStringLiteral("idle"), b->isIdle()},
            {QStringLiteral("notifying"), notifying},
            {QStringLiteral("connects"), b->connects},
            {QStringLiteral("disconnects"), b->disconnects},
            {QStringLiteral("log"), b->log}};
}

// Sets just the fields that are given and returns an empty string, or the reason for refusing. The
// map is walked in key order and the walk ends at the first unknown field; fields sorted before
// that one have been applied by then.
QString EmulatedBluez::setBoardState(const QString &deviceId, const QVariantMap &state)
{
    SimulatedBoard *b = m_central->board(deviceId);
    for (auto it = state.begin(); it != state.end(); ++it) {
        const QString &k = it.key();
        const QVariant v = it.value();
        if (k == QLatin1String("parameters"))
            b->parameters = v.toByteArray();
        else if (k == QLatin1String("parametersM2"))
            b->parametersM2 = v.toByteArray();
        else if (k == QLatin1String("boardPassword"))
            b->boardPassword = v.toByteArray();
        else if (k == QLatin1String("memoryPassword"))
            b->memoryPassword = v.toByteArray();
        else if (k == QLatin1String("eeType"))
            b->eeType = v.toByteArray();
        else if (k == QLatin1String("statusBlock"))
            b->statusBlock = v.toByteArray();
        else if (k == QLatin1String("advertising"))
            b->advertising = v.toBool();
        else if (k == QLatin1String("rssi"))
            b->rssi = v.toInt();
        else if (k == QLatin1String("advertisedName"))
            b->advertisedName = v.toString();
        else if (k == QLatin1String("advertisedServices"))
            b->advertisedServices = v.toStringList();
        else if (k == QLatin1String("manufacturerData")) {
            // A map nested in a variant arrives as a QDBusArgument that is still marshalled, so it
            // needs qdbus_cast to be unpacked. The new map replaces the old one entirely, and an
            // empty map removes all data.
            const QVariantMap data = qdbus_cast<QVariantMap>(v);
            b->manufacturerData.clear();
            // The company ids come as text keys. Base 0 lets the prefix decide, so "0x004C" and
            // "76" name the same entry.
            for (auto d = data.begin(); d != data.end(); ++d)
                b->manufacturerData.insert(quint16(d.key().toUInt(nullptr, 0)), d.value().toByteArray());
        } else if (k == QLatin1String("serviceData")) {
            const QVariantMap data = qdbus_cast<QVariantMap>(v);
            b->serviceData.clear();
            for (auto d = data.begin(); d != data.end(); ++d)
                b->serviceData.insert(d.key(), d.value().toByteArray());
        } else if (k == QLatin1String("clearLog")) {
            // The presence of the key is enough; its value is not looked at.
            b->log.clear();
        } else
            return QStringLiteral("Unknown board field ") + k;
    }
    return {};
}
