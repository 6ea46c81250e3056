// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/bluez_emulation.h"

#include "support/emulated_bluez.h"
#include "support/private_session_bus.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Runs one private bus daemon per process and, for each BluezEmulation, an emulator process that
// claims the BlueZ name on that daemon. The function-local statics here hold what all instances
// share: the daemon, the reason it could not start and a connection counter. The constructor gets
// the daemon from systemBus(), opens its own control connection and waits for the name to appear.
// The steering methods then go through call() to the control object, while setPowered(), objects()
// and callObject() address the emulated BlueZ objects directly. The destructor ends the process
// and waits for the name to go before it disconnects.
std::unique_ptr<PrivateSessionBus> &bus()
{
    static std::unique_ptr<PrivateSessionBus> instance;
    return instance;
}

// Stays empty until a start fails; a non-empty text also tells systemBus() not to try again.
QString &reason()
{
    static QString text;
    return text;
}

// Counts up over the whole process, so the first instance connects as "bluez-control-1" and the
// next as "bluez-control-2", and no two share a connection by name.
int &controlConnections()
{
    static int count = 0;
    return count;
}

} // namespace

PrivateSessionBus *BluezEmulation::systemBus()
{
    // Either outcome is final: a running daemon is returned again, and after a recorded failure
    // this returns null without another attempt.
    if (bus() || !reason().isEmpty())
        return bus().get();
    auto daemon = std::make_unique<PrivateSessionBus>();
    if (!daemon->isRunning()) {
        reason() = daemon->skipReason();
        return nullptr;
    }
    // Set only once the daemon runs, so a failed start leaves the environment as it was.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", daemon->address().toUtf8());
    bus() = std::move(daemon);
    // The daemon goes with the application, after everything that used it.
    qAddPostRoutine([] { bus().reset(); });
    return bus().get();
}

QString BluezEmulation::skipReason()
{
    // Makes the attempt first if there was none yet; the text is empty when the bus runs.
    systemBus();
    return reason();
}

BluezEmulation::BluezEmulation(const QStringList &arguments)
{
    // Without a daemon no process is started and m_control stays unconnected, which the destructor
    // checks for.
    PrivateSessionBus *daemon = systemBus();
    if (!daemon) {
        m_error = reason();
        return;
    }
    // The lists a board's map carries as records and linkedCodes; Qt D-Bus can marshal a type
    // inside a variant only once it is registered.
    qDBusRegisterMetaType<QByteArrayList>();
    qDBusRegisterMetaType<QList<uint>>();
    m_control = daemon->connect(QStringLiteral("bluez-control-%1").arg(++controlConnections()));
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(ORVAPP_EMULATED_BLUEZ), QStringList{QStringLiteral("--address"), daemon->address()} + arguments);
    // Ends on whichever comes first, the emulator's exit or its name on the bus, so a process that
    // dies early does not cost the full 30 seconds.
    const bool up = TestEnv::waitUntil(
        [this] {
            return m_process.state() == QProcess::NotRunning ||
                   m_control.interface()->isServiceRegistered(EmulatedBluez::kService).value();
        },
        30s);
    // The wait is also true when the process has ended, so its state is looked at again before the
    // start counts as a success.
    if (!up || m_process.state() == QProcess::NotRunning) {
        m_error = QStringLiteral("the emulated BlueZ did not start: ") + m_process.errorString();
        return;
    }
    m_running = true;
}

BluezEmulation::~BluezEmulation()
{
    // Asks politely first: 15 seconds to end by itself, then a kill and up to 5 seconds more for
    // the process to be gone.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(15000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    // The next instance's constructor takes a registered name as the sign that its own emulator is
    // up, so a name left over from this one would mislead it.
    if (m_control.isConnected()) {
        TestEnv::waitUntil([this] { return !m_control.interface()->isServiceRegistered(EmulatedBluez::kService).value(); }, 15s);
        QDBusConnection::disconnectFromBus(m_control.name());
    }
}

// Blocks for up to 30 seconds. An error answer is logged and returned, not thrown, so for the
// steering methods that drop the result the warning is the only trace of a failure.
QDBusMessage BluezEmulation::call(const QString &member, const QList<QVariant> &arguments) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(EmulatedBluez::kService, EmulatedBluez::kControlPath,
                                                          EmulatedBluez::kControlInterface, member);
    message.setArguments(arguments);
    QDBusMessage answer = QDBusConnection(m_control).call(message, QDBus::Block, 30000);
    if (answer.type() == QDBusMessage::ErrorMessage)
        qWarning("emulated BlueZ: %s failed: %s", qPrintable(member), qPrintable(answer.errorMessage()));
    return answer;
}

void BluezEmulation::fail(const QString &deviceId, const QString &operation, const QString &errorName, const QString &text)
{
    call(QStringLiteral("Fail"), {deviceId, operation, errorName, text});
}

void BluezEmulation::hold(const QString &deviceId, const QString &operation)
{
    call(QStringLiteral("Hold"), {deviceId, operation});
}

void BluezEmulation::release(const QString &deviceId, const QString &operation)
{
    call(QStringLiteral("Release"), {deviceId, operation});
}

QStringList BluezEmulation::heldCalls() const
{
    // The list is the first argument of the answer; an answer without arguments gives an empty
    // list.
    return call(QStringLiteral("HeldCalls"), {}).arguments().value(0).toStringList();
}

void BluezEmulation::dropLink(const QString &deviceId)
{
    call(QStringLiteral("DropLink"), {deviceId});
}

void BluezEmulation::dropLinkAtOperation(const QString &deviceId, int n, LinkLossOrder order, int times)
{
    // The order travels as text, so these two strings must match what the emulator expects.
    call(QStringLiteral("DropLinkAtOperation"),
         {deviceId, n, order == LinkLossOrder::errorFirst ? QStringLiteral("errorFirst") : QStringLiteral("lossFirst"),
          times});
}

void BluezEmulation::setPowered(bool powered)
{
    // As the user's tools do it: the adapter's Powered property.
    QDBusMessage message = QDBusMessage::createMethodCall(EmulatedBluez::kService, EmulatedBluez::kAdapterPath,
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Set"));
    // The Set method of the properties interface takes its value as a D-Bus variant, hence the
    // QDBusVariant around the bool. The answer is dropped here without a warning.
    message << QStringLiteral("org.bluez.Adapter1") << QStringLiteral("Powered")
            << QVariant::fromValue(QDBusVariant(powered));
    QDBusConnection(m_control).call(message, QDBus::Block, 30000);
}

void BluezEmulation::press(const QString &deviceId, quint32 code, quint8 key, quint16 counter)
{
    // The key and counter are widened so that all three numbers go out as D-Bus type u; unwidened
    // they would be sent as y and q, which is another signature.
    call(QStringLiteral("Press"), {deviceId, code, uint(key), uint(counter)});
}

QVariantMap BluezEmulation::board(const QString &deviceId) const
{
    QVariantMap state = qdbus_cast<QVariantMap>(call(QStringLiteral("Board"), {deviceId}).arguments().value(0));
    // Arrays of arrays and of integers arrive as D-Bus arguments.
    const QVariant records = state.value(QStringLiteral("records"));
    // Only a value that is still a raw D-Bus argument is unpacked, and it replaces the entry under
    // the same key; the other entries stay as they came.
    if (records.canConvert<QDBusArgument>())
        state.insert(QStringLiteral("records"), QVariant::fromValue(qdbus_cast<QByteArrayList>(records)));
    const QVariant codes = state.value(QStringLiteral("linkedCodes"));
    if (codes.canConvert<QDBusArgument>())
        state.insert(QStringLiteral("linkedCodes"), QVariant::fromValue(qdbus_cast<QList<uint>>(codes)));
    return state;
}

void BluezEmulation::setBoard(const QString &deviceId, const QVariantMap &fields)
{
    call(QStringLiteral("SetBoard"), {deviceId, fields});
}

void BluezEmulation::addBoard(const QString &deviceId, const QString &name)
{
    call(QStringLiteral("AddBoard"), {deviceId, name});
}

QStringList BluezEmulation::calls() const
{
    return call(QStringLiteral("Calls"), {}).arguments().value(0).toStringList();
}

QMap<QString, QMap<QString, QVariantMap>> BluezEmulation::objects() const
{
    using InterfaceList = QMap<QString, QVariantMap>;
    // The inner map is registered before the map that contains it, because the outer signature is
    // built from the inner one.
    qDBusRegisterMetaType<InterfaceList>();
    qDBusRegisterMetaType<QMap<QDBusObjectPath, InterfaceList>>();
    const QDBusMessage answer = callObject(QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                           QStringLiteral("GetManagedObjects"));
    // Keyed by plain path strings, so callers need not handle QDBusObjectPath.
    QMap<QString, InterfaceList> out;
    const auto managed = qdbus_cast<QMap<QDBusObjectPath, InterfaceList>>(answer.arguments().value(0));
    for (auto it = managed.begin(); it != managed.end(); ++it)
        out.insert(it.key().path(), it.value());
    return out;
}

QString BluezEmulation::characteristicPath(const QString &deviceId, const QString &uuid) const
{
    // The trailing slash limits the match to objects below this device; without it a device whose
    // path merely begins the same would match too.
    const QString device = EmulatedBluez::devicePath(deviceId) + QLatin1Char('/');
    const auto all = objects();
    for (auto it = all.begin(); it != all.end(); ++it) {
        // Empty for objects that are not characteristics; their missing UUID then differs from the
        // one asked for.
        const QVariantMap c = it->value(QStringLiteral("org.bluez.GattCharacteristic1"));
        if (it.key().startsWith(device) && c.value(QStringLiteral("UUID")).toString().compare(uuid, Qt::CaseInsensitive) == 0)
            return it.key();
    }
    return {};
}

QDBusMessage BluezEmulation::callObject(const QString &path, const QString &interface, const QString &member,
                                        const QList<QVariant> &arguments) const
{
    // Unlike call(), this logs nothing: an error reply goes back to the caller, who may be
    // expecting it.
    QDBusMessage message = QDBusMessage::createMethodCall(EmulatedBluez::kService, path, interface, member);
    message.setArguments(arguments);
    return QDBusConnection(m_control).call(message, QDBus::Block, 30000);
}
