// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/bluetooth/qt/bluez_backend.h"

#include "core/utils/logging.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVersionNumber>

namespace BluezBackend {

// Decides, before Qt Bluetooth is used, whether BlueZ is reachable over D-Bus, and records a
// positive answer in the process environment, where Qt reads it. A variable that is already set,
// even to an empty value, wins without the bus being asked. ensureChosen() caches the decision,
// and usesDBus() turns it into a yes or no.
Choice choose(const QDBusConnection &systemBus)
{
    if (qEnvironmentVariableIsSet(kVariable)) {
        qCInfo(lcBle) << "Qt Bluetooth's BlueZ backend chosen by" << kVariable << "=" << qgetenv(kVariable);
        return Choice::userSet;
    }
    const QString service = QStringLiteral("org.bluez");
    if (!systemBus.isConnected() || !systemBus.interface() || !systemBus.interface()->isServiceRegistered(service))
        return Choice::noBluez;
    // The name alone could be anybody's: BlueZ 5 lists its objects.
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/"),
                                                       QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                       QStringLiteral("GetManagedObjects"));
    // Blocks the calling thread for up to 3000 ms; a timeout comes back as an error message and so
    // counts as no BlueZ.
    const QDBusMessage answer = QDBusConnection(systemBus).call(call, QDBus::Block, 3000);
    if (answer.type() != QDBusMessage::ReplyMessage) {
        qCInfo(lcBle) << "org.bluez does not list its objects:" << answer.errorName();
        return Choice::noBluez;
    }
    qputenv(kVariable, kDBusVersion);
    qCInfo(lcBle) << "BlueZ answers on the system bus: Qt Bluetooth uses its D-Bus backend";
    return Choice::dbus;
}

Choice ensureChosen()
{
    // Cached because choose() sets the variable itself: a second run would find it and report
    // userSet.
    static const Choice choice = choose(QDBusConnection::systemBus());
    return choice;
}

bool usesDBus()
{
    switch (ensureChosen()) {
    case Choice::dbus:
        return true;
    case Choice::noBluez:
        return false;
    case Choice::userSet:
        break;
    }
    // Compared by segment, not as text: "5.50" passes, "5.9" does not (9 < 42), and a value
    // without a leading number is null and gives false.
    const QVersionNumber version = QVersionNumber::fromString(qEnvironmentVariable(kVariable));
    return !version.isNull() && version >= QVersionNumber::fromString(QLatin1String(kDBusVersion));
}

} // namespace BluezBackend
