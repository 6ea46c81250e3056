// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memory_configuration/utils/memory_link.h"

#include "core/config/app_crashlytics.h"
#include "core/di/service_container.h"
#include "services/bluetooth_service/ble_utils.h"
#include "features/memory_configuration/utils/memory_codec.h"
#include "features/memory_configuration/utils/memory_logging.h"
#include "features/memory_configuration/utils/remote_codec.h"
#include "models/bluetooth/bluetooth_failures.h"
#include "services/bluetooth_service/bluetooth_session.h"
#include "services/device_block.h"
#include "services/mqtt_service/mqtt_service.h"

using C = BluetoothCharacteristicType;

namespace {

// Both write paths call this after the last slot and before the password and the lock. With 30
// slots and 29 acknowledgements it throws, and neither of the two is sent; an image without
// records passes.
void requireAllAcknowledged(int acknowledged, qsizetype slots)
{
    if (acknowledged != slots)
        throw BluetoothOperationFailure(QStringLiteral("Failed to write all remotes to memory."));
}

} // namespace

// DeviceBlock::read() is given both routes, the Bluetooth characteristic and the relay request
// with the answer field that holds the block.
QCoro::Task<DeviceBytes> MemoryLink::readMemoryType() const
{
    return DeviceBlock::read(*this, C::eeType, &MqttService::getEepromRc, &GetEepromRcMqttResponse::eeprom);
}

QCoro::Task<DeviceBytes> MemoryLink::readPassword() const
{
    // The relay gives the password as text, one character per byte.
    return DeviceBlock::read(*this, C::eePassword, &MqttService::getRcPassword,
                             [](const GetRcPasswordMqttResponse &answer) { return HexUtils::codesOf(answer.password); });
}

// Both paths work alike: the memory type gives the slot count, then the slots are read one at a
// time from 0. onSize() comes before the first slot and onRead() counts from 1, so 30 slots report
// 1 to 30. A count of 0 calls onSize(0) and returns an empty list. An error on the way throws, and
// the records read so far are not returned.
QCoro::Task<QList<DeviceBytes>> MemoryLink::readRecords(std::function<void(int)> onSize,
                                                        std::function<void(int)> onRead) const
{
    const MemoryCodec &memoryCodec = service<MemoryCodec>();
    QList<DeviceBytes> records;
    if (!isBluetooth()) {
        MqttService &mqtt = service<MqttService>();
        auto readType = mqtt.getEepromRc(m_deviceId);
        const GetEepromRcMqttResponse type = co_await std::move(readType);
        const int count = memoryCodec.parseSize(type.eeprom);
        onSize(count);
        for (int slot = 0; slot < count; ++slot) {
            auto read = mqtt.readEepromRc(m_deviceId, slot);
            const ReadEepromRcMqttResponse answer = co_await std::move(read);
            records.append(answer.rc);
            onRead(slot + 1);
        }
        co_return records;
    }
    const std::chrono::milliseconds ackTimeout = m_timings.slotAckTimeout;
    // The lambda captures locals of this coroutine by reference. They stay alive because this
    // frame is suspended at the co_await below until the session ends.
    auto session = BluetoothSession::run(m_deviceId, [&](BluetoothSession &link) -> QCoro::Task<void> {
        auto readType = link.read(C::eeType);
        const DeviceBytes block = co_await std::move(readType);
        const int count = memoryCodec.parseSize(block);
        onSize(count);
        // Each request waits for its answer before the next slot is asked for, which keeps the
        // records in slot order.
        auto body = [&records, &onRead, count](BleUtils::Send &send) -> QCoro::Task<void> {
            for (int slot = 0; slot < count; ++slot) {
                auto request = send(RemoteCodec::getRemoteIndex(slot));
                DeviceBytes record = co_await std::move(request);
                records.append(std::move(record));
                onRead(slot + 1);
            }
        };
        // The exchange starts only after the memory type is read, since its body needs the count;
        // the timeout is the one for a slot.
        auto exchange = link.exchange(C::eeRead, ackTimeout, std::move(body));
        co_await std::move(exchange);
    });
    co_await std::move(session);
    co_return records;
}

// The order is the same on both paths: records, acknowledgement check, password, lock. A refused
// slot lets the loop go on but fails the write after it, whereas an error thrown by a request ends
// the write at once. Slots already written are not rolled back.
QCoro::Task<void> MemoryLink::write(const MemoryImage &image, std::function<void()> onAcknowledged) const
{
    int acknowledged = 0;
    // Shared by both paths, so the progress callback and the final check rest on the same count.
    const auto countAck = [&acknowledged, &onAcknowledged] {
        ++acknowledged;
        onAcknowledged();
    };

    if (!isBluetooth()) {
        MqttService &mqtt = service<MqttService>();
        for (const DeviceBytes &record : image.records) {
            auto write = mqtt.writeEepromRc(m_deviceId, record);
            const WriteEepromRcMqttResponse answer = co_await std::move(write);
            // A refusal arrives as an answer with success false, not as an exception; it is just
            // left out of the count.
            if (answer.success)
                countAck();
        }
        requireAllAcknowledged(acknowledged, image.records.size());
        // An absent password leaves the receiver's one untouched, while a present but empty one is
        // sent and clears it. The relay takes the text as it is; the Bluetooth path encodes it to
        // bytes.
        if (image.password) {
            auto setPassword = mqtt.setRcPassword(m_deviceId, *image.password);
            co_await std::move(setPassword);
        }
        auto lock = mqtt.lockEepromRc(m_deviceId, image.locked);
        co_await std::move(lock);
        co_return;
    }

    const MemoryCodec &memoryCodec = service<MemoryCodec>();
    const std::chrono::milliseconds ackTimeout = m_timings.slotAckTimeout;
    auto session = BluetoothSession::run(m_deviceId, [&](BluetoothSession &link) -> QCoro::Task<void> {
        auto body = [&image, &countAck](BleUtils::Send &send) -> QCoro::Task<void> {
            // A refused slot is not counted; the next slots are still written.
            for (const DeviceBytes &record : image.records) {
                auto request = send(record);
                const DeviceBytes answer = co_await std::move(request);
                // isAck() only tests the answer, so a refusal does not leave the loop as it would
                // with requireAck() in linkVirtualRemote().
                if (BleUtils::isAck(answer))
                    countAck();
            }
        };
        auto exchange = link.exchange(C::eeWrite, ackTimeout, std::move(body));
        co_await std::move(exchange);
        // Checked inside the session, once the exchange is over, so that a failure skips the
        // remaining writes on this link.
        requireAllAcknowledged(acknowledged, image.records.size());
        if (image.password) {
            // encodePassword() throws unless the password is empty or six ASCII letters or digits;
            // the lock is then not written.
            auto setPassword = link.write(C::eePassword, memoryCodec.encodePassword(*image.password));
            co_await std::move(setPassword);
        }
        // The lock is written on every save.
        auto lock = link.write(C::eeToggleLock, memoryCodec.encodeLock(image.locked));
        co_await std::move(lock);
    });
    co_await std::move(session);
}

// The code is taken by value so that the coroutine owns it; the nested lambda refers to it across
// the suspensions.
QCoro::Task<void> MemoryLink::linkVirtualRemote(DeviceBytes code) const
{
    // Linking has its own answer time, 30 seconds by default against 10 for a slot.
    const std::chrono::milliseconds ackTimeout = m_timings.linkAckTimeout;
    auto session = BluetoothSession::run(m_deviceId, [&](BluetoothSession &link) -> QCoro::Task<void> {
        auto body = [&code](BleUtils::Send &send) -> QCoro::Task<void> {
            qCDebug(lcMemory) << "Writing virtual remote linking code:" << code;
            auto request = send(code);
            const DeviceBytes answer = co_await std::move(request);
            // There is only one frame to send, so a refusal fails the whole procedure.
            BleUtils::requireAck(answer);
        };
        auto exchange = link.exchange(C::rcSubstitution, ackTimeout, std::move(body));
        co_await std::move(exchange);
    });
    co_await std::move(session);
}

// No BluetoothSession here, because it would close the link on return while the frames must keep
// coming. The caller therefore has to end a listen with stopListening() or stopListeningQuietly().
QCoro::Task<NotificationStreamPtr> MemoryLink::listen() const
{
    // Connects and discovers; the link stays open until the stop.
    auto subscribed = service<BluetoothService>().subscribeToNotifications(m_deviceId, C::rcTransmission);
    co_return co_await std::move(subscribed);
}

QCoro::Task<void> MemoryLink::stopListening(QMetaObject::Connection frames) const
{
    BluetoothService &ble = service<BluetoothService>();
    // Has to come before the unsubscribing below, which closes the link: the frames connection
    // must already be tied to the disconnect when that happens.
    ble.cancelSubscriptionWhenDisconnected(m_deviceId, frames);
    // Without keepConnection: notifications off, then the link is closed
    // (also when switching them off fails).
    auto off = ble.unsubscribeFromNotifications(m_deviceId, C::rcTransmission);
    co_await std::move(off);
}

// Takes no frames connection, unlike stopListening(), so ending that one is left to the caller.
QCoro::Task<void> MemoryLink::stopListeningQuietly() const
{
    std::exception_ptr error;
    try {
        auto off = service<BluetoothService>().unsubscribeFromNotifications(m_deviceId, C::rcTransmission);
        co_await std::move(off);
    } catch (...) {
        // Kept past the handler so that it can be described in the log; it stays null on success
        // and nothing is logged.
        error = std::current_exception();
    }
    if (error)
        qCWarning(lcMemory).noquote() << "Switching the notifications off failed:" << AppCrashlytics::describe(error);
}
