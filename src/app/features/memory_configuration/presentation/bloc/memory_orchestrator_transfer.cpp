// The memory import and the write-back with store: the two long transfers of
// the memory configuration orchestrator, over Bluetooth or the relay.

#include "features/memory_configuration/presentation/bloc/memory_configuration_orchestrator_bloc.h"

#include "core/di/service_container.h"
#include "services/bluetooth_service/ble_utils.h"
#include "features/memory_configuration/exceptions/memory_configuration_failures.h"
#include "features/memory_configuration/presentation/bloc/memory_orchestrator_internal.h"
#include "features/memory_configuration/utils/memory_codec.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"
#include "features/memory_configuration/utils/memory_logging.h"
#include "features/memory_configuration/utils/remote_codec.h"
#include "models/bluetooth/bluetooth_failures.h"
#include "services/bluetooth_service/bluetooth_service.h"
#include "services/memory_service.h"
#include "services/mqtt_service/mqtt_service.h"

#include <QSet>

#include <algorithm>

using namespace MemoryConfigurationEvents;
using MemoryOrchestratorInternal::attempt;
using C = BluetoothCharacteristicType;

namespace {

/// An empty slot: a well-formed record without a remote code. A malformed
/// record is not empty; decoding reports and skips it.
bool isEmptySlot(const DeviceBytes &record)
{
    try {
        return RemoteCodec::isEmptyData(record);
    } catch (const std::exception &) {
        return false;
    }
}

/// "1, 2, 3": bytes as the log shows them.
QString bytesText(const DeviceBytes &bytes)
{
    QStringList out;
    for (int b : bytes)
        out.append(QString::number(b));
    return out.join(QStringLiteral(", "));
}

/// The order and channel of the first button of the memory's first remote
/// that is not virtual; both absent without one (the encoder's own
/// defaults then apply).
struct SlotDefaults {
    std::optional<int> order;
    std::optional<int> channel;
};

SlotDefaults slotDefaults(const QList<Remote> &remotes)
{
    for (const Remote &remote : remotes) {
        if (remote.type() == RemoteType::virtualRemote)
            continue;
        if (remote.remoteButtons() && !remote.remoteButtons()->isEmpty()) {
            const RemoteButton &button = remote.remoteButtons()->first();
            return {int(button.order()), int(button.channel())};
        }
        return {};
    }
    return {};
}

/// What the write-back sends: one record per slot of the memory type (the
/// remotes in order, then empty records), the password bytes when the lock
/// choice changed, and the lock. Built whole before the first write, so a remote
/// that cannot be encoded stops the save with nothing written.
struct MemoryImage {
    QList<DeviceBytes> records;
    /// The password to write: only when the lock choice changed (empty on an unlock).
    std::optional<QString> password;
    bool locked = false;
};

MemoryImage imageOf(const Memory &memory, const std::optional<QString> &password, bool lockChanged)
{
    MemoryImage image;
    const QList<Remote> remotes = memory.remotes().value_or(QList<Remote>());
    const SlotDefaults defaults = slotDefaults(remotes);
    const RemoteCodec &codec = service<RemoteCodec>();
    const qint64 size = std::clamp<qint64>(memory.memoryType().size(), 0, 0x10000);
    for (int slot = 0; slot < size; ++slot) {
        image.records.append(slot < remotes.size()
                                 ? codec.encodeRemoteData(slot, remotes.at(slot), defaults.order, defaults.channel)
                                 : RemoteCodec::emptyRecord(slot));
    }
    image.locked = memory.isBlocked();
    // A changed lock choice always writes a password: the one given for a
    // lock, the empty one for an unlock (a text typed for a lock and then left
    // behind never reaches the receiver, and the old password goes with the lock).
    if (lockChanged) {
        image.password = image.locked ? password.value_or(QString()) : QString();
        // Refuses anything the receiver could not give back.
        (void)service<MemoryCodec>().encodePassword(*image.password);
    }
    return image;
}

void requireAllAcknowledged(int acknowledged, qsizetype slots)
{
    if (acknowledged != slots)
        throw BluetoothOperationFailure(QStringLiteral("Failed to write all remotes to memory."));
}

} // namespace

// ------------------------------------------------------------------------------------------------
// Import

QCoro::Task<void> MemoryConfigurationOrchestratorBloc::onPrepareMemoryImport(const PrepareMemoryImportOperation &,
                                                                             Emit &emit)
{
    if (isHandling<StartMemoryImportOperation>())
        co_return; // an import is running: one press, one import
    publish(emit, [](State &s) {
        s.importMemoryStatus = ScreenStatus::Loading;
        s.importMemoryProgress = 0;
        s.importMemoryTotal = 0;
        s.requestPasswordStatus = ScreenStatus::Initial;
    });
    if (!emit.isAlive())
        co_return;
    const QString deviceId = emit.state().deviceId;
    const bool bluetooth = emit.state().isBluetooth();
    bool locked = false;
    auto work = attempt([&]() -> QCoro::Task<void> {
        auto read = MemoryOrchestratorInternal::readMemoryType(deviceId, bluetooth);
        const DeviceBytes block = co_await std::move(read);
        locked = service<MemoryCodec>().isV6Plus(block);
    });
    const FailurePtr failure = co_await std::move(work);
    if (emit.isDone())
        co_return;
    if (failure) {
        publish(emit, [&failure](State &s) {
            s.importMemoryStatus = ScreenStatus::Failure;
            setError(s, MemoryOperation::ImportMemory, failure);
        });
        co_return;
    }
    // A memory of version 6 or later is read only after its password.
    if (locked)
        add(RequestPasswordForLockedMemory{.forImport = true});
    else
        add(StartMemoryImportOperation{});
}

QCoro::Task<void> MemoryConfigurationOrchestratorBloc::onStartMemoryImport(const StartMemoryImportOperation &,
                                                                           Emit &emit)
{
    const KeepAwakeSwitch awake = m_keepAwake;
    awake(true);
    publish(emit, [](State &s) {
        s.importMemoryStatus = ScreenStatus::Loading;
        s.importMemoryProgress = 0;
        s.importMemoryTotal = 0;
        s.requestPasswordStatus = ScreenStatus::Initial;
        s.retrievedPassword.reset();
    });
    if (!emit.isAlive()) {
        awake(false);
        co_return;
    }
    const QString deviceId = emit.state().deviceId;
    const bool bluetooth = emit.state().isBluetooth();
    const std::chrono::milliseconds ackTimeout = m_timings.slotAckTimeout;

    auto work = attempt([&]() -> QCoro::Task<void> {
        QList<DeviceBytes> records;
        const MemoryCodec &memoryCodec = service<MemoryCodec>();
        if (bluetooth) {
            BluetoothService &ble = service<BluetoothService>();
            std::exception_ptr error;
            try {
                auto connect = ble.connect(deviceId);
                co_await std::move(connect);
                auto discover = ble.discoverServices(deviceId);
                co_await std::move(discover);
                auto readType = ble.readCharacteristic(deviceId, C::eeType, true);
                const DeviceBytes block = co_await std::move(readType);
                const int count = memoryCodec.parseSize(block);
                publish(emit, [count](State &s) {
                    s.importMemoryTotal = count;
                    s.importMemoryProgress = 0;
                });
                auto body = [&records, &emit, count](BleUtils::Send &send) -> QCoro::Task<void> {
                    for (int slot = 0; slot < count; ++slot) {
                        auto request = send(RemoteCodec::getRemoteIndex(slot));
                        DeviceBytes record = co_await std::move(request);
                        records.append(std::move(record));
                        publish(emit, [slot](State &s) { s.importMemoryProgress = slot + 1; });
                    }
                };
                auto exchange = BleUtils::writeNotifySemaphore(ble, std::move(body), C::eeRead, deviceId, ackTimeout);
                co_await std::move(exchange);
                auto disconnect = ble.disconnect(deviceId);
                co_await std::move(disconnect);
            } catch (...) {
                error = std::current_exception();
            }
            if (error) {
                co_await disconnectQuietly(deviceId);
                std::rethrow_exception(error);
            }
            if (std::all_of(records.cbegin(), records.cend(), isEmptySlot))
                throw EmptyMemoryWarning(MemoryFailureMessages::emptyMemory);
        } else {
            MqttService &mqtt = service<MqttService>();
            auto readType = mqtt.getEepromRc(deviceId);
            const GetEepromRcMqttResponse type = co_await std::move(readType);
            const int count = memoryCodec.parseSize(type.eeprom);
            publish(emit, [count](State &s) {
                s.importMemoryTotal = count;
                s.importMemoryProgress = 0;
            });
            for (int slot = 0; slot < count; ++slot) {
                auto read = mqtt.readEepromRc(deviceId, slot);
                const ReadEepromRcMqttResponse answer = co_await std::move(read);
                records.append(answer.rc);
                publish(emit, [slot](State &s) { s.importMemoryProgress = slot + 1; });
            }
        }

        // The remotes found before, then the imported ones in slot order; a
        // remote equal to one already listed (code and buttons) is listed once.
        if (!emit.isAlive())
            co_return;
        QList<Remote> remotes = emit.state().foundRemotes;
        QSet<Remote> listed(remotes.cbegin(), remotes.cend());
        const RemoteCodec &codec = service<RemoteCodec>();
        for (const DeviceBytes &record : std::as_const(records)) {
            FailurePtr reason;
            try {
                if (RemoteCodec::isEmptyData(record))
                    throw InvalidRemoteDataFailure(MemoryFailureMessages::invalidRemoteData);
                auto parse = codec.parseRemoteData(record, true, true);
                Remote remote = co_await std::move(parse);
                if (!listed.contains(remote)) {
                    listed.insert(remote);
                    remotes.append(std::move(remote));
                }
            } catch (...) {
                reason = ErrorUtils::failureFromCurrentException();
            }
            if (reason) {
                const QString line = QStringLiteral("Failed to parse remote from memory code [") + bytesText(record)
                    + QStringLiteral("]: ") + reason->toDebugString();
                // Empty slots are the normal case: only a malformed record is worth a warning.
                if (isEmptySlot(record))
                    qCDebug(lcMemory).noquote() << line;
                else
                    qCWarning(lcMemory).noquote() << line;
            }
        }
        publish(emit, [&remotes](State &s) { s.foundRemotes = remotes; });
    });
    const FailurePtr failure = co_await std::move(work);
    awake(false);
    publish(emit, [&failure](State &s) {
        if (failure) {
            s.importMemoryStatus = ScreenStatus::Failure;
            setError(s, MemoryOperation::ImportMemory, failure);
        } else {
            s.importMemoryStatus = ScreenStatus::Success;
        }
    });
}

// ------------------------------------------------------------------------------------------------
// Write-back and store

QCoro::Task<void> MemoryConfigurationOrchestratorBloc::onSaveMemoryConfiguration(
    const SaveMemoryConfigurationRequested &event, Emit &emit)
{
    const KeepAwakeSwitch awake = m_keepAwake;
    awake(true);
    publish(emit, [](State &s) {
        s.saveMemoryConfigurationStatus = ScreenStatus::Loading;
        s.writeToMemoryProgress = 0;
        s.retrievedPassword.reset();
    });
    if (!emit.isAlive()) {
        awake(false);
        co_return;
    }
    const bool reachable = emit.state().isConnected;
    const MemoryOrchestratorTimings timings = m_timings;
    const Memory memory = event.memory;
    const std::optional<QString> password = event.password;

    auto work = attempt([&]() -> QCoro::Task<void> {
        if (reachable) {
            const bool lockChanged = service<MemoryConfigurationUtils>().isLockStatusChanged();
            auto write = writeMemory(emit, memory, password, lockChanged, timings);
            co_await std::move(write);
        }
        // Stored only after every device step succeeded.
        MemoryService &memories = service<MemoryService>();
        if (memory.id()) {
            auto update = memories.update(memory);
            co_await std::move(update);
        } else {
            auto create = memories.create(memory);
            co_await std::move(create);
        }
    });
    const FailurePtr failure = co_await std::move(work);
    awake(false);
    publish(emit, [&failure](State &s) {
        s.writeToMemoryProgress = 0;
        if (failure) {
            s.saveMemoryConfigurationStatus = ScreenStatus::Failure;
            setError(s, MemoryOperation::SaveMemoryConfiguration, failure);
        } else {
            s.saveMemoryConfigurationStatus = ScreenStatus::Success;
        }
    });
}

QCoro::Task<void> MemoryConfigurationOrchestratorBloc::writeMemory(Emit &emit, Memory memory,
                                                                   std::optional<QString> password, bool lockChanged,
                                                                   MemoryOrchestratorTimings timings)
{
    if (emit.isDone())
        co_return;
    const QString deviceId = emit.state().deviceId;
    const bool bluetooth = emit.state().isBluetooth();
    const MemoryImage image = imageOf(memory, password, lockChanged);
    const MemoryCodec &memoryCodec = service<MemoryCodec>();
    int acknowledged = 0;
    const auto countAck = [&emit, &acknowledged] {
        ++acknowledged;
        publish(emit, [n = acknowledged](State &s) { s.writeToMemoryProgress = n; });
    };

    if (!bluetooth) {
        MqttService &mqtt = service<MqttService>();
        for (const DeviceBytes &record : image.records) {
            auto write = mqtt.writeEepromRc(deviceId, record);
            const WriteEepromRcMqttResponse answer = co_await std::move(write);
            if (answer.success)
                countAck();
        }
        requireAllAcknowledged(acknowledged, image.records.size());
        if (image.password) {
            auto setPassword = mqtt.setRcPassword(deviceId, *image.password);
            co_await std::move(setPassword);
        }
        auto lock = mqtt.lockEepromRc(deviceId, image.locked);
        co_await std::move(lock);
        co_return;
    }

    BluetoothService &ble = service<BluetoothService>();
    std::exception_ptr error;
    try {
        auto connect = ble.connect(deviceId);
        co_await std::move(connect);
        auto discover = ble.discoverServices(deviceId);
        co_await std::move(discover);
        auto body = [&image, &countAck](BleUtils::Send &send) -> QCoro::Task<void> {
            // A refused slot is not counted; the next slots are still written.
            for (const DeviceBytes &record : image.records) {
                auto request = send(record);
                const DeviceBytes answer = co_await std::move(request);
                if (BleUtils::isAck(answer))
                    countAck();
            }
        };
        auto exchange = BleUtils::writeNotifySemaphore(ble, std::move(body), C::eeWrite, deviceId, timings.slotAckTimeout);
        co_await std::move(exchange);
        requireAllAcknowledged(acknowledged, image.records.size());
        if (image.password) {
            auto setPassword =
                ble.writeCharacteristic(deviceId, C::eePassword, memoryCodec.encodePassword(*image.password), true);
            co_await std::move(setPassword);
        }
        // The lock is written on every save.
        auto lock = ble.writeCharacteristic(deviceId, C::eeToggleLock, memoryCodec.encodeLock(image.locked), true);
        co_await std::move(lock);
        auto disconnect = ble.disconnect(deviceId);
        co_await std::move(disconnect);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        co_await disconnectQuietly(deviceId);
        std::rethrow_exception(error);
    }
}
