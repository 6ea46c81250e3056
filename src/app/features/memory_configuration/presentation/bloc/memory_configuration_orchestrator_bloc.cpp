// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memory_configuration/presentation/bloc/memory_configuration_orchestrator_bloc.h"

#include "core/di/service_container.h"
#include "core/utils/async.h"
#include "features/memory_configuration/presentation/bloc/memory_orchestrator_internal.h"
#include "features/memory_configuration/utils/memory_codec.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"
#include "features/memory_configuration/utils/memory_logging.h"
#include "models/bluetooth/bluetooth_failures.h"
#include "services/user_service.h"

#include <QPointer>
#include <QSet>

// Turns calls from the memory screens into events, runs a coroutine handler for each, and
// publishes the outcome as a new state. Most invokables only send an event; a save without a
// memory and a password check change the state directly instead. A table pairs each operation with
// its status field, so status signals and failure recording share one mapping. Handlers that wait
// take their link and inputs into locals first, because this object may be destroyed while they
// are suspended. Closing or destroying the object wakes a waiting listen or find so that its
// handler can finish.
Q_LOGGING_CATEGORY(lcMemory, "orvapp.memory")

using namespace MemoryConfigurationEvents;

namespace {

using State = MemoryConfigurationOrchestratorState;

/// Every operation of the workflow and the status it runs under.
constexpr std::pair<MemoryOperation::Operation, ScreenStatus::Status State::*> kOperations[] = {
    {MemoryOperation::AddRemote, &State::addRemoteStatus},
    {MemoryOperation::FindRemote, &State::findRemoteStatus},
    {MemoryOperation::ImportMemory, &State::importMemoryStatus},
    {MemoryOperation::VirtualRemoteLinking, &State::virtualRemoteLinkingStatus},
    {MemoryOperation::SaveMemoryConfiguration, &State::saveMemoryConfigurationStatus},
    {MemoryOperation::RequestPassword, &State::requestPasswordStatus},
    {MemoryOperation::FetchEeType, &State::fetchEeTypeStatus},
};

} // namespace

// Delegates with placeholder creation values: an empty device id, Bluetooth and not connected. A
// page that declares the object supplies the real ones as properties, which has to happen before
// the first event, since handlers build their link from the state.
MemoryConfigurationOrchestratorBloc::MemoryConfigurationOrchestratorBloc(QObject *parent)
    : MemoryConfigurationOrchestratorBloc(QString(), ConnectionType::bluetooth, false, parent)
{
}

MemoryConfigurationOrchestratorBloc::MemoryConfigurationOrchestratorBloc(QString deviceId,
                                                                         ConnectionType connectionType,
                                                                         bool isConnected, QObject *parent)
    : WorkflowOrchestrator("Memory configuration", State::initial(std::move(deviceId), connectionType, isConnected),
                           parent)
{
    // Adapts a member function to the callable that `on` expects. The lambda is not a coroutine
    // itself: it only returns the task of the member it calls, so its captures are not needed once
    // that task exists.
    const auto handle = [this](auto member) {
        return [this, member](const auto &event, Emit &emit) { return (this->*member)(event, emit); };
    };
    on<StartAddRemotesOperation>(handle(&MemoryConfigurationOrchestratorBloc::onStartAddRemotes), EventPolicy::droppable);
    on<StartFindRemoteOperation>(handle(&MemoryConfigurationOrchestratorBloc::onStartFindRemote), EventPolicy::droppable);
    on<StopAddRemotesOperation>(handle(&MemoryConfigurationOrchestratorBloc::onStopAddRemotes), EventPolicy::droppable);
    on<ResetFoundRemotes>(handle(&MemoryConfigurationOrchestratorBloc::onResetFoundRemotes));
    on<PrepareMemoryImportOperation>(handle(&MemoryConfigurationOrchestratorBloc::onPrepareMemoryImport),
                                     EventPolicy::droppable);
    on<StartMemoryImportOperation>(handle(&MemoryConfigurationOrchestratorBloc::onStartMemoryImport),
                                   EventPolicy::droppable);
    on<StartVirtualRemoteLinkingOperation>(handle(&MemoryConfigurationOrchestratorBloc::onStartVirtualRemoteLinking),
                                           EventPolicy::droppable);
    on<SaveMemoryConfigurationRequested>(handle(&MemoryConfigurationOrchestratorBloc::onSaveMemoryConfiguration),
                                         EventPolicy::droppable);
    on<RequestPasswordForLockedMemory>(handle(&MemoryConfigurationOrchestratorBloc::onRequestPassword));
    on<ResetOrchestratorState>(handle(&MemoryConfigurationOrchestratorBloc::onResetOrchestratorState));
    // Unlike the long operations above, a repeated request is not dropped here: the latest one
    // counts, so the published type belongs to the most recent read.
    on<FetchEeTypeRequested>(handle(&MemoryConfigurationOrchestratorBloc::onFetchEeType), EventPolicy::restartable);
    on<RefreshFoundRemotes>(handle(&MemoryConfigurationOrchestratorBloc::onRefreshFoundRemotes));
    on<PasswordVerificationFailed>(handle(&MemoryConfigurationOrchestratorBloc::onPasswordVerificationFailed));

    // A new failure or warning: the pages of the workflow show it once.
    std::vector<StatusSignal> statuses;
    // Each entry carries its own copy of the operation as `op`, so a callback that runs long after
    // this loop still reports the operation its status belongs to. An operation added to the table
    // gets its signal here without further code.
    for (const auto &[operation, status] : kOperations)
        statuses.push_back({status, [this, op = operation](ScreenStatus::Status s) { Q_EMIT statusChanged(op, s); }});
    reportStatusChanges(std::move(statuses), &State::error);
    // Closing ends a running listen or find: their handlers switch the
    // notifications off and close the link.
    connect(this, &StateMachineBase::closedChanged, this, [this] {
        // The signal tells of a change of the closed flag, so the flag itself is checked before
        // anything is ended.
        if (isClosed())
            stopWaiting();
    });
    // Gives m_workingCopy its first value. workingCopy() dereferences the pointer without a check,
    // so it must be set before the constructor returns and never be null afterwards.
    startWorkingCopy();
}

// Replaces the working copy instead of clearing it, because waiting work may still hold the old
// one through workingCopyHandle(). Such work goes on writing to its own copy, which lives until
// the last holder lets go.
void MemoryConfigurationOrchestratorBloc::startWorkingCopy()
{
    auto fresh = std::make_shared<MemoryConfigurationUtils>();
    if (m_workingCopy) {
        // Carried over before the new copy's signal is connected, so this assignment causes no
        // workingCopyChanged of its own.
        fresh->setHasAddedRemotes(m_workingCopy->hasAddedRemotes());
        // The old copy can outlive the swap. Without this disconnect, a late write to it would be
        // announced as a change of the current copy.
        disconnect(m_workingCopyFollow);
    }
    m_workingCopy = std::move(fresh);
    m_workingCopyFollow = connect(m_workingCopy.get(), &MemoryConfigurationUtils::changed, this,
                                  &MemoryConfigurationOrchestratorBloc::workingCopyChanged);
    // Emitted last, so a slot that reads workingCopy() in response already gets the new copy.
    Q_EMIT workingCopyChanged();
}

MemoryConfigurationOrchestratorBloc::~MemoryConfigurationOrchestratorBloc()
{
    // The handlers resume on a later turn of the event loop, find this
    // object gone and only clean up the link.
    stopWaiting();
}

// Does nothing for a session that does not exist, so it can be called whether or not a listen or
// find was ever started.
void MemoryConfigurationOrchestratorBloc::stopWaiting()
{
    if (m_listen) {
        // Frames are cut off before the listen is completed, so none can arrive for a session that
        // is already ending.
        QObject::disconnect(m_listen->frames);
        m_listen->done.complete();
    }
    if (m_find) {
        // The flag is set before the wake-up, so the resumed find sees that it was ended and does
        // not take the wake-up for news from a remote.
        m_find->ended = true;
        m_find->notify();
    }
}

// Finds the operation by comparing member pointers. Each status field appears once in the table,
// so at most one entry matches and `failure` is moved from at most once. A status outside the
// table leaves the state unchanged.
void MemoryConfigurationOrchestratorBloc::recordFailure(State &state, Operation status, FailurePtr failure)
{
    for (const auto &[operation, field] : kOperations) {
        if (field == status)
            setError(state, operation, std::move(failure));
    }
}

// Builds a new link from the current state and timings on each call. The handlers below keep the
// result in a local for their whole run, so they need not come back to this object for it after a
// wait.
MemoryLink MemoryConfigurationOrchestratorBloc::link() const
{
    return MemoryLink(state().connectionType, state().deviceId,
                      {.slotAckTimeout = m_timings.slotAckTimeout, .linkAckTimeout = m_timings.linkAckTimeout});
}

void MemoryConfigurationOrchestratorBloc::setError(State &state, MemoryOperation::Operation operation,
                                                   FailurePtr failure)
{
    // The failure and its operation are written together, as screens use the operation to decide
    // whether the failure concerns them. The status is not touched here; callers set it
    // themselves.
    state.error = std::move(failure);
    state.errorOperation = operation;
}

// ------------------------------------------------------------------------------------------------
// Invokables

void MemoryConfigurationOrchestratorBloc::setConnected(bool isConnected)
{
    setUp("the memory's reachability", [&](State &s) { s.isConnected = isConnected; });
}

void MemoryConfigurationOrchestratorBloc::startAddRemotes()
{
    send(StartAddRemotesOperation{});
}

void MemoryConfigurationOrchestratorBloc::stopAddRemotes()
{
    send(StopAddRemotesOperation{});
}

void MemoryConfigurationOrchestratorBloc::startFindRemote()
{
    send(StartFindRemoteOperation{});
}

void MemoryConfigurationOrchestratorBloc::resetFoundRemotes()
{
    send(ResetFoundRemotes{});
}

void MemoryConfigurationOrchestratorBloc::prepareMemoryImport()
{
    send(PrepareMemoryImportOperation{});
}

void MemoryConfigurationOrchestratorBloc::startMemoryImport()
{
    send(StartMemoryImportOperation{});
}

void MemoryConfigurationOrchestratorBloc::startVirtualRemoteLinking(const QString &code)
{
    send(StartVirtualRemoteLinkingOperation{code});
}

void MemoryConfigurationOrchestratorBloc::saveWorkingCopy(const QString &password)
{
    // Takes the memory out as a separate value, which the event then owns, so the save works on
    // the memory as it was when requested.
    std::optional<Memory> memory = m_workingCopy->memory();
    if (!memory) {
        // There is no event and therefore no handler's Emit, so one is made here and the failure
        // is published before this call returns.
        Emit emit(this);
        update(emit, [](State &s) {
            s.saveMemoryConfigurationStatus = ScreenStatus::Failure;
            setError(s, MemoryOperation::SaveMemoryConfiguration,
                     std::make_shared<UnknownFailure>(QStringLiteral("No memory is being configured")));
        });
        return;
    }
    send(SaveMemoryConfigurationRequested{std::move(*memory),
                                         password.isEmpty() ? std::nullopt : std::optional<QString>(password)});
}

void MemoryConfigurationOrchestratorBloc::requestPasswordForLockedMemory()
{
    // `forImport` keeps its default of false, so a failed read here leaves the import status
    // alone.
    send(RequestPasswordForLockedMemory{});
}

void MemoryConfigurationOrchestratorBloc::resetOrchestratorState()
{
    send(ResetOrchestratorState{});
}

void MemoryConfigurationOrchestratorBloc::fetchEeType()
{
    send(FetchEeTypeRequested{});
}

void MemoryConfigurationOrchestratorBloc::refreshFoundRemotesFromWorkingCopy()
{
    // Stays empty when there is no memory or its remotes are unset. The event then matches no
    // code, and every found remote is dropped.
    QList<Remote> remotes;
    if (const std::optional<Memory> &memory = m_workingCopy->memory())
        remotes = memory->remotes().value_or(QList<Remote>());
    send(RefreshFoundRemotes{std::move(remotes)});
}

void MemoryConfigurationOrchestratorBloc::passwordVerificationFailed()
{
    send(PasswordVerificationFailed{});
}

bool MemoryConfigurationOrchestratorBloc::verifyPassword(const QString &entry)
{
    // A missing or empty password matches nothing, not even an empty entry: the empty text means
    // that no check is needed, not that an empty PIN is right. The length is compared first, which
    // also keeps the index below within both strings.
    const std::optional<QString> &expected = state().retrievedPassword;
    if (!expected || expected->isEmpty() || entry.size() != expected->size())
        return false;
    // Every character is compared whatever the earlier ones gave.
    char16_t difference = 0;
    // XOR gives zero only for equal characters, and OR keeps any set bit. For "123456" against
    // "123756", '4' ^ '7' is 3, and the equal characters after it cannot clear that again.
    for (qsizetype i = 0; i < entry.size(); ++i)
        difference |= char16_t(entry.at(i).unicode() ^ expected->at(i).unicode());
    if (difference != 0)
        return false;
    Emit emit(this);
    // Dropping the password makes a match count once: the same entry fails afterwards until the
    // password has been read again.
    update(emit, [](State &s) { s.retrievedPassword.reset(); });
    return true;
}

// ------------------------------------------------------------------------------------------------
// Small operations

QCoro::Task<void> MemoryConfigurationOrchestratorBloc::onResetOrchestratorState(const ResetOrchestratorState &,
                                                                                Emit &emit)
{
    // Clears the statuses, found remotes, error and retrieved password in one published step. The
    // working copy is not part of the state and stays as it is.
    update(emit, [](State &s) { s = s.reset(); });
    co_return;
}

QCoro::Task<void> MemoryConfigurationOrchestratorBloc::onPasswordVerificationFailed(const PasswordVerificationFailed &,
                                                                                    Emit &emit)
{
    // The page that dismissed the PIN sheet shows its own failure: `error`
    // stays as it is.
    update(emit, [](State &s) {
        // One dismissal fails both operations, since the event does not say which of them was
        // waiting for the PIN. With the password gone, verifyPassword() refuses every entry until
        // the next read.
        s.importMemoryStatus = ScreenStatus::Failure;
        s.saveMemoryConfigurationStatus = ScreenStatus::Failure;
        s.retrievedPassword.reset();
    });
    co_return;
}

QCoro::Task<void> MemoryConfigurationOrchestratorBloc::onFetchEeType(const FetchEeTypeRequested &, Emit &emit)
{
    const MemoryLink memoryLink = link();
    // `work` fills these two locals and the success callback copies them into the state, so a
    // failed read leaves the previous capacity and reachability in place. Both are captured by
    // reference and live in this coroutine's frame until the awaited run ends.
    int capacity = 0;
    bool connected = false;
    auto work = [&]() -> QCoro::Task<void> {
        auto read = memoryLink.readMemoryType();
        DeviceBytes block = co_await std::move(read);
        // Checked before the general length test, so an empty Bluetooth answer is reported as a
        // Bluetooth failure, while an empty block over another link falls through to the next
        // check.
        if (memoryLink.isBluetooth() && block.isEmpty())
            throw BluetoothOperationFailure(QStringLiteral("Failed to read eeType characteristic."));
        if (block.size() < 2)
            throw UnknownFailure(QStringLiteral("The memory-type block has fewer than two bytes"));
        // Bytes {4, 0} and {0, 1} count as connected; {0, 0} and {4, 2} do not.
        connected = (block.at(0) != 0 && block.at(1) == 0) || block.at(1) == 1;
        // A block without its version byte reads as an older memory.
        while (block.size() < 3)
            block.append(0);
        // Parsed only after the padding, so the codec gets at least three bytes: {4, 0} arrives as
        // {4, 0, 0}.
        capacity = service<MemoryCodec>().parseSize(block);
    };
    auto ran = run(emit, &State::fetchEeTypeStatus, work, {.succeeded = [&](State &s) {
                       s.eeTypeValue = capacity;
                       s.isConnected = connected;
                   }});
    co_await std::move(ran);
}

QCoro::Task<void> MemoryConfigurationOrchestratorBloc::onRequestPassword(const RequestPasswordForLockedMemory &event,
                                                                         Emit &emit)
{
    const MemoryLink memoryLink = link();
    const bool forImport = event.forImport;
    QString password;
    // Guards the read of this object's state after the user lookup, during which the object may be
    // destroyed.
    QPointer<MemoryConfigurationOrchestratorBloc> self(this);
    begin(emit, &State::requestPasswordStatus);
    auto work = attempt([&]() -> QCoro::Task<void> {
        auto findMe = service<UserService>().findMe();
        const User me = co_await std::move(findMe);
        // Administrators pass without a check; without a receiver memory
        // there is nothing to protect.
        if (me.role() == Role::administrator || !self || !self->state().isConnected)
            co_return;
        auto read = memoryLink.readPassword();
        const DeviceBytes bytes = co_await std::move(read);
        // A block that yields no password gives the empty text, the same result as for an
        // administrator or an unreachable memory: passwordRequired() is then false.
        password = service<MemoryCodec>().parsePassword(bytes).value_or(QString());
    });
    const FailurePtr failure = co_await std::move(work);
    update(emit, [&](State &s) {
        if (failure) {
            s.requestPasswordStatus = ScreenStatus::Failure;
            setError(s, MemoryOperation::RequestPassword, failure);
            // The import that asked for the password ends with it: nothing
            // is left waiting for a PIN that will never be asked.
            if (forImport && s.importMemoryStatus == ScreenStatus::Loading) {
                s.importMemoryStatus = ScreenStatus::Failure;
                // Overrides the RequestPassword that setError has just stored, so the failure is
                // shown as one of the import.
                s.errorOperation = MemoryOperation::ImportMemory;
            }
            return;
        }
        s.requestPasswordStatus = ScreenStatus::Success;
        s.retrievedPassword = password;
    });
}

// ------------------------------------------------------------------------------------------------
// Found remotes

QCoro::Task<void> MemoryConfigurationOrchestratorBloc::onResetFoundRemotes(const ResetFoundRemotes &, Emit &emit)
{
    update(emit, [](State &s) { s.foundRemotes = {}; });
    co_return;
}

QCoro::Task<void> MemoryConfigurationOrchestratorBloc::onRefreshFoundRemotes(const RefreshFoundRemotes &event,
                                                                             Emit &emit)
{
    // Virtual remotes are left out, so a found remote whose code exists only as a virtual one in
    // the event is dropped.
    QSet<QString> physical;
    for (const Remote &remote : event.remotes) {
        if (remote.type() != RemoteType::virtualRemote)
            physical.insert(remote.code());
    }
    update(emit, [&physical](State &s) {
        QList<Remote> kept;
        for (const Remote &remote : std::as_const(s.foundRemotes)) {
            if (physical.contains(remote.code()))
                kept.append(remote);
        }
        // `kept` is filled from the found remotes in their order, so an equal size means nothing
        // was removed and the list can stay. With A, B, C found and A, C physical, two of three
        // remain and the list is replaced.
        if (kept.size() != s.foundRemotes.size())
            s.foundRemotes = kept;
    });
    co_return;
}
