// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "core/exceptions/custom_exception.h"
#include "kit/screen_state.h"
#include "kit/workflow_state.h"
#include "models/entities/remote.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// The operations of the memory configuration orchestrator, each with its own
/// status in the state. The state's `errorOperation` names the operation
/// that raised the state's failure or warning.
namespace MemoryOperation {
Q_NAMESPACE
QML_ELEMENT

enum Operation {
    None,
    AddRemote,               ///< listening for remotes
    FindRemote,              ///< waiting for one remote
    ImportMemory,            ///< reading the receiver memory (preparation included)
    VirtualRemoteLinking,    ///< writing a virtual remote's code to the receiver
    SaveMemoryConfiguration, ///< writing the memory back and storing it
    RequestPassword,         ///< reading the memory password
    FetchEeType,             ///< reading the memory type
};
Q_ENUM_NS(Operation)

} // namespace MemoryOperation

/// Where the memory workflow stands: one status per operation (all
/// ScreenStatus: Initial, Loading while it runs, Success, Failure), the
/// values the operations produced, and the failure or warning of the last
/// operation that failed or warned.
///
/// Listening and finding first open the link: their status is Loading with
/// `addRemoteConnecting` / `findRemoteConnecting` set until the receiver's
/// frames are switched on. A press of a remote that is already known raises
/// a warning while the listen goes on: the status stays Loading and `error`
/// becomes a new RemoteAlreadyLinked.
///
/// The memory password read from the device stays on the C++ side: QML sees
/// only `passwordRequired` and asks the orchestrator to verify an entry. It is
/// dropped from the state once verified, when the import or the save starts,
/// when the PIN sheet is dismissed and on reset.
///
/// Equal when every member is equal; failures compare by identity and
/// remotes by code and buttons. Copies are plain value copies.
struct MemoryConfigurationOrchestratorState : WorkflowState {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(bool isConnected MEMBER isConnected)
    Q_PROPERTY(Enums::ConnectionType connectionType MEMBER connectionType)
    Q_PROPERTY(bool isBluetooth READ isBluetooth)
    Q_PROPERTY(ScreenStatus::Status addRemoteStatus MEMBER addRemoteStatus)
    Q_PROPERTY(bool addRemoteConnecting MEMBER addRemoteConnecting)
    Q_PROPERTY(ScreenStatus::Status importMemoryStatus MEMBER importMemoryStatus)
    Q_PROPERTY(ScreenStatus::Status virtualRemoteLinkingStatus MEMBER virtualRemoteLinkingStatus)
    Q_PROPERTY(ScreenStatus::Status saveMemoryConfigurationStatus MEMBER saveMemoryConfigurationStatus)
    Q_PROPERTY(ScreenStatus::Status requestPasswordStatus MEMBER requestPasswordStatus)
    Q_PROPERTY(ScreenStatus::Status fetchEeTypeStatus MEMBER fetchEeTypeStatus)
    Q_PROPERTY(ScreenStatus::Status findRemoteStatus MEMBER findRemoteStatus)
    Q_PROPERTY(bool findRemoteConnecting MEMBER findRemoteConnecting)
    Q_PROPERTY(bool passwordRequired READ passwordRequired)
    Q_PROPERTY(bool hasEeTypeValue READ hasEeTypeValue)
    Q_PROPERTY(int eeTypeValue READ eeTypeValueOrNone)
    Q_PROPERTY(MemoryOperation::Operation errorOperation MEMBER errorOperation)
    Q_PROPERTY(int foundRemotesCount READ foundRemotesCount)
    Q_PROPERTY(QStringList foundRemoteCodes READ foundRemoteCodes)
    Q_PROPERTY(bool hasFoundRemote READ hasFoundRemote)
    Q_PROPERTY(QString foundRemoteCode READ foundRemoteCode)
    Q_PROPERTY(int importMemoryTotal MEMBER importMemoryTotal)
    Q_PROPERTY(int importMemoryProgress MEMBER importMemoryProgress)
    Q_PROPERTY(int writeToMemoryProgress MEMBER writeToMemoryProgress)

public:
    // `deviceId` and `connectionType` never change.
    /// A receiver memory is reachable; while false the write-back only
    /// stores and no memory password is read. Set again by FetchEeTypeRequested.
    bool isConnected = false;

    ScreenStatus::Status addRemoteStatus = ScreenStatus::Initial;
    bool addRemoteConnecting = false;
    ScreenStatus::Status importMemoryStatus = ScreenStatus::Initial;
    ScreenStatus::Status virtualRemoteLinkingStatus = ScreenStatus::Initial;
    ScreenStatus::Status saveMemoryConfigurationStatus = ScreenStatus::Initial;
    ScreenStatus::Status requestPasswordStatus = ScreenStatus::Initial;
    ScreenStatus::Status fetchEeTypeStatus = ScreenStatus::Initial;

    /// The memory password to check before an import or a save; the empty
    /// text when no check is needed. C++ only, never logged.
    std::optional<QString> retrievedPassword;
    /// The memory's capacity in slots as the device reports it.
    std::optional<int> eeTypeValue;
    /// The operation that raised `error`, the failure or warning of the
    /// last operation that failed or warned.
    MemoryOperation::Operation errorOperation = MemoryOperation::None;
    /// Remotes found by listening or importing, not yet in the working copy.
    QList<Remote> foundRemotes;

    ScreenStatus::Status findRemoteStatus = ScreenStatus::Initial;
    bool findRemoteConnecting = false;
    /// The remote of the last successful find.
    std::optional<Remote> foundRemote;

    int importMemoryTotal = 0;
    int importMemoryProgress = 0;
    int writeToMemoryProgress = 0;

    /// A fresh state for the device: every status initial, nothing found.
    static MemoryConfigurationOrchestratorState initial(QString deviceId, ConnectionType connectionType,
                                                        bool isConnected);
    /// The fresh state that keeps deviceId, isConnected and connectionType.
    [[nodiscard]] MemoryConfigurationOrchestratorState reset() const;

    /// The retrieved password must be entered on the PIN sheet (six characters).
    [[nodiscard]] bool passwordRequired() const;
    [[nodiscard]] bool hasEeTypeValue() const { return eeTypeValue.has_value(); }
    /// The capacity, or -1 while none was read.
    [[nodiscard]] int eeTypeValueOrNone() const { return eeTypeValue.value_or(-1); }
    [[nodiscard]] int foundRemotesCount() const { return int(foundRemotes.size()); }
    [[nodiscard]] QStringList foundRemoteCodes() const;
    [[nodiscard]] bool hasFoundRemote() const { return foundRemote.has_value(); }
    [[nodiscard]] QString foundRemoteCode() const { return foundRemote ? foundRemote->code() : QString(); }

    bool operator==(const MemoryConfigurationOrchestratorState &) const = default;
};
