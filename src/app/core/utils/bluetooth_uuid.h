#pragma once

#include <QAnyStringView>
#include <QBluetoothUuid>
#include <QUuid>

/// A Bluetooth UUID from a UUID or its text form ("4fafc201-1fb5-...",
/// braces optional; the null UUID where the text is none). Only the platform's
/// central loads Qt's Bluetooth module (when it is first opened): the rest of
/// the application makes its UUIDs with this, from the core module alone,
/// instead of the module's converting constructors.
inline QBluetoothUuid bleUuid(const QUuid &uuid)
{
    QBluetoothUuid result;
    static_cast<QUuid &>(result) = uuid;
    return result;
}
inline QBluetoothUuid bleUuid(QAnyStringView text)
{
    return bleUuid(QUuid::fromString(text));
}
