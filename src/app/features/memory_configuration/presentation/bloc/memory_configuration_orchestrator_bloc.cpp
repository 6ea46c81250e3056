#include "features/memory_configuration/presentation/bloc/memory_configuration_orchestrator_bloc.h"

#include "core/config/app_crashlytics.h"
#include "core/di/service_container.h"
#include "core/utils/async.h"
#include "features/memory_configuration/presentation/bloc/memory_orchestrator_internal.h"
#include "features/memory_configuration/utils/memory_codec.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"
#include "features/memory_configuration/utils/memory_logging.h"
#include "models/bluetooth/bluetooth_failures.h"
#include "platform/keep_awake/keep_awake.h"
#include "services/bluetooth_service/bluetooth_service.h"
#include "services/mqtt_service/mqtt_service.h"
#include "services/user_service.h"

#include <QPointer>
#include <QSet>

Q_LOGGING_CATEGORY(lcMemory, "orvapp.memory")

using namespace MemoryConfigurationEvents;
using MemoryOrchestratorInternal::attempt;
using C = BluetoothCharacteristicType;

namespace MemoryOrchestratorInternal {

QCoro::Task<FailurePtr> attempt(std::function<QCoro::Task<void>()> work)
{
    FailurePtr failure;
    auto run = ErrorUtils::runWithErrorHandling(
        std::move(work), [&failure](const CustomException &f, const HttpClientError *) { failure = f.clone(); });
    co_await std::move(run);
    co_return failure;
}

QCoro::Task<DeviceBytes> readMemoryType(QString deviceId, bool bluetooth)
{
    if (bluetooth) {
        // Connects, reads and disconnects.
        auto read = service<BluetoothService>().readCharacteristic(deviceId, C::eeType);
        co_return co_await std::move(read);
    }
    auto ask = service<MqttService>().getEepromRc(deviceId);
    const GetEepromRcMqttResponse answer = co_await std::move(ask);
    co_return answer.eeprom;
}

} // namespace MemoryOrchestratorInternal

MemoryConfigurationOrchestratorBloc::MemoryConfigurationOrchestratorBloc(QObject *parent)
    : MemoryConfigurationOrchestratorBloc(QString(), ConnectionType::bluetooth, false, parent)
{
}

MemoryConfigurationOrchestratorBloc::MemoryConfigurationOrchestratorBloc(QString deviceId,
                                                                         ConnectionType connectionType,
                                                                         bool isConnected, QObject *parent)
    : Bloc(State::initial(std::move(deviceId), connectionType, isConnected), parent)
    // The container's keep-awake, taken at the first switch (best effort;
    // tests hand in their own with setKeepAwake). The instance switched on is
    // the one switched off.
    , m_keepAwake([awake = std::shared_ptr<KeepAwake>()](bool on) mutable {
        if (!awake)
            awake = sharedService<KeepAwake>();
        fireAndForget(on ? awake->enable() : awake->disable());
    })
{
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
    on<FetchEeTypeRequested>(handle(&MemoryConfigurationOrchestratorBloc::onFetchEeType), EventPolicy::restartable);
    on<RefreshFoundRemotes>(handle(&MemoryConfigurationOrchestratorBloc::onRefreshFoundRemotes));
    on<PasswordVerificationFailed>(handle(&MemoryConfigurationOrchestratorBloc::onPasswordVerificationFailed));

    reportChanges([this](const State &previous, const State &current) { reportStatusChanges(previous, current); });
    // Closing ends a running listen or find: their handlers switch the
    // notifications off and close the link.
    connect(this, &StateMachineBase::closedChanged, this, [this] {
        if (isClosed())
            stopWaiting();
    });
}

MemoryConfigurationOrchestratorBloc::~MemoryConfigurationOrchestratorBloc()
{
    // The handlers resume on a later turn of the event loop, find this
    // object gone and only clean up the link.
    stopWaiting();
}

void MemoryConfigurationOrchestratorBloc::stopWaiting()
{
    if (m_listen) {
        QObject::disconnect(m_listen->frames);
        m_listen->done.complete();
    }
    if (m_find) {
        m_find->ended = true;
        m_find->notify();
    }
}

void MemoryConfigurationOrchestratorBloc::reportStatusChanges(const State &previous, const State &current)
{
    using Op = MemoryOperation::Operation;
    const std::pair<Op, ScreenStatus::Status State::*> statuses[] = {
        {MemoryOperation::AddRemote, &State::addRemoteStatus},
        {MemoryOperation::FindRemote, &State::findRemoteStatus},
        {MemoryOperation::ImportMemory, &State::importMemoryStatus},
        {MemoryOperation::VirtualRemoteLinking, &State::virtualRemoteLinkingStatus},
        {MemoryOperation::SaveMemoryConfiguration, &State::saveMemoryConfigurationStatus},
        {MemoryOperation::RequestPassword, &State::requestPasswordStatus},
        {MemoryOperation::FetchEeType, &State::fetchEeTypeStatus},
    };
    for (const auto &[operation, status] : statuses) {
        if (previous.*status != current.*status)
            Q_EMIT statusChanged(operation, current.*status);
    }
    // A new failure or warning: the pages of the workflow show it once.
    if (current.error && current.error != previous.error)
        Q_EMIT failed();
}

void MemoryConfigurationOrchestratorBloc::keepAwake(bool awake) const
{
    if (m_keepAwake)
        m_keepAwake(awake);
}

void MemoryConfigurationOrchestratorBloc::publish(Emit &emit, const std::function<void(State &)> &change)
{
    if (emit.isDone())
        return;
    State next = emit.state();
    change(next);
    emit(std::move(next));
}

void MemoryConfigurationOrchestratorBloc::setError(State &state, MemoryOperation::Operation operation,
                                                   FailurePtr failure)
{
    state.error = std::move(failure);
    state.errorOperation = operation;
}

QCoro::Task<void> MemoryConfigurationOrchestratorBloc::disconnectQuietly(QString deviceId)
{
    std::exception_ptr error;
    try {
        auto task = service<BluetoothService>().disconnect(deviceId);
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        qCWarning(lcMemory).noquote() << "Closing the link after a failure failed too:" << AppCrashlytics::describe(error);
}

QCoro::Task<void> MemoryConfigurationOrchestratorBloc::unsubscribeQuietly(QString deviceId,
                                                                          BluetoothCharacteristicType characteristic)
{
    std::exception_ptr error;
    try {
        // Without keepConnection: notifications off, then the link is closed
        // (also when switching them off fails).
        auto task = service<BluetoothService>().unsubscribeFromNotifications(deviceId, characteristic);
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        qCWarning(lcMemory).noquote() << "Switching the notifications off failed:" << AppCrashlytics::describe(error);
}

// ------------------------------------------------------------------------------------------------
// Invokables

void MemoryConfigurationOrchestratorBloc::send(MemoryConfigurationOrchestratorEvent event)
{
    m_started = true;
    add(std::move(event));
}

bool MemoryConfigurationOrchestratorBloc::canSetUp(const char *what) const
{
    if (!m_started && runningHandlers() == 0)
        return true;
    qCWarning(lcMemory) << "Memory configuration:" << what << "cannot change once the workflow has started";
    return false;
}

void MemoryConfigurationOrchestratorBloc::setUp(const std::function<void(State &)> &change)
{
    if (isClosed())
        return;
    State next = state();
    change(next);
    markReported(next); // creation values are no status change
    emitState(std::move(next));
    Q_EMIT setupChanged();
}

void MemoryConfigurationOrchestratorBloc::setDeviceId(const QString &deviceId)
{
    if (canSetUp("the device id"))
        setUp([&](State &s) { s.deviceId = deviceId; });
}

void MemoryConfigurationOrchestratorBloc::setConnectionType(const QVariant &connectionType)
{
    if (!canSetUp("the connection type"))
        return;
    std::optional<ConnectionType> type;
    if (connectionType.metaType() == QMetaType::fromType<ConnectionType>())
        type = connectionType.value<ConnectionType>();
    else if (connectionType.metaType().id() == QMetaType::QString)
        type = Enums::fromName<ConnectionType>(connectionType.toString());
    else if (connectionType.canConvert<int>() && (connectionType.toInt() == 0 || connectionType.toInt() == 1))
        type = static_cast<ConnectionType>(connectionType.toInt());
    if (!type) {
        qCWarning(lcMemory) << "Memory configuration: unknown connection type" << connectionType;
        return;
    }
    setUp([&](State &s) { s.connectionType = *type; });
}

void MemoryConfigurationOrchestratorBloc::setConnected(bool isConnected)
{
    if (canSetUp("the memory's reachability"))
        setUp([&](State &s) { s.isConnected = isConnected; });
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
    std::optional<Memory> memory;
    try {
        memory = service<MemoryConfigurationUtils>().memory();
    } catch (const std::exception &e) {
        qCWarning(lcMemory) << "The working copy is not available:" << e.what();
    }
    if (!memory) {
        Emit emit(this);
        publish(emit, [](State &s) {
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
    QList<Remote> remotes;
    try {
        const std::optional<Memory> &memory = service<MemoryConfigurationUtils>().memory();
        if (memory)
            remotes = memory->remotes().value_or(QList<Remote>());
    } catch (const std::exception &e) {
        qCWarning(lcMemory) << "The working copy is not available:" << e.what();
    }
    send(RefreshFoundRemotes{std::move(remotes)});
}

void MemoryConfigurationOrchestratorBloc::passwordVerificationFailed()
{
    send(PasswordVerificationFailed{});
}

bool MemoryConfigurationOrchestratorBloc::verifyPassword(const QString &entry)
{
    const std::optional<QString> &expected = state().retrievedPassword;
    if (!expected || expected->isEmpty() || entry.size() != expected->size())
        return false;
    // Every character is compared whatever the earlier ones gave.
    char16_t difference = 0;
    for (qsizetype i = 0; i < entry.size(); ++i)
        difference |= char16_t(entry.at(i).unicode() ^ expected->at(i).unicode());
    if (difference != 0)
        return false;
    Emit emit(this);
    publish(emit, [](State &s) { s.retrievedPassword.reset(); });
    return true;
}

// ------------------------------------------------------------------------------------------------
// Small operations

QCoro::Task<void> MemoryConfigurationOrchestratorBloc::onResetOrchestratorState(const ResetOrchestratorState &,
                                                                                Emit &emit)
{
    publish(emit, [](State &s) { s = s.reset(); });
    co_return;
}

QCoro::Task<void> MemoryConfigurationOrchestratorBloc::onPasswordVerificationFailed(const PasswordVerificationFailed &,
                                                                                    Emit &emit)
{
    // The page that dismissed the PIN sheet shows its own failure: `error`
    // stays as it is.
    publish(emit, [](State &s) {
        s.importMemoryStatus = ScreenStatus::Failure;
        s.saveMemoryConfigurationStatus = ScreenStatus::Failure;
        s.retrievedPassword.reset();
    });
    co_return;
}

QCoro::Task<void> MemoryConfigurationOrchestratorBloc::onFetchEeType(const FetchEeTypeRequested &, Emit &emit)
{
    publish(emit, [](State &s) { s.fetchEeTypeStatus = ScreenStatus::Loading; });
    if (!emit.isAlive())
        co_return;
    const QString deviceId = emit.state().deviceId;
    const bool bluetooth = emit.state().isBluetooth();
    int capacity = 0;
    bool connected = false;
    auto work = attempt([&]() -> QCoro::Task<void> {
        auto read = MemoryOrchestratorInternal::readMemoryType(deviceId, bluetooth);
        DeviceBytes block = co_await std::move(read);
        if (bluetooth && block.isEmpty())
            throw BluetoothOperationFailure(QStringLiteral("Failed to read eeType characteristic."));
        if (block.size() < 2)
            throw UnknownFailure(QStringLiteral("The memory-type block has fewer than two bytes"));
        connected = (block.at(0) != 0 && block.at(1) == 0) || block.at(1) == 1;
        // A block without its version byte reads as an older memory.
        while (block.size() < 3)
            block.append(0);
        capacity = service<MemoryCodec>().parseSize(block);
    });
    const FailurePtr failure = co_await std::move(work);
    publish(emit, [&](State &s) {
        if (failure) {
            s.fetchEeTypeStatus = ScreenStatus::Failure;
            setError(s, MemoryOperation::FetchEeType, failure);
            return;
        }
        s.fetchEeTypeStatus = ScreenStatus::Success;
        s.eeTypeValue = capacity;
        s.isConnected = connected;
    });
}

QCoro::Task<void> MemoryConfigurationOrchestratorBloc::onRequestPassword(const RequestPasswordForLockedMemory &event,
                                                                         Emit &emit)
{
    publish(emit, [](State &s) { s.requestPasswordStatus = ScreenStatus::Loading; });
    if (!emit.isAlive())
        co_return;
    const QString deviceId = emit.state().deviceId;
    const bool bluetooth = emit.state().isBluetooth();
    const bool forImport = event.forImport;
    QString password;
    QPointer<MemoryConfigurationOrchestratorBloc> self(this);
    auto work = attempt([&]() -> QCoro::Task<void> {
        auto findMe = service<UserService>().findMe();
        const User me = co_await std::move(findMe);
        // Administrators pass without a check; without a receiver memory
        // there is nothing to protect.
        if (me.role() == Role::administrator || !self || !self->state().isConnected)
            co_return;
        DeviceBytes bytes;
        if (bluetooth) {
            auto read = service<BluetoothService>().readCharacteristic(deviceId, C::eePassword);
            bytes = co_await std::move(read);
        } else {
            auto ask = service<MqttService>().getRcPassword(deviceId);
            const GetRcPasswordMqttResponse answer = co_await std::move(ask);
            for (const QChar c : answer.password)
                bytes.append(c.unicode());
        }
        password = service<MemoryCodec>().parsePassword(bytes).value_or(QString());
    });
    const FailurePtr failure = co_await std::move(work);
    publish(emit, [&](State &s) {
        if (failure) {
            s.requestPasswordStatus = ScreenStatus::Failure;
            setError(s, MemoryOperation::RequestPassword, failure);
            // The import that asked for the password ends with it: nothing
            // is left waiting for a PIN that will never be asked.
            if (forImport && s.importMemoryStatus == ScreenStatus::Loading) {
                s.importMemoryStatus = ScreenStatus::Failure;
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
    publish(emit, [](State &s) { s.foundRemotes = {}; });
    co_return;
}

QCoro::Task<void> MemoryConfigurationOrchestratorBloc::onRefreshFoundRemotes(const RefreshFoundRemotes &event,
                                                                             Emit &emit)
{
    QSet<QString> physical;
    for (const Remote &remote : event.remotes) {
        if (remote.type() != RemoteType::virtualRemote)
            physical.insert(remote.code());
    }
    publish(emit, [&physical](State &s) {
        QList<Remote> kept;
        for (const Remote &remote : std::as_const(s.foundRemotes)) {
            if (physical.contains(remote.code()))
                kept.append(remote);
        }
        if (kept.size() != s.foundRemotes.size())
            s.foundRemotes = kept;
    });
    co_return;
}
