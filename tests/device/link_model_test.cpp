// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/injection.h"
#include "core/di/service_container.h"
#include "core/enums/enums.h"
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"
#include "repositories/firmware_repository/firmware_codec.h"
#include "features/memory_configuration/utils/memory_codec.h"
#include "features/memory_configuration/utils/remote_codec.h"
#include "models/bluetooth/bluetooth_failures.h"
#include "models/bluetooth/bluetooth_profile.h"
#include "models/bluetooth/custom_bluetooth_device.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

using P = BluetoothCharacteristicProperty;
using S = BluetoothServiceType;
using C = BluetoothCharacteristicType;

// Checks the profile in both directions, from type to UUID, service and properties and from UUID
// back to type. The table is written out independently of the profile's own data, so a changed
// entry there must be changed here as well.
TEST(BluetoothProfile, CharacteristicTableIsTheBoardsProfile)
{
    struct Row {
        C type;
        const char *uuid;
        S service;
        // Compared as a list, so the order counts: {write, read} does not equal {read, write}.
        QList<P> properties;
    };
    const QList<Row> rows = {
        {C::cbDiagnostics, "92b98272-aa69-4a1c-8f82-728f13e0ee0e", S::controlBoard, {P::read, P::write}},
        {C::cbParameters, "beb5483e-36e1-4688-b7f5-ea07361b26a8", S::controlBoard, {P::read, P::write}},
        {C::cbParametersM2, "243377b2-e132-436a-986b-a588dc37735f", S::controlBoard, {P::read, P::write}},
        {C::cbPassword, "f39855a4-98d8-4ca2-a7ac-9586bdaccd98", S::controlBoard, {P::read, P::write}},
        {C::rcTransmission, "6f7b55ac-7c0d-4c18-93a6-a355baddd01a", S::remote, {P::read, P::notify}},
        {C::rcSubstitution, "fc467a3b-2392-4642-9509-8b88ae8891b8", S::remote, {P::notify, P::write}},
        {C::eeToggleLock, "770bf732-0a8c-4de0-99b3-b8e82553e606", S::memory, {P::write, P::read}},
        {C::eePassword, "32738735-7a2a-4210-8fa5-26f12ac78a41", S::memory, {P::read, P::write}},
        {C::eeType, "9a0a658d-339d-49d2-abb2-a3f8650c5cad", S::memory, {P::read, P::notify}},
        {C::eeRead, "d8e706a7-9a72-4249-b4a3-ab8e888b67d6", S::memory, {P::write, P::notify}},
        {C::eeWrite, "7c501428-24bd-4c38-8141-4660201290ee", S::memory, {P::write, P::notify}},
        {C::fwName, "74a0ef74-9eeb-4b1c-ba61-56cd75b01489", S::firmware, {P::write, P::read}},
        {C::fwLoad, "af2a1b5e-89e3-48e8-8ebf-a22ef1683454", S::firmware, {P::write, P::notify}},
        {C::fwStart, "33cfdad8-5db3-4ef5-aaf9-2a6ab0d4a1b9", S::firmware, {P::write, P::notify}},
    };
    // With equal sizes, a characteristic added to the profile without a row here makes the test
    // fail, where the loop alone would pass over it.
    ASSERT_EQ(BluetoothProfile::allCharacteristics().size(), rows.size());
    for (const Row &r : rows) {
        // Names the characteristic in the output of a failing row, as the checks in the loop would
        // otherwise look alike.
        SCOPED_TRACE(Enums::toString(r.type).toStdString());
        EXPECT_EQ(BluetoothProfile::uuidText(r.type), QString::fromLatin1(r.uuid));
        EXPECT_EQ(BluetoothProfile::service(r.type), r.service);
        EXPECT_EQ(BluetoothProfile::properties(r.type), r.properties);
        // Matched as 128-bit values whatever text form the platform reports.
        const QUuid upper(QLatin1Char('{') + QString::fromLatin1(r.uuid).toUpper() + QLatin1Char('}'));
        EXPECT_EQ(BluetoothProfile::characteristicFromUuid(upper), r.type);
    }
    // An unknown UUID gives an empty optional, not an exception or a default type, so callers must
    // test the result before using it.
    EXPECT_FALSE(BluetoothProfile::characteristicFromUuid(QUuid(QStringLiteral(
                                                              "00000000-0000-0000-0000-000000000001")))
                     .has_value());
}

TEST(BluetoothProfile, ServicesAndTextForms)
{
    const QList<std::pair<S, QString>> services = {
        {S::controlBoard, "4fafc201-1fb5-459e-8fcc-c5c9c331914b"},
        {S::remote, "1e2c8655-4bea-4468-a68f-2686885a3aaa"},
        {S::memory, "9ff4195e-bb99-4379-8993-c133ca7b7e2d"},
        {S::firmware, "e7e5bc43-99a0-4329-a819-e151284111a0"},
    };
    // Upper-case text goes into the reverse lookup, which must still find the same service.
    for (const auto &[type, text] : services) {
        EXPECT_EQ(BluetoothProfile::uuid(type), QUuid(text));
        EXPECT_EQ(BluetoothProfile::serviceFromUuid(QUuid(text.toUpper())), type);
    }
    // The text form is the enum's type name, a dot and the value's name. Code that stores or
    // compares these texts breaks when either is renamed.
    EXPECT_EQ(Enums::toString(C::fwLoad), "BluetoothCharacteristicType.fwLoad");
    EXPECT_EQ(Enums::toString(S::controlBoard), "BluetoothServiceType.controlBoard");
    EXPECT_EQ(Enums::toString(P::notify), "BluetoothCharacteristicProperty.notify");
    EXPECT_EQ(Enums::toString(ConnectionType::bluetooth), "ConnectionType.bluetooth");
    // The numeric order of the enum matters here: bluetooth has to stay above internet, so values
    // must not be reordered freely.
    EXPECT_GT(static_cast<int>(ConnectionType::bluetooth), static_cast<int>(ConnectionType::internet));

    EXPECT_FALSE(BluetoothProfile::supports(C::rcTransmission, P::write));
    // The name suggests a plain read, but the table gives eeRead write and notify: a request is
    // written and the answer arrives as a notification. A direct read is therefore reported as
    // unsupported.
    EXPECT_FALSE(BluetoothProfile::supports(C::eeRead, P::read));
    EXPECT_TRUE(BluetoothProfile::supports(C::eeRead, P::notify));
}

TEST(BluetoothFailures, MessagesKeysAndDebugForms)
{
    // A failure has three texts: message() is the wording given by the caller, toString() a fixed
    // key that leaves the wording out, and toDebugString() the class name together with the
    // message.
    const BluetoothOperationFailure op(QStringLiteral("Invalid ACK"));
    EXPECT_EQ(op.message(), "Invalid ACK");
    EXPECT_EQ(op.toString(), "failures.bluetooth_operation");
    EXPECT_EQ(op.toDebugString(), "BluetoothOperationFailure(message: Invalid ACK)");
    EXPECT_TRUE(op.isFailure());

    // Takes no argument, so its message is fixed by the class itself.
    const BluetoothNotAvailableFailure na;
    EXPECT_EQ(na.message(), "Bluetooth is not available");
    EXPECT_EQ(na.toString(), "failures.bluetooth_not_available");
    EXPECT_EQ(na.toDebugString(), "BluetoothNotAvailableFailure(message: Bluetooth is not available)");
    EXPECT_TRUE(na.isFailure());
    // The dynamic type survives a copy held in a state.
    EXPECT_THROW(na.clone()->raise(), BluetoothNotAvailableFailure);
}

TEST(CustomBluetoothDevice, NameFallbackAndModelOnlyWithBoardInfo)
{
    // An empty name is replaced by the fallback text, while the id is kept as given. Of the three
    // Eeprom values the second is the one set, and isSMConnected reports true for it.
    const CustomBluetoothDevice unnamed(QStringLiteral("AA:BB"), QString(), std::nullopt, nullptr, Eeprom({0, 1, 0}));
    EXPECT_EQ(unnamed.name(), "Unknown Device");
    EXPECT_EQ(unnamed.remoteId(), "AA:BB");
    EXPECT_TRUE(unnamed.eeprom().isSMConnected());

    // A default-constructed board info still counts as present: what matters is that one was
    // passed, not what it contains. The given name is returned in place of the fallback.
    const CustomBluetoothDevice named(QStringLiteral("AA:BB"), QStringLiteral("Velmora"), ControlBoardInfo(), nullptr,
                                      Eeprom());
    EXPECT_EQ(named.name(), "Velmora");
    EXPECT_TRUE(named.boardInfo().has_value());
}

TEST(DeviceContainerRows, CodecsAreLazySingletons)
{
    // The container has to exist before the services are registered into it and must outlive the
    // lookups below, so it is declared first.
    ScopedServiceContainer scoped;
    TestEnv::run(registerServices(*scoped));
    // Comparing addresses shows that two lookups give the same object; a factory making a new
    // codec per lookup would give two different addresses while both are alive.
    EXPECT_EQ(&service<FirmwareCodec>(), &service<FirmwareCodec>());
    EXPECT_EQ(&service<MemoryCodec>(), &service<MemoryCodec>());
    EXPECT_EQ(&service<RemoteCodec>(), &service<RemoteCodec>());
}

} // namespace
