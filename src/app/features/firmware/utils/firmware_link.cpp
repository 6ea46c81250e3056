// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/firmware/utils/firmware_link.h"

#include "core/di/service_container.h"
#include "services/bluetooth_service/ble_utils.h"
#include "core/utils/logging.h"
#include "features/firmware/exceptions/firmware_failures.h"
#include "repositories/firmware_repository/firmware_codec.h"
#include "features/firmware/utils/firmware_rules.h"
#include "models/bluetooth/bluetooth_failures.h"
#include "services/bluetooth_service/bluetooth_session.h"
#include "services/board_changes.h"
#include "services/device_block.h"
#include "services/mqtt_service/mqtt_service.h"

using C = BluetoothCharacteristicType;

// Loads a firmware file into records and carries it to a board over Bluetooth or the relay. load()
// reads and checks the whole file before anything reaches a board. An upload keeps the same order
// on both transports: the board's firmware name is cleared, the records go out in turn with an
// answer awaited after each send, and the new name is written last. An answer that is not a
// success throws and ends the upload at that point. start() announces its attempt whichever way it
// ends.
QCoro::Task<FirmwareImage> FirmwareImage::load(const FirmwareCodec &codec, QString path)
{
    FirmwareImage image;
    image.path = path;
    image.boardName = FirmwareCodec::firmwareNameOfFile(path);
    try {
        auto read = codec.getFirmwareData(path);
        image.lines = co_await std::move(read);
    } catch (const FirmwareFileError &e) {
        throw InvalidFirmwareFileFailure(QString::fromStdString(e.what()));
    } catch (const FirmwareFormatError &e) {
        throw e.toldIn(InvalidFirmwareFileFailure(QString::fromStdString(e.what())));
    }
    // The board answers each write: a record must go out whole in one.
    for (qsizetype i = 0; i < image.lines.size(); ++i) {
        try {
            BleUtils::requireFitsOneWrite(FirmwareCodec::recordBytes(image.lines.at(i)));
        } catch (const std::exception &e) {
            // Records are counted from 1 in the message: index 0 reads as record 1.
            throw InvalidFirmwareFileFailure(QStringLiteral("Firmware record %1: ").arg(i + 1)
                                             + QString::fromStdString(e.what()));
        }
    }
    co_return image;
}

QStringList FirmwareImage::items(int linesPerItem) const
{
    return FirmwareCodec::groupLines(lines, linesPerItem);
}

// Either way of reading ends in bytes, so one decoder serves both Bluetooth and the relay.
QCoro::Task<QString> FirmwareLink::readName() const
{
    // The relay gives the name as text, one character per byte.
    auto read = DeviceBlock::read(*this, C::fwName, &MqttService::getFirmware,
                                  [](const GetFirmwareMqttResponse &answer) { return HexUtils::codesOf(answer.name); });
    const DeviceBytes bytes = co_await std::move(read);
    co_return FirmwareCodec::decodeFirmwareName(bytes);
}

QCoro::Task<void> FirmwareLink::upload(const FirmwareImage &image, Progress progress) const
{
    if (isBluetooth()) {
        auto sent = uploadOverBluetooth(image, std::move(progress));
        co_await std::move(sent);
    } else {
        auto sent = uploadOverRelay(image, std::move(progress));
        co_await std::move(sent);
    }
}

QCoro::Task<void> FirmwareLink::uploadOverBluetooth(const FirmwareImage &image, Progress progress) const
{
    // The bytes of every record are made before the session opens, so a line that cannot be
    // converted fails while the board's firmware name is still untouched.
    QList<DeviceBytes> records;
    for (const QString &line : image.lines)
        records.append(FirmwareCodec::recordBytes(line));
    const std::chrono::milliseconds ackTimeout = m_timings.lineAckTimeout;

    auto sent = BluetoothSession::run(m_deviceId, [&](BluetoothSession &session) -> QCoro::Task<void> {
        auto body = [&](BleUtils::Send &send) -> QCoro::Task<void> {
            // Cleared only now, right before the first record: until here the
            // board keeps its firmware's name.
            auto cleared = session.write(C::fwName, FirmwareCodec::clearedFirmwareName());
            co_await std::move(cleared);
            for (qsizetype i = 0; i < records.size(); ++i) {
                auto request = send(records.at(i));
                const DeviceBytes answer = co_await std::move(request);
                // A refusal here ends the loop with an exception, so no later record follows and
                // the name stays cleared.
                BleUtils::requireAck(answer);
                // Reported only after the answer and counted from 1, so the last record reaches
                // the full count: of 4 records, the first gives percent(1, 4) and the last
                // percent(4, 4).
                if (progress)
                    progress(*FirmwareRules::percent(i + 1, records.size()));
            }
        };
        auto loaded = session.exchange(C::fwLoad, ackTimeout, std::move(body));
        co_await std::move(loaded);
        // An upload that breaks off earlier never gets here, so the board is not given the name of
        // a file it holds only in part.
        auto named = session.write(C::fwName, FirmwareCodec::encodeFirmwareName(image.boardName));
        co_await std::move(named);
    });
    co_await std::move(sent);
}

QCoro::Task<void> FirmwareLink::uploadOverRelay(const FirmwareImage &image, Progress progress) const
{
    MqttService &mqtt = service<MqttService>();
    const QStringList items = image.items(FirmwareImage::kLinesPerRelayItem);
    // Cleared only now, right before the first group of records.
    auto cleared = mqtt.setFirmware(m_deviceId, QString());
    co_await std::move(cleared);
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto loaded = mqtt.loadFirmware(m_deviceId, items.at(i));
        const LoadFirmwareMqttResponse answer = co_await std::move(loaded);
        if (!answer.success)
            throw BluetoothOperationFailure(QStringLiteral("Invalid ACK"));
        // Progress counts items, not lines: with 5 items, the second answer gives percent(2, 5).
        if (progress)
            progress(*FirmwareRules::percent(i + 1, items.size()));
    }
    // As over Bluetooth, the name goes last, once each item was acknowledged.
    auto named = mqtt.setFirmware(m_deviceId, image.boardName);
    co_await std::move(named);
}

QCoro::Task<void> FirmwareLink::start() const
{
    // A start whose answer was lost may still have started the firmware.
    std::exception_ptr failure;
    // The exception is kept rather than passed on at once, so that the announcement below goes out
    // after a failure too; it is thrown again afterwards and the caller still learns of it.
    try {
        auto started = startOnce();
        co_await std::move(started);
    } catch (...) {
        failure = std::current_exception();
    }
    BoardChanges::instance().announceFirmwareStart(m_type, m_deviceId);
    if (failure)
        std::rethrow_exception(failure);
}

// Runs one attempt without announcing it; a refusal throws on both transports, which is what
// start() catches.
QCoro::Task<void> FirmwareLink::startOnce() const
{
    if (isBluetooth()) {
        auto started = startOverBluetooth();
        co_await std::move(started);
        co_return;
    }
    auto asked = service<MqttService>().startFirmware(m_deviceId);
    const StartFirmwareMqttResponse answer = co_await std::move(asked);
    if (!answer.success)
        throw BluetoothOperationFailure(QStringLiteral("Invalid ACK"));
}

QCoro::Task<void> FirmwareLink::startOverBluetooth() const
{
    // Copied to a local so that the lambda captures the value and not this object.
    const std::chrono::milliseconds ackTimeout = m_timings.startAckTimeout;
    auto started = BluetoothSession::run(m_deviceId, [ackTimeout](BluetoothSession &session) -> QCoro::Task<void> {
        auto body = [](BleUtils::Send &send) -> QCoro::Task<void> {
            auto request = send(FirmwareCodec::startCommand());
            const DeviceBytes answer = co_await std::move(request);
            BleUtils::requireAck(answer);
        };
        auto exchanged = session.exchange(C::fwStart, ackTimeout, std::move(body));
        co_await std::move(exchanged);
    });
    co_await std::move(started);
}
