// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class PrivateSessionBus;

/// The emulated BlueZ of a test or of the sandbox: the process's system bus
/// is a private D-Bus daemon (DBUS_SYSTEM_BUS_ADDRESS names it, so Qt
/// Bluetooth finds BlueZ there), and `orvapp-emulated-bluez` serves
/// `org.bluez` on it with simulated boards. The test steers the boards and
/// the radio's faults through the emulator's control object.
class BluezEmulation {
public:
    /// The process's private system bus, started the first time; null when
    /// it cannot run (skipReason() says why). Call it before anything in the
    /// process uses the system bus. It is stopped when the application ends.
    static PrivateSessionBus *systemBus();
    static QString skipReason();

    /// Starts the emulator with these arguments (besides the bus address):
    /// "--board <address>[=<name>]", "--sandbox", "--unknown".
    explicit BluezEmulation(const QStringList &arguments);
    /// Stops the emulator and waits until its name is free again.
    ~BluezEmulation();
    BluezEmulation(const BluezEmulation &) = delete;
    BluezEmulation &operator=(const BluezEmulation &) = delete;

    [[nodiscard]] bool isRunning() const { return m_running; }
    /// Why it does not run (with what the emulator printed).
    [[nodiscard]] const QString &error() const { return m_error; }

    // --- the radio's faults, one per call of the operation:
    // "Connect", "Disconnect", "StartDiscovery", "ReadValue:<characteristic>",
    // "WriteValue:<characteristic>", "StartNotify:<characteristic>",
    // "StopNotify:<characteristic>"; hold() and release() also take
    // "ResolveServices" (after Connect was answered, before ServicesResolved).
    /// The next call is answered with this D-Bus error.
    void fail(const QString &deviceId, const QString &operation, const QString &errorName, const QString &text = {});
    /// Calls are kept unanswered until release() (a slow answer).
    void hold(const QString &deviceId, const QString &operation);
    void release(const QString &deviceId, const QString &operation);
    [[nodiscard]] QStringList heldCalls() const;
    /// Which the client hears first when a link is lost under a call: the
    /// loss (the device's Connected going false), or the call's error.
    enum class LinkLossOrder { lossFirst, errorFirst };
    /// The board goes out of range now / at its n-th GATT operation from now.
    void dropLink(const QString &deviceId);
    /// \a times links in a row are lost, each at its n-th operation.
    void dropLinkAtOperation(const QString &deviceId, int n, LinkLossOrder order = LinkLossOrder::lossFirst,
                             int times = 1);
    /// The adapter is switched off or on (as by the user).
    void setPowered(bool powered);

    // --- the boards
    /// A remote pressed near the board: a live frame on its remote channel.
    void press(const QString &deviceId, quint32 code, quint8 key, quint16 counter);
    /// What the board holds: parameters, parametersM2, boardPassword,
    /// memoryPassword, eeType, statusBlock, lock, firmwareName, firmwareLines,
    /// firmwareStarted, records (every slot, 9 bytes each), linkedCodes,
    /// connected, idle, notifying (the characteristics whose notifications
    /// BlueZ has confirmed to the client), connects, disconnects, log.
    [[nodiscard]] QVariantMap board(const QString &deviceId) const;
    void setBoard(const QString &deviceId, const QVariantMap &fields);
    void addBoard(const QString &deviceId, const QString &name);
    /// Every call the emulator took: "<member> <object path>[ type=<write type>]".
    [[nodiscard]] QStringList calls() const;

    // --- BlueZ's objects, as any client of it sees them
    /// Object path -> interface -> properties (GetManagedObjects).
    [[nodiscard]] QMap<QString, QMap<QString, QVariantMap>> objects() const;
    /// The path of a device's characteristic with this UUID; empty when BlueZ shows none.
    [[nodiscard]] QString characteristicPath(const QString &deviceId, const QString &uuid) const;
    /// A method call on one of BlueZ's objects, made as a client of its own.
    QDBusMessage callObject(const QString &path, const QString &interface, const QString &member,
                            const QList<QVariant> &arguments = {}) const;

private:
    QDBusMessage call(const QString &member, const QList<QVariant> &arguments) const;

    QProcess m_process;
    QDBusConnection m_control{QString()};
    bool m_running = false;
    QString m_error;
};
