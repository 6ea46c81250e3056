// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The memory import and the write-back with store: the two long transfers of
// the memory configuration orchestrator, over Bluetooth or the relay.

#include "features/memory_configuration/presentation/bloc/memory_configuration_orchestrator_bloc.h"

#include "core/di/service_container.h"
#include "features/memory_configuration/exceptions/memory_configuration_failures.h"
#include "features/memory_configuration/presentation/bloc/memory_orchestrator_internal.h"
#include "features/memory_configuration/utils/memory_codec.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"
#include "features/memory_configuration/utils/memory_logging.h"
#include "features/memory_configuration/utils/remote_codec.h"
#include "models/bluetooth/bluetooth_failures.h"
#include "services/memory_service.h"

#include <QSet>

#include <algorithm>

using namespace MemoryConfigurationEvents;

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
/// remotes in order, then empty records), the password when the lock choice
/// changed, and the lock. Built whole before the first write, so a remote
/// that cannot be encoded stops the save with nothing written.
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

} // namespace

// ------------------------------------------------------------------------------------------------
// Import

QCoro::Task<void> MemoryConfigurationOrchestratorBloc::onPrepareMemoryImport(const PrepareMemoryImportOperation &,
                                                                             Emit &emit)
{
    if (isHandling<StartMemoryImportOperation>())
        co_return; // an import is running: one press, one import
    const MemoryLink memoryLink = link();
    begin(emit, &State::importMemoryStatus, [](State &s) {
        s.importMemoryProgress = 0;
        s.importMemoryTotal = 0;
        s.requestPasswordStatus = ScreenStatus::Initial;
    });
    bool locked = false;
    auto work = attempt([&]() -> QCoro::Task<void> {
        auto read = memoryLink.readMemoryType();
        const DeviceBytes block = co_await std::move(read);
        locked = service<MemoryCodec>().isV6Plus(block);
    });
    const FailurePtr failure = co_await std::move(work);
    if (emit.isDone())
        co_return;
    if (failure) {
        update(emit, [&failure](State &s) {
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
    const MemoryLink memoryLink = link();
    auto work = [&]() -> QCoro::Task<void> {
        auto read = memoryLink.readRecords(
            [&emit](int count) {
                update(emit, [count](State &s) {
                    s.importMemoryTotal = count;
                    s.importMemoryProgress = 0;
                });
            },
            [&emit](int done) { update(emit, [done](State &s) { s.importMemoryProgress = done; }); });
        const QList<DeviceBytes> records = co_await std::move(read);
        if (memoryLink.isBluetooth() && std::all_of(records.cbegin(), records.cend(), isEmptySlot))
            throw EmptyMemoryWarning(MemoryFailureMessages::emptyMemory);

        // The remotes found before, then the imported ones in slot order; a
        // remote equal to one already listed (code and buttons) is listed once.
        if (!emit.isAlive())
            co_return;
        QList<Remote> remotes = emit.state().foundRemotes;
        QSet<Remote> listed(remotes.cbegin(), remotes.cend());
        const RemoteCodec &codec = service<RemoteCodec>();
        for (const DeviceBytes &record : std::as_const(records)) {
            // Most slots of a memory hold no remote: nothing to decode, and
            // nothing worth a line of the log.
            if (isEmptySlot(record))
                continue;
            FailurePtr reason;
            try {
                auto parse = codec.parseRemoteData(record, true, true);
                Remote remote = co_await std::move(parse);
                if (!listed.contains(remote)) {
                    listed.insert(remote);
                    remotes.append(std::move(remote));
                }
            } catch (...) {
                reason = ErrorUtils::failureFromCurrentException();
            }
            if (reason)
                qCWarning(lcMemory).noquote() << QStringLiteral("Failed to parse remote from memory code [")
                        + bytesText(record) + QStringLiteral("]: ") + reason->toDebugString();
        }
        update(emit, [&remotes](State &s) { s.foundRemotes = remotes; });
    };
    auto ran = run(emit, &State::importMemoryStatus, work,
                   {.keepAwake = keepAwake(), .begin = [](State &s) {
                        s.importMemoryProgress = 0;
                        s.importMemoryTotal = 0;
                        s.requestPasswordStatus = ScreenStatus::Initial;
                        s.retrievedPassword.reset();
                    }});
    co_await std::move(ran);
}

// ------------------------------------------------------------------------------------------------
// Write-back and store

QCoro::Task<void> MemoryConfigurationOrchestratorBloc::onSaveMemoryConfiguration(
    const SaveMemoryConfigurationRequested &event, Emit &emit)
{
    const bool reachable = state().isConnected;
    const MemoryLink memoryLink = link();
    const Memory memory = event.memory;
    const std::optional<QString> password = event.password;
    const bool lockChanged = m_workingCopy->isLockStatusChanged();

    auto work = [&]() -> QCoro::Task<void> {
        if (reachable) {
            const MemoryImage image = imageOf(memory, password, lockChanged);
            int acknowledged = 0;
            auto write = memoryLink.write(image, [&emit, &acknowledged] {
                update(emit, [n = ++acknowledged](State &s) { s.writeToMemoryProgress = n; });
            });
            co_await std::move(write);
        }
        // Stored only after every device step succeeded.
        MemoryService &memories = service<MemoryService>();
        if (memory.id()) {
            auto updated = memories.update(memory);
            co_await std::move(updated);
        } else {
            auto create = memories.create(memory);
            co_await std::move(create);
        }
    };
    auto ran = run(emit, &State::saveMemoryConfigurationStatus, work,
                   {.keepAwake = keepAwake(),
                    .begin =
                        [](State &s) {
                            s.writeToMemoryProgress = 0;
                            s.retrievedPassword.reset();
                        },
                    .settled = [](State &s) { s.writeToMemoryProgress = 0; }});
    co_await std::move(ran);
}
