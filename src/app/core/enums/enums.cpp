// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/enums/enums.h"

#include <stdexcept>

namespace Enums {

QString dataTypeValue(DataType type)
{
    return type == DataType::word ? QStringLiteral("word") : QStringLiteral("byte");
}

DataType dataTypeFromValue(const QString &text)
{
    // Compares with the text dataTypeValue writes, so the match is exact: "Word" throws.
    for (DataType t : {DataType::word, DataType::byte}) {
        if (dataTypeValue(t) == text)
            return t;
    }
    throw std::invalid_argument("Unknown data type: " + text.toStdString());
}

QString remoteTypeValue(RemoteType type)
{
    return type == RemoteType::virtualRemote ? QStringLiteral("virtual") : QStringLiteral("physical");
}

std::optional<RemoteType> remoteTypeFromValue(const QString &text)
{
    // This text differs from the enumerator's name, virtualRemote, so fromName would not find it.
    if (text == QLatin1String("virtual"))
        return RemoteType::virtualRemote;
    if (text == QLatin1String("physical"))
        return RemoteType::physical;
    return std::nullopt;
}

std::optional<ConnectionType> connectionTypeOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<ConnectionType>())
        return value.value<ConnectionType>();
    // Strings must be handled before numbers: a QString also counts as convertible to int, and
    // toInt() would turn "bluetooth" into 0, which is internet.
    if (value.metaType().id() == QMetaType::QString)
        return fromName<ConnectionType>(value.toString());
    if (value.canConvert<int>()) {
        const int number = value.toInt();
        // internet is 0 and bluetooth 1; a number such as 2 gives none instead of a value without
        // an enumerator.
        if (number == int(ConnectionType::internet) || number == int(ConnectionType::bluetooth))
            return ConnectionType(number);
    }
    return std::nullopt;
}

} // namespace Enums
