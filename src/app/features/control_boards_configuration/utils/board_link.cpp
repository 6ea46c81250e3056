// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_configuration/utils/board_link.h"

#include "core/di/service_container.h"
#include "features/control_boards_configuration/utils/board_password_codec.h"
#include "models/bluetooth/bluetooth_failures.h"
#include "services/bluetooth_service/bluetooth_service.h"
#include "services/device_block.h"
#include "services/mqtt_service/mqtt_service.h"

using C = BluetoothCharacteristicType;

namespace {

QCoro::Task<DeviceBytes> readOverBluetooth(QString deviceId, C characteristic)
{
    auto read = service<BluetoothService>().readCharacteristic(deviceId, characteristic);
    co_return co_await std::move(read);
}

// The device id and bytes are taken by value, so they stay in the coroutine frame while the write
// is suspended.
QCoro::Task<void> writeOverBluetooth(QString deviceId, C characteristic, DeviceBytes bytes)
{
    auto write = service<BluetoothService>().writeCharacteristic(deviceId, characteristic, bytes);
    co_await std::move(write);
}

/// A parameter image written to `characteristic` over Bluetooth, or sent
/// with `relayWrite`.
QCoro::Task<void> writeImage(BoardLink link, C characteristic, DeviceBytes image,
                             QCoro::Task<void> (MqttService::*relayWrite)(QString, DeviceBytes))
{
    // The caller names both targets, the characteristic and the relay method, and the link picks
    // one. The image can be moved in either branch because only one of them runs.
    if (link.isBluetooth()) {
        auto write = writeOverBluetooth(link.deviceId(), characteristic, std::move(image));
        co_await std::move(write);
        co_return;
    }
    auto sent = (service<MqttService>().*relayWrite)(link.deviceId(), std::move(image));
    co_await std::move(sent);
}

// Stricter than the codec's decode(), which accepts any code from 0 to 255: a byte of 200 decodes
// to a character but is refused here. Space (32) and tilde (126) are the outermost codes that
// pass, and an empty password passes unchanged.
QString requirePrintable(QString password)
{
    for (const QChar c : password) {
        if (c.unicode() < 32 || c.unicode() > 126)
            throw BluetoothOperationFailure(QStringLiteral("Board password holds a character that is not printable"));
    }
    return password;
}

} // namespace

QCoro::Task<DeviceBytes> BoardLink::readParameters() const
{
    // The characteristic serves the Bluetooth path; the relay method and the answer's member that
    // holds the bytes serve the relay path. The three must belong to the same block.
    return DeviceBlock::read(*this, C::cbParameters, &MqttService::getParameters, &GetParametersMqttResponse::dati);
}

QCoro::Task<DeviceBytes> BoardLink::readParametersM2() const
{
    return DeviceBlock::read(*this, C::cbParametersM2, &MqttService::getParametersM2,
                             &GetParametersM2MqttResponse::dati);
}

QCoro::Task<void> BoardLink::writeParameters(DeviceBytes image) const
{
    // Passing *this copies the link into the coroutine's own parameter, so the transfer does not
    // depend on this object staying alive.
    return writeImage(*this, C::cbParameters, std::move(image), &MqttService::setParameters);
}

QCoro::Task<void> BoardLink::writeParametersM2(DeviceBytes image) const
{
    return writeImage(*this, C::cbParametersM2, std::move(image), &MqttService::setParametersM2);
}

QCoro::Task<DeviceBytes> BoardLink::readDiagnostics() const
{
    return DeviceBlock::read(*this, C::cbDiagnostics, &MqttService::getDiagnostics, &GetDiagnosticsMqttResponse::dati);
}

QCoro::Task<QString> BoardLink::readPassword() const
{
    // The coroutine reaches the link only through its this pointer. Both branches read m_deviceId
    // before their first co_await and use locals afterwards; keep that order, because the link may
    // be gone when the coroutine resumes.
    if (isBluetooth()) {
        auto read = readOverBluetooth(m_deviceId, C::cbPassword);
        const DeviceBytes bytes = co_await std::move(read);
        co_return requirePrintable(BoardPasswordCodec::decode(bytes));
    }
    auto answer = service<MqttService>().getPassword(m_deviceId);
    // The relay delivers text rather than bytes, so decode() is skipped, but the same printable
    // check applies and both paths refuse the same passwords.
    co_return requirePrintable((co_await std::move(answer)).password);
}

QCoro::Task<void> BoardLink::writePassword(QString password) const
{
    // Checked on both paths: the board keeps one printable ASCII byte per character.
    DeviceBytes bytes = BoardPasswordCodec::encode(password);
    // Only this branch sends the encoded bytes. On the relay path encode() acts purely as the
    // check: its exception ends the coroutine before anything is sent and reaches the caller when
    // the task is awaited.
    if (isBluetooth()) {
        auto write = writeOverBluetooth(m_deviceId, C::cbPassword, std::move(bytes));
        co_await std::move(write);
        co_return;
    }
    // The relay takes the password as text, so the original string is moved here, after encode()
    // has read it.
    auto sent = service<MqttService>().setPassword(m_deviceId, std::move(password));
    co_await std::move(sent);
}
