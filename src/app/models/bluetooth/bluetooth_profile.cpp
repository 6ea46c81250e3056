// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/bluetooth/bluetooth_profile.h"

#include <array>

namespace BluetoothProfile {

namespace {
using P = BluetoothCharacteristicProperty;
using S = BluetoothServiceType;
using C = BluetoothCharacteristicType;

struct ServiceRow {
    S type;
    const char *uuid;
};

struct CharacteristicRow {
    C type;
    const char *uuid;
    S service;
    std::array<P, 2> properties; // every characteristic allows exactly two operations
};

// Indexed by the enum's numeric value, so the rows must stay in the declaration order of
// BluetoothServiceType.
const std::array<ServiceRow, 4> kServices = {{
    {S::controlBoard, "4fafc201-1fb5-459e-8fcc-c5c9c331914b"},
    {S::remote, "1e2c8655-4bea-4468-a68f-2686885a3aaa"},
    {S::memory, "9ff4195e-bb99-4379-8993-c133ca7b7e2d"},
    {S::firmware, "e7e5bc43-99a0-4329-a819-e151284111a0"},
}};

// Same rule as above for BluetoothCharacteristicType: eeType is the ninth enumerator, value 8, and
// so must be the row at index 8. A new characteristic needs its enumerator and its row at the same
// position, and the array size raised. The order inside each property pair also matters, because
// properties() passes it on.
const std::array<CharacteristicRow, 14> kCharacteristics = {{
    {C::cbDiagnostics, "92b98272-aa69-4a1c-8f82-728f13e0ee0e", S::controlBoard, {{P::read, P::write}}},
    {C::cbParameters, "beb5483e-36e1-4688-b7f5-ea07361b26a8", S::controlBoard, {{P::read, P::write}}},
    {C::cbParametersM2, "243377b2-e132-436a-986b-a588dc37735f", S::controlBoard, {{P::read, P::write}}},
    {C::cbPassword, "f39855a4-98d8-4ca2-a7ac-9586bdaccd98", S::controlBoard, {{P::read, P::write}}},
    {C::rcTransmission, "6f7b55ac-7c0d-4c18-93a6-a355baddd01a", S::remote, {{P::read, P::notify}}},
    {C::rcSubstitution, "fc467a3b-2392-4642-9509-8b88ae8891b8", S::remote, {{P::notify, P::write}}},
    {C::eeToggleLock, "770bf732-0a8c-4de0-99b3-b8e82553e606", S::memory, {{P::write, P::read}}},
    {C::eePassword, "32738735-7a2a-4210-8fa5-26f12ac78a41", S::memory, {{P::read, P::write}}},
    {C::eeType, "9a0a658d-339d-49d2-abb2-a3f8650c5cad", S::memory, {{P::read, P::notify}}},
    {C::eeRead, "d8e706a7-9a72-4249-b4a3-ab8e888b67d6", S::memory, {{P::write, P::notify}}},
    {C::eeWrite, "7c501428-24bd-4c38-8141-4660201290ee", S::memory, {{P::write, P::notify}}},
    {C::fwName, "74a0ef74-9eeb-4b1c-ba61-56cd75b01489", S::firmware, {{P::write, P::read}}},
    {C::fwLoad, "af2a1b5e-89e3-48e8-8ebf-a22ef1683454", S::firmware, {{P::write, P::notify}}},
    {C::fwStart, "33cfdad8-5db3-4ef5-aaf9-2a6ab0d4a1b9", S::firmware, {{P::write, P::notify}}},
}};

const ServiceRow &row(S s)
{
    // at() checks the bound, so an enumerator without a row throws std::out_of_range instead of
    // reading past the table.
    return kServices.at(static_cast<std::size_t>(s));
}

const CharacteristicRow &row(C c)
{
    return kCharacteristics.at(static_cast<std::size_t>(c));
}
} // namespace

QUuid uuid(BluetoothServiceType s)
{
    return QUuid(QLatin1String(row(s).uuid));
}

QUuid uuid(BluetoothCharacteristicType c)
{
    return QUuid(QLatin1String(row(c).uuid));
}

QString uuidText(BluetoothServiceType s)
{
    // Returns the table text as typed, so the rows themselves must keep the lower-case form
    // without braces; QUuid::toString() would add braces by default.
    return QString::fromLatin1(row(s).uuid);
}

QString uuidText(BluetoothCharacteristicType c)
{
    return QString::fromLatin1(row(c).uuid);
}

BluetoothServiceType service(BluetoothCharacteristicType c)
{
    return row(c).service;
}

QList<BluetoothCharacteristicProperty> properties(BluetoothCharacteristicType c)
{
    // Copies the pair in row order: rcSubstitution gives notify, then write, while cbPassword
    // gives read, then write.
    return QList<P>(row(c).properties.begin(), row(c).properties.end());
}

bool supports(BluetoothCharacteristicType c, BluetoothCharacteristicProperty p)
{
    for (const P q : row(c).properties) {
        if (q == p)
            return true;
    }
    return false;
}

std::optional<BluetoothCharacteristicType> characteristicFromUuid(const QUuid &id)
{
    for (const CharacteristicRow &r : kCharacteristics) {
        // The comparison goes from the row's type back through row(), so it uses the UUID found at
        // that enum index. With rows out of enum order the UUID tested would belong to another
        // row. A null or foreign UUID matches nothing and ends in nullopt.
        if (uuid(r.type) == id)
            return r.type;
    }
    return std::nullopt;
}

std::optional<BluetoothServiceType> serviceFromUuid(const QUuid &id)
{
    for (const ServiceRow &r : kServices) {
        if (uuid(r.type) == id)
            return r.type;
    }
    return std::nullopt;
}

QList<BluetoothServiceType> allServices()
{
    // Follows table order, which is also the enum order.
    QList<S> out;
    for (const ServiceRow &r : kServices)
        out.append(r.type);
    return out;
}

QList<BluetoothCharacteristicType> allCharacteristics()
{
    QList<C> out;
    for (const CharacteristicRow &r : kCharacteristics)
        out.append(r.type);
    return out;
}

} // namespace BluetoothProfile
