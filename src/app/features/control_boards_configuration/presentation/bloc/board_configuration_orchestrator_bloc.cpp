#include "features/control_boards_configuration/presentation/bloc/board_configuration_orchestrator_bloc.h"

#include "core/di/service_container.h"
#include "core/utils/error_utils.h"
#include "core/utils/logging.h"
#include "features/control_boards_configuration/utils/board_link.h"
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"
#include "features/control_boards_configuration/utils/saved_configuration.h"
#include "features/control_boards_discovery/utils/board_routes.h"
#include "models/entities/control_board_entry.h"
#include "platform/keep_awake/keep_awake.h"
#include "services/control_board_entry_service.h"
#include "services/control_board_model_service.h"
#include "services/user_service.h"

#include <QDateTime>

namespace {

using State = BoardConfigurationOrchestratorState;

/// Publishes the machine's current state with `change` applied, unless the
/// machine is closed or gone. Every emit starts from the state of that moment,
/// so handlers running side by side keep each other's fields.
void update(Emitter<State> &emit, const std::function<void(State &)> &change)
{
    if (emit.isDone())
        return;
    State next = emit.state();
    change(next);
    emit(std::move(next));
}

/// Runs `work` inside the shared error wrapper; the failure it ended with, or none.
QCoro::Task<FailurePtr> attempt(std::function<QCoro::Task<void>()> work)
{
    FailurePtr failure;
    auto wrapped = ErrorUtils::runWithErrorHandling(
        std::move(work), [&failure](const CustomException &f, const HttpClientError *) { failure = f.clone(); });
    co_await std::move(wrapped);
    co_return failure;
}

/// Switches the process's keep-awake on and returns it, so the same one is
/// switched off again. Best effort: a failing platform layer is logged (by
/// the layer) and the work goes on.
QCoro::Task<std::shared_ptr<KeepAwake>> keepAwakeOn()
{
    std::shared_ptr<KeepAwake> layer = sharedService<KeepAwake>();
    auto on = layer->enable();
    co_await std::move(on);
    co_return layer;
}

/// Refuses to send or store a working copy that another workflow's read has
/// filled since this workflow's own read: it holds another board's images.
void requireOwnWorkingCopy(const HexConfigurationCodec &codec, const State &workflow)
{
    if (codec.filledByAnotherRead(workflow.workingCopyTicket))
        throw UnknownFailure(QStringLiteral("The working copy holds another board's configuration"));
}

void finish(Emitter<State> &emit, ScreenStatus::Status State::*status, const FailurePtr &failure)
{
    update(emit, [&](State &s) {
        s.*status = failure ? ScreenStatus::Failure : ScreenStatus::Success;
        if (failure)
            s.error = failure;
    });
}

} // namespace

BoardConfigurationOrchestratorBloc::BoardConfigurationOrchestratorBloc(QObject *parent)
    : BoardConfigurationOrchestratorBloc(std::nullopt, std::nullopt, ConnectionType::bluetooth, QString(), parent)
{
}

BoardConfigurationOrchestratorBloc::BoardConfigurationOrchestratorBloc(std::optional<ControlBoardInfo> boardInfo,
                                                                       std::optional<QString> boardId,
                                                                       ConnectionType connectionType, QString deviceId,
                                                                       QObject *parent)
    : Bloc(State{.connectionType = connectionType,
                 .deviceId = std::move(deviceId),
                 .boardId = std::move(boardId),
                 .boardInfo = std::move(boardInfo)},
           parent)
{
    reportChanges([this](const State &before, const State &now) { reportStatusChanges(before, now); });
    registerHandlers();
}

void BoardConfigurationOrchestratorBloc::registerHandlers()
{
    // Device work: a repeat while the same work runs is dropped.
    on<ConfigurationRequested>(&onConfigurationRequested, EventPolicy::droppable);
    on<SaveParametersRequested>(&onSaveParametersRequested, EventPolicy::droppable);
    on<SavePasswordRequested>(&onSavePasswordRequested, EventPolicy::droppable);
    on<DiagnosticsRequested>(&onDiagnosticsRequested, EventPolicy::droppable);
    // A double press of "save" stores one entry.
    on<SaveConfigurationRequested>(&onSaveConfigurationRequested, EventPolicy::droppable);
}

// --- events ---------------------------------------------------------------------------------------

void BoardConfigurationOrchestratorBloc::send(BoardConfigurationOrchestratorEvent event)
{
    try {
        m_started = true;
        add(std::move(event));
    } catch (const std::exception &e) {
        qCWarning(lcUi) << "Board configuration event refused:" << e.what();
    }
}

void BoardConfigurationOrchestratorBloc::requestConfiguration()
{
    send(ConfigurationRequested{});
}

void BoardConfigurationOrchestratorBloc::writeParameters()
{
    send(SaveParametersRequested{});
}

void BoardConfigurationOrchestratorBloc::writePassword(const QString &password)
{
    send(SavePasswordRequested{password});
}

void BoardConfigurationOrchestratorBloc::requestDiagnostics()
{
    send(DiagnosticsRequested{});
}

void BoardConfigurationOrchestratorBloc::saveConfiguration(const QString &name, const QString &address)
{
    send(SaveConfigurationRequested{name, address});
}

void BoardConfigurationOrchestratorBloc::reportStatusChanges(const State &previous, const State &current)
{
    if (previous.readStatus != current.readStatus)
        Q_EMIT readStatusChanged(current.readStatus);
    if (previous.writeStatus != current.writeStatus)
        Q_EMIT writeStatusChanged(current.writeStatus);
    if (previous.saveStatus != current.saveStatus)
        Q_EMIT saveStatusChanged(current.saveStatus);
}

// --- handlers -------------------------------------------------------------------------------------

QCoro::Task<void> BoardConfigurationOrchestratorBloc::onConfigurationRequested(const ConfigurationRequested &,
                                                                               Emitter<State> &emit)
{
    if (emit.isDone())
        co_return;
    const State start = emit.state();
    // A device without a board, or a board whose model discovery did not
    // know: nothing to read, and no failure either.
    if (!start.boardInfo || !start.boardId)
        co_return;
    const BoardLink link(start.connectionType, start.deviceId);
    const QString boardId = *start.boardId;
    // From now on no read begun earlier, by this workflow or another one,
    // fills the working copy.
    quint64 ticket = 0;
    try {
        ticket = service<HexConfigurationCodec>().beginRead();
    } catch (const std::exception &e) {
        qCWarning(lcUi) << "Board configuration: no working copy:" << e.what();
    }
    update(emit, [ticket](State &s) {
        s.readStatus = ScreenStatus::Loading;
        s.workingCopyTicket = ticket;
    });

    auto work = [&]() -> QCoro::Task<void> {
        auto lookup = service<ControlBoardModelService>().findOneByBoardId(boardId);
        auto model = std::make_shared<const ControlBoardModel>(co_await std::move(lookup));
        update(emit, [&](State &s) { s.boardModel = model; });

        auto readMain = link.readParameters();
        const QStringList main = HexUtils::toHexBytes(co_await std::move(readMain));
        std::optional<QStringList> second;
        if (model->settings().hasSecondEngine()) {
            auto readSecond = link.readParametersM2();
            second = HexUtils::toHexBytes(co_await std::move(readSecond));
        }
        // A read that ends after its workflow was closed, or after another
        // read began (another board's workflow may be using the working copy
        // by now), must not replace the working copy.
        if (emit.isDone())
            co_return;
        if (!service<HexConfigurationCodec>().fillFromRead(ticket, main, second))
            throw UnknownFailure(QStringLiteral("A newer configuration read took the working copy"));
    };
    auto attempted = attempt(work);
    const FailurePtr failure = co_await std::move(attempted);
    finish(emit, &State::readStatus, failure);
}

QCoro::Task<void> BoardConfigurationOrchestratorBloc::onSaveParametersRequested(const SaveParametersRequested &,
                                                                                Emitter<State> &emit)
{
    if (emit.isDone())
        co_return;
    const State start = emit.state();
    const BoardLink link(start.connectionType, start.deviceId);

    auto on = keepAwakeOn();
    const std::shared_ptr<KeepAwake> awake = co_await std::move(on);
    update(emit, [](State &s) { s.writeStatus = ScreenStatus::Loading; });
    auto work = [&]() -> QCoro::Task<void> {
        HexConfigurationCodec &codec = service<HexConfigurationCodec>();
        requireOwnWorkingCopy(codec, start);
        // Nothing read or loaded yet: there is nothing to send, and "sent" would be untrue.
        if (codec.parameterTexts().isEmpty())
            throw UnknownFailure(QStringLiteral("The working copy holds no parameter image"));
        auto writeMain = link.writeParameters(codec.parameters());
        co_await std::move(writeMain);
        // Taken only now: the second image as it is after the first write.
        if (const std::optional<DeviceBytes> second = service<HexConfigurationCodec>().parametersM2()) {
            auto writeSecond = link.writeParametersM2(*second);
            co_await std::move(writeSecond);
        }
    };
    auto attempted = attempt(work);
    const FailurePtr failure = co_await std::move(attempted);
    // Off before the outcome is shown: the machine may sleep again once the
    // user sees the write has ended.
    auto off = awake->disable();
    co_await std::move(off);
    finish(emit, &State::writeStatus, failure);
}

QCoro::Task<void> BoardConfigurationOrchestratorBloc::onSavePasswordRequested(const SavePasswordRequested &event,
                                                                              Emitter<State> &emit)
{
    if (emit.isDone())
        co_return;
    const State start = emit.state();
    const BoardLink link(start.connectionType, start.deviceId);
    update(emit, [](State &s) { s.writeStatus = ScreenStatus::Loading; });
    auto work = [&]() -> QCoro::Task<void> {
        auto write = link.writePassword(event.password);
        co_await std::move(write);
    };
    auto attempted = attempt(work);
    const FailurePtr failure = co_await std::move(attempted);
    finish(emit, &State::writeStatus, failure);
}

QCoro::Task<void> BoardConfigurationOrchestratorBloc::onDiagnosticsRequested(const DiagnosticsRequested &,
                                                                             Emitter<State> &emit)
{
    if (emit.isDone())
        co_return;
    const State start = emit.state();
    const BoardLink link(start.connectionType, start.deviceId);
    const std::shared_ptr<const ControlBoardModel> model = start.boardModel;
    update(emit, [](State &s) { s.readStatus = ScreenStatus::Loading; });

    std::optional<ControlBoardInfo> info;
    auto work = [&]() -> QCoro::Task<void> {
        // The block's layout comes from the model; without one nothing is read.
        if (!model)
            throw UnknownFailure(QStringLiteral("No board model: the configuration was not read"));
        auto read = link.readDiagnostics();
        const QStringList texts = HexUtils::toHexBytes(co_await std::move(read));
        info = ControlBoardInfo::fromHex(texts, model->settings().diagnostics());
    };
    auto attempted = attempt(work);
    const FailurePtr failure = co_await std::move(attempted);
    update(emit, [&](State &s) {
        s.readStatus = failure ? ScreenStatus::Failure : ScreenStatus::Success;
        if (failure)
            s.error = failure;
        else
            s.boardInfo = info;
    });
}

QCoro::Task<void> BoardConfigurationOrchestratorBloc::onSaveConfigurationRequested(
    const SaveConfigurationRequested &event, Emitter<State> &emit)
{
    if (emit.isDone())
        co_return;
    const State start = emit.state();
    update(emit, [](State &s) { s.saveStatus = ScreenStatus::Loading; });
    auto work = [&]() -> QCoro::Task<void> {
        // The working copy as it is now.
        const HexConfigurationCodec &codec = service<HexConfigurationCodec>();
        requireOwnWorkingCopy(codec, start);
        const QString configuration = SavedConfiguration::of(codec).toText();
        auto findMe = service<UserService>().findMe();
        const User user = co_await std::move(findMe);
        if (!start.boardModel || !start.boardInfo)
            throw UnknownFailure(QStringLiteral("No board model or board information to save the configuration with"));
        const QDateTime now = QDateTime::currentDateTime();
        ControlBoardEntry entry(std::nullopt, event.name, event.address, now, now, false, user.toRelation(),
                                start.boardModel->toRelation(), configuration, start.boardInfo->firmwareVersion);
        auto create = service<ControlBoardEntryService>().create(std::move(entry));
        co_await std::move(create);
    };
    auto attempted = attempt(work);
    const FailurePtr failure = co_await std::move(attempted);
    finish(emit, &State::saveStatus, failure);
}

// --- creation values ------------------------------------------------------------------------------

bool BoardConfigurationOrchestratorBloc::canSetUp(const char *what) const
{
    if (!m_started)
        return true;
    qCWarning(lcUi) << "Board configuration: " << what << "cannot change once the workflow has started";
    return false;
}

void BoardConfigurationOrchestratorBloc::setUp(const std::function<void(State &)> &change)
{
    if (isClosed())
        return;
    State next = state();
    change(next);
    emitState(std::move(next));
    Q_EMIT setupChanged();
}

QVariant BoardConfigurationOrchestratorBloc::boardInfoArgument() const
{
    return state().boardInfo ? QVariant::fromValue(*state().boardInfo) : QVariant();
}

void BoardConfigurationOrchestratorBloc::setBoardInfo(const QVariant &boardInfo)
{
    if (!canSetUp("the board information"))
        return;
    std::optional<ControlBoardInfo> info;
    if (boardInfo.metaType() == QMetaType::fromType<ControlBoardInfo>())
        info = boardInfo.value<ControlBoardInfo>();
    else if (boardInfo.isValid() && !boardInfo.isNull())
        qCWarning(lcUi) << "Board configuration: board information of type" << boardInfo.metaType().name()
                        << "ignored";
    setUp([&](State &s) { s.boardInfo = info; });
}

void BoardConfigurationOrchestratorBloc::setBoardModel(const QVariant &boardModel)
{
    if (!canSetUp("the board model"))
        return;
    using ModelPtr = std::shared_ptr<const ControlBoardModel>;
    std::optional<QString> boardId;
    if (boardModel.metaType() == QMetaType::fromType<ModelPtr>()) {
        if (const ModelPtr model = boardModel.value<ModelPtr>())
            boardId = model->externalCode();
    } else if (boardModel.isValid() && !boardModel.isNull()) {
        qCWarning(lcUi) << "Board configuration: board model of type" << boardModel.metaType().name() << "ignored";
    }
    m_boardModelArgument = boardId ? boardModel : QVariant();
    setUp([&](State &s) { s.boardId = boardId; });
}

QVariant BoardConfigurationOrchestratorBloc::connectionTypeArgument() const
{
    return QVariant::fromValue(state().connectionType);
}

void BoardConfigurationOrchestratorBloc::setConnectionType(const QVariant &connectionType)
{
    if (!canSetUp("the connection type"))
        return;
    const std::optional<ConnectionType> type = BoardRoutes::connectionTypeOf(connectionType);
    if (!type) {
        qCWarning(lcUi) << "Board configuration: unknown connection type" << connectionType;
        return;
    }
    setUp([&](State &s) { s.connectionType = *type; });
}

void BoardConfigurationOrchestratorBloc::setDeviceId(const QString &deviceId)
{
    if (!canSetUp("the device id"))
        return;
    setUp([&](State &s) { s.deviceId = deviceId; });
}
