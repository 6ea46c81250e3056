// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/entities/memory.h"
#include "models/entities/remote.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

/// The events of the memory configuration orchestrator, in the order their
/// handlers are registered. Their own namespace: the connection gate has an
/// event named PasswordVerificationFailed too.
namespace MemoryConfigurationEvents {

/// Listen for remotes pressed near the receiver until stopped (Bluetooth only).
struct StartAddRemotesOperation {};
/// Wait up to the find time-out for one remote pressed near the receiver.
struct StartFindRemoteOperation {};
/// End the listen: notifications off, link closed.
struct StopAddRemotesOperation {};
/// Forget the found remotes (the add screen was left backwards).
struct ResetFoundRemotes {};
/// Read the memory type; then ask for the memory password (version 6 or
/// later) or start the import.
struct PrepareMemoryImportOperation {};
/// Read every slot of the receiver memory into the found remotes.
struct StartMemoryImportOperation {};
/// Write a virtual remote's code to the receiver (Bluetooth only).
struct StartVirtualRemoteLinkingOperation {
    QString code; ///< decimal text
};
/// Write `memory` to the receiver (when one is reachable) and store it.
struct SaveMemoryConfigurationRequested {
    Memory memory;
    std::optional<QString> password;
};
/// Read the memory password that must be entered before an import or a save.
struct RequestPasswordForLockedMemory {
    /// Sent by the import preparation: a failure ends the import too.
    bool forImport = false;
};
/// Back to a fresh state (device, link and reachability kept).
struct ResetOrchestratorState {};
/// Read the memory type of the device.
struct FetchEeTypeRequested {};
/// Keep only the found remotes whose code is among the physical `remotes`.
struct RefreshFoundRemotes {
    QList<Remote> remotes;
};
/// The PIN sheet was dismissed: the import and the save fail.
struct PasswordVerificationFailed {};

} // namespace MemoryConfigurationEvents

using MemoryConfigurationOrchestratorEvent = std::variant<
    MemoryConfigurationEvents::StartAddRemotesOperation, MemoryConfigurationEvents::StartFindRemoteOperation,
    MemoryConfigurationEvents::StopAddRemotesOperation, MemoryConfigurationEvents::ResetFoundRemotes,
    MemoryConfigurationEvents::PrepareMemoryImportOperation, MemoryConfigurationEvents::StartMemoryImportOperation,
    MemoryConfigurationEvents::StartVirtualRemoteLinkingOperation,
    MemoryConfigurationEvents::SaveMemoryConfigurationRequested,
    MemoryConfigurationEvents::RequestPasswordForLockedMemory, MemoryConfigurationEvents::ResetOrchestratorState,
    MemoryConfigurationEvents::FetchEeTypeRequested, MemoryConfigurationEvents::RefreshFoundRemotes,
    MemoryConfigurationEvents::PasswordVerificationFailed>;
