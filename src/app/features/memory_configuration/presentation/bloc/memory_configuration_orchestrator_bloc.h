// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/kit_clock.h"
#include "kit/workflow_orchestrator.h"
#include "core/utils/async_primitives.h"
#include "features/memory_configuration/presentation/bloc/memory_configuration_orchestrator_event.h"
#include "features/memory_configuration/presentation/bloc/memory_configuration_orchestrator_state.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"
#include "features/memory_configuration/utils/memory_link.h"
#include "models/bluetooth/bluetooth_profile.h"
#include "services/bluetooth_service/bluetooth_strategy.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QMetaObject>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

/// Durations of the memory workflow; tests shorten them.
struct MemoryOrchestratorTimings {
    /// A remote heard again within this time is the same press (a held
    /// button repeats its frame).
    std::chrono::milliseconds seenWindow{2000};
    /// A find ends when no frame arrives for this long.
    std::chrono::milliseconds findTimeout{15000};
    /// Answer time of one memory slot read or written over Bluetooth.
    std::chrono::milliseconds slotAckTimeout{10000};
    /// Answer time of a virtual remote link.
    std::chrono::milliseconds linkAckTimeout{30000};
};

/// The one state machine behind every device-side step of the memory
/// workflow: listening for remotes, finding one remote, importing the
/// receiver memory, linking a virtual remote, reading the memory type and
/// password, and writing the memory back and storing it. Created by the
/// operation choice screen for one device and link, handed to every later
/// screen of the workflow (route argument `bloc`), which sends it events and
/// renders its state.
///
/// Handlers of different events run side by side; repeated presses of the
/// long operations run once (their events are droppable). Every board
/// exchange goes over the workflow's MemoryLink; every Bluetooth sequence
/// ends with the link closed (or, for listening, the notifications switched
/// off and the link closed), after a failure too. Import and write-back hold
/// the keep-awake while they run.
///
/// Signals: stateChanged for every published state; statusChanged for each
/// operation whose status changed; failed() once per new failure or warning
/// object (any operation; `state.errorOperation` names it and
/// `state.isWarning` tells a warning).
///
/// The working copy: the memory this workflow edits (workingCopy()) is its
/// own; startWorkingCopy() begins a new one for each workflow the operation
/// choice starts and each memory loaded. Work that waits keeps the copy it
/// began with (workingCopyHandle()), so a late answer lands there and never
/// on a later copy.
///
/// Lifetime: the operation choice screen makes it (declared in its page with
/// the three creation values, or built in C++ and given to the page) and ends
/// it with disposeWhenIdle(): a running listen or find stops (notifications
/// off, link closed) and the object goes once every handler has ended. Even
/// destroyed outright, its handlers only close the link afterwards.
class MemoryConfigurationOrchestratorBloc
    : public WorkflowOrchestrator<MemoryConfigurationOrchestratorBloc, MemoryConfigurationOrchestratorEvent,
                                  MemoryConfigurationOrchestratorState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MemoryConfigurationOrchestratorState state READ state NOTIFY stateChanged)
    // Set once, from the operation choice screen's route arguments, before
    // the first event.
    Q_PROPERTY(QString deviceId READ deviceId WRITE setDeviceId NOTIFY setupChanged)
    /// ConnectionType (or its name, "bluetooth" / "internet").
    Q_PROPERTY(QVariant connectionType READ connectionTypeArgument WRITE setConnectionType NOTIFY setupChanged)
    Q_PROPERTY(bool isConnected READ isConnected WRITE setConnected NOTIFY setupChanged)

public:
    /// For a page that declares it: the creation values follow as properties.
    explicit MemoryConfigurationOrchestratorBloc(QObject *parent = nullptr);
    MemoryConfigurationOrchestratorBloc(QString deviceId, ConnectionType connectionType, bool isConnected,
                                        QObject *parent = nullptr);
    ~MemoryConfigurationOrchestratorBloc() override;

    void setTimings(MemoryOrchestratorTimings timings) { m_timings = timings; }
    [[nodiscard]] const MemoryOrchestratorTimings &timings() const { return m_timings; }
    /// The clock of the listen's repeat window and of the find's time-out
    /// (tests hand in a ManualClock, which must outlive this object).
    void setClock(KitClock *clock) { m_clock = clock; }

    [[nodiscard]] bool isConnected() const { return state().isConnected; }
    void setConnected(bool isConnected);

    /// The memory being configured in this workflow.
    [[nodiscard]] MemoryConfigurationUtils &workingCopy() { return *m_workingCopy; }
    [[nodiscard]] const MemoryConfigurationUtils &workingCopy() const { return *m_workingCopy; }
    /// The working copy, for work that waits and must keep writing to the
    /// copy it started with.
    [[nodiscard]] std::shared_ptr<MemoryConfigurationUtils> workingCopyHandle() const { return m_workingCopy; }
    /// Drops the working copy and begins an empty one (a new workflow, or
    /// a memory about to be loaded); the old one stays with whatever still
    /// holds it. `hasAddedRemotes` is carried over.
    void startWorkingCopy();

    // QML: each adds its event. None throws.
    Q_INVOKABLE void startAddRemotes();
    Q_INVOKABLE void stopAddRemotes();
    Q_INVOKABLE void startFindRemote();
    Q_INVOKABLE void resetFoundRemotes();
    Q_INVOKABLE void prepareMemoryImport();
    Q_INVOKABLE void startMemoryImport();
    Q_INVOKABLE void startVirtualRemoteLinking(const QString &code);
    /// Writes back and stores the working copy's memory; an empty `password`
    /// means none. Without a memory in the working copy the save fails at once.
    Q_INVOKABLE void saveWorkingCopy(const QString &password);
    Q_INVOKABLE void requestPasswordForLockedMemory();
    Q_INVOKABLE void resetOrchestratorState();
    Q_INVOKABLE void fetchEeType();
    /// RefreshFoundRemotes with the working copy's remotes.
    Q_INVOKABLE void refreshFoundRemotesFromWorkingCopy();
    Q_INVOKABLE void passwordVerificationFailed();
    /// Whether `entry` is the retrieved memory password (compared in constant
    /// time). A match drops the password from the state.
    Q_INVOKABLE bool verifyPassword(const QString &entry);

Q_SIGNALS:
    /// The working copy changed, or another one took its place.
    void workingCopyChanged();
    /// The status of `operation` changed from one published state to the
    /// next (emitted once per change, before failed() for the same state).
    void statusChanged(MemoryOperation::Operation operation, ScreenStatus::Status status);

public:
    /// A failure of the operation running under `status`: `error` and `errorOperation`.
    static void recordFailure(State &state, Operation status, FailurePtr failure);

private:
    struct ListenSession;
    struct FindSession;

    /// `state` carries `failure` raised by `operation`.
    static void setError(State &state, MemoryOperation::Operation operation, FailurePtr failure);
    /// The workflow's link to the receiver, with this machine's answer times.
    [[nodiscard]] MemoryLink link() const;

    QCoro::Task<void> onStartAddRemotes(const MemoryConfigurationEvents::StartAddRemotesOperation &, Emit &emit);
    QCoro::Task<void> onStartFindRemote(const MemoryConfigurationEvents::StartFindRemoteOperation &, Emit &emit);
    QCoro::Task<void> onStopAddRemotes(const MemoryConfigurationEvents::StopAddRemotesOperation &, Emit &emit);
    QCoro::Task<void> onResetFoundRemotes(const MemoryConfigurationEvents::ResetFoundRemotes &, Emit &emit);
    QCoro::Task<void> onPrepareMemoryImport(const MemoryConfigurationEvents::PrepareMemoryImportOperation &, Emit &emit);
    QCoro::Task<void> onStartMemoryImport(const MemoryConfigurationEvents::StartMemoryImportOperation &, Emit &emit);
    QCoro::Task<void> onStartVirtualRemoteLinking(const MemoryConfigurationEvents::StartVirtualRemoteLinkingOperation &event,
                                                  Emit &emit);
    QCoro::Task<void> onSaveMemoryConfiguration(const MemoryConfigurationEvents::SaveMemoryConfigurationRequested &event,
                                                Emit &emit);
    QCoro::Task<void> onRequestPassword(const MemoryConfigurationEvents::RequestPasswordForLockedMemory &event,
                                        Emit &emit);
    QCoro::Task<void> onResetOrchestratorState(const MemoryConfigurationEvents::ResetOrchestratorState &, Emit &emit);
    QCoro::Task<void> onFetchEeType(const MemoryConfigurationEvents::FetchEeTypeRequested &, Emit &emit);
    QCoro::Task<void> onRefreshFoundRemotes(const MemoryConfigurationEvents::RefreshFoundRemotes &event, Emit &emit);
    QCoro::Task<void> onPasswordVerificationFailed(const MemoryConfigurationEvents::PasswordVerificationFailed &,
                                                   Emit &emit);

    /// One live frame of a running listen.
    QCoro::Task<void> onFrame(std::shared_ptr<ListenSession> session, DeviceBytes frame);
    /// Completes the running listen and find, so their handlers end.
    void stopWaiting();

    MemoryOrchestratorTimings m_timings;
    KitClock *m_clock = &KitClock::system();
    std::shared_ptr<ListenSession> m_listen;
    std::shared_ptr<FindSession> m_find;
    std::shared_ptr<MemoryConfigurationUtils> m_workingCopy;
    QMetaObject::Connection m_workingCopyFollow;
};
