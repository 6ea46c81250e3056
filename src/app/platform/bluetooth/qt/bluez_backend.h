// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>

/// Qt Bluetooth drives BlueZ over D-Bus only when it finds a `bluetoothd`
/// executable of version 5.42 or newer; otherwise (no executable to be seen,
/// as in a container or a Flatpak) it falls back to raw kernel sockets,
/// which need privileges and do not work there. BlueZ answering on the
/// system bus is the better sign: then Qt is told to use D-Bus through its
/// override `BLUETOOTH_FORCE_DBUS_LE_VERSION`, unless the user set that
/// variable already. Qt reads it once per process, at its first Bluetooth
/// LE connection.
namespace BluezBackend {

inline constexpr const char *kVariable = "BLUETOOTH_FORCE_DBUS_LE_VERSION";
/// The first BlueZ whose D-Bus GATT interfaces Qt uses.
inline constexpr const char *kDBusVersion = "5.42";

enum class Choice {
    userSet,   // the variable was set before: left as it is
    dbus,      // BlueZ answered on the bus: the variable now names the D-Bus backend
    noBluez,   // nobody answers as BlueZ: Qt detects on its own
};

/// Decides on `systemBus` (BlueZ answers when `org.bluez` lists its objects).
Choice choose(const QDBusConnection &systemBus);

/// choose() on the system bus, once per process; before Qt Bluetooth's first use.
Choice ensureChosen();

/// Whether Qt drives BlueZ over D-Bus after ensureChosen(): BlueZ answered,
/// or the user's variable names 5.42 or newer.
bool usesDBus();

} // namespace BluezBackend
