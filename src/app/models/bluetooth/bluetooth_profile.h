// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QUuid>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

/// The GATT profile the boards expose: four services and fourteen
/// characteristics with the operations each allows. Every other part of the
/// link names a characteristic only through BluetoothCharacteristicType; the
/// UUIDs live in the one table behind these functions.
namespace BluetoothProfile {
Q_NAMESPACE

enum class BluetoothServiceType { controlBoard, remote, memory, firmware };
Q_ENUM_NS(BluetoothServiceType)

enum class BluetoothCharacteristicProperty { read, write, notify };
Q_ENUM_NS(BluetoothCharacteristicProperty)

enum class BluetoothCharacteristicType {
    cbDiagnostics,
    cbParameters,
    cbParametersM2,
    cbPassword,
    rcTransmission,
    rcSubstitution,
    eeToggleLock,
    eePassword,
    eeType,
    eeRead,
    eeWrite,
    fwName,
    fwLoad,
    fwStart,
};
Q_ENUM_NS(BluetoothCharacteristicType)

QUuid uuid(BluetoothServiceType service);
QUuid uuid(BluetoothCharacteristicType characteristic);
/// Lower-case UUID text without braces, as the link operations take it.
QString uuidText(BluetoothServiceType service);
QString uuidText(BluetoothCharacteristicType characteristic);

BluetoothServiceType service(BluetoothCharacteristicType characteristic);
/// The allowed operations in the profile's order (it shows in error texts).
QList<BluetoothCharacteristicProperty> properties(BluetoothCharacteristicType characteristic);
bool supports(BluetoothCharacteristicType characteristic, BluetoothCharacteristicProperty property);

/// The characteristic or service with that UUID, compared as 128-bit values.
std::optional<BluetoothCharacteristicType> characteristicFromUuid(const QUuid &id);
std::optional<BluetoothServiceType> serviceFromUuid(const QUuid &id);

QList<BluetoothServiceType> allServices();
QList<BluetoothCharacteristicType> allCharacteristics();

} // namespace BluetoothProfile

using BluetoothProfile::BluetoothCharacteristicProperty;
using BluetoothProfile::BluetoothCharacteristicType;
using BluetoothProfile::BluetoothServiceType;
