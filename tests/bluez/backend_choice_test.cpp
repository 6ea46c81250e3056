// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt Bluetooth's BlueZ backend: D-Bus whenever BlueZ answers on the system
// bus, whatever executables are visible, and never against the user's choice.
#include "platform/bluetooth/qt/bluez_backend.h"
#include "platform/bluetooth/qt/qt_ble_central.h"
#include "support/bluez_emulation.h"
#include "support/private_session_bus.h"
#include "support/test_env.h"

#include <QDBusConnectionInterface>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <optional>

namespace {

/// Keeps the process's value of the variable and puts it back.
class ScopedVariable {
public:
    ScopedVariable()
    {
        if (qEnvironmentVariableIsSet(BluezBackend::kVariable))
            m_value = qgetenv(BluezBackend::kVariable);
    }
    ~ScopedVariable()
    {
        if (m_value)
            qputenv(BluezBackend::kVariable, *m_value);
        else
            qunsetenv(BluezBackend::kVariable);
    }

private:
    std::optional<QByteArray> m_value;
};

} // namespace

TEST(BluezBackend, DBusIsChosenWhenBlueZAnswersAndTheUsersValueIsKept)
{
    if (!BluezEmulation::systemBus())
        GTEST_SKIP() << BluezEmulation::skipReason().toStdString();
    BluezEmulation bluez({QStringLiteral("--board"), QStringLiteral("5A:00:00:00:00:31")});
    ASSERT_TRUE(bluez.isRunning()) << bluez.error().toStdString();
    PrivateSessionBus &bus = *BluezEmulation::systemBus();
    const QDBusConnection withBlueZ = bus.connect(QStringLiteral("choice-with-bluez"));

    // Another bus where nobody is BlueZ, and one where somebody only took the name.
    PrivateSessionBus empty;
    ASSERT_TRUE(empty.isRunning()) << empty.skipReason().toStdString();
    const QDBusConnection withoutBlueZ = empty.connect(QStringLiteral("choice-without-bluez"));
    QDBusConnection impostor = empty.connect(QStringLiteral("choice-impostor"));

    ScopedVariable keep;
    struct Case {
        const char *name;
        std::optional<QByteArray> before;
        const QDBusConnection *bus;
        bool impostorOwnsTheName;
        BluezBackend::Choice choice;
        std::optional<QByteArray> after;
    };
    const Case cases[] = {
        {"BlueZ answers", std::nullopt, &withBlueZ, false, BluezBackend::Choice::dbus, QByteArray("5.42")},
        {"the user asked for the kernel backend", QByteArray("5.30"), &withBlueZ, false, BluezBackend::Choice::userSet,
         QByteArray("5.30")},
        {"the user's empty value", QByteArray(""), &withBlueZ, false, BluezBackend::Choice::userSet, QByteArray("")},
        {"no BlueZ on the bus", std::nullopt, &withoutBlueZ, false, BluezBackend::Choice::noBluez, std::nullopt},
        {"the name without BlueZ's objects", std::nullopt, &withoutBlueZ, true, BluezBackend::Choice::noBluez, std::nullopt},
        {"no bus at all", std::nullopt, nullptr, false, BluezBackend::Choice::noBluez, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before)
            qputenv(BluezBackend::kVariable, *c.before);
        else
            qunsetenv(BluezBackend::kVariable);
        if (c.impostorOwnsTheName) {
            ASSERT_TRUE(impostor.registerService(QStringLiteral("org.bluez")));
        }
        const QDBusConnection none(QStringLiteral("choice-not-connected"));
        EXPECT_EQ(BluezBackend::choose(c.bus ? *c.bus : none), c.choice);
        if (c.after)
            EXPECT_EQ(qgetenv(BluezBackend::kVariable), *c.after);
        else
            EXPECT_FALSE(qEnvironmentVariableIsSet(BluezBackend::kVariable));
        if (c.impostorOwnsTheName)
            impostor.unregisterService(QStringLiteral("org.bluez"));
    }
}

// The Qt central makes the choice itself, before Qt's first connection: on
// this machine no bluetoothd executable is visible, so without it Qt would
// take the kernel backend, and the link tests of this program could not
// connect at all.
TEST(BluezBackend, TheQtCentralHasChosenBeforeQtDid)
{
    if (!BluezEmulation::systemBus())
        GTEST_SKIP() << BluezEmulation::skipReason().toStdString();
    BluezEmulation bluez({QStringLiteral("--board"), QStringLiteral("5A:00:00:00:00:32")});
    ASSERT_TRUE(bluez.isRunning()) << bluez.error().toStdString();
    if (!QStandardPaths::findExecutable(QStringLiteral("bluetoothd")).isEmpty())
        std::printf("note: a bluetoothd executable is visible on this machine\n");
    QtBleCentral central;
    const BluezBackend::Choice choice = BluezBackend::ensureChosen();
    EXPECT_NE(choice, BluezBackend::Choice::noBluez);
    if (choice == BluezBackend::Choice::dbus) {
        EXPECT_EQ(qgetenv(BluezBackend::kVariable), QByteArray(BluezBackend::kDBusVersion));
    }
}
