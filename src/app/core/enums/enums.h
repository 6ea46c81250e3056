// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMetaEnum>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

/// The enums shared across subsystems. Their log text is "Enum.value".
namespace Enums {
Q_NAMESPACE

enum class AuthenticationStatus { unknown, authenticated, unauthenticated, sessionExpired };
Q_ENUM_NS(AuthenticationStatus)

enum class Role { administrator, technician };
Q_ENUM_NS(Role)

enum class DataType { word, byte };
Q_ENUM_NS(DataType)

enum class ControlBoardWarning {
    externalPower,
    power24V,
    powerOkBatteryOk,
    batteryCharging,
    batteryFailure,
    lowVBusTension,
    networkFailure,
    setupNotExecuted,
};
Q_ENUM_NS(ControlBoardWarning)

enum class FileScope { firmware, none };
Q_ENUM_NS(FileScope)

enum class ButtonDirection { horizontal };
Q_ENUM_NS(ButtonDirection)

enum class ConnectionType { internet, bluetooth };
Q_ENUM_NS(ConnectionType)

enum class RemoteType { virtualRemote, physical };
Q_ENUM_NS(RemoteType)

enum class FileSystemEntryType { file, directory };
Q_ENUM_NS(FileSystemEntryType)

/// The value's name ("administrator", "word", ...).
template <typename E>
QString name(E value)
{
    return QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(static_cast<int>(value)));
}

/// "Enum.value", the text form used in logs.
template <typename E>
QString toString(E value)
{
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    return QString::fromLatin1(meta.enumName()) + QLatin1Char('.') + name(value);
}

/// The value whose name is `text`; none when no value has that name.
template <typename E>
std::optional<E> fromName(const QString &text)
{
    bool ok = false;
    const int v = QMetaEnum::fromType<E>().keyToValue(text.toLatin1().constData(), &ok);
    if (!ok)
        return std::nullopt;
    return static_cast<E>(v);
}

/// "word" or "byte".
QString dataTypeValue(DataType type);
/// The DataType whose value text equals `text`; throws std::invalid_argument otherwise.
DataType dataTypeFromValue(const QString &text);
/// "virtual" or "physical".
QString remoteTypeValue(RemoteType type);
std::optional<RemoteType> remoteTypeFromValue(const QString &text);
/// The link a route argument or a QML property names: the ConnectionType
/// itself, its name ("bluetooth" / "internet") or its number; none otherwise.
std::optional<ConnectionType> connectionTypeOf(const QVariant &value);

} // namespace Enums

using Enums::AuthenticationStatus;
using Enums::ButtonDirection;
using Enums::ConnectionType;
using Enums::ControlBoardWarning;
using Enums::DataType;
using Enums::FileScope;
using Enums::FileSystemEntryType;
using Enums::RemoteType;
using Enums::Role;
