// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_configuration/presentation/bloc/board_configuration_orchestrator_bloc.h"

#include "core/di/service_container.h"
#include "core/utils/logging.h"
#include "features/control_boards_configuration/utils/board_link.h"
#include "features/control_boards_configuration/utils/saved_configuration.h"
#include "models/entities/control_board_entry.h"
#include "services/control_board_entry_service.h"
#include "services/board_changes.h"
#include "services/control_board_model_service.h"
#include "services/user_service.h"

#include <QDateTime>

namespace {

using State = BoardConfigurationOrchestratorState;

} // namespace

// Runs the device and storage work of one board's configuration as coroutines started by events.
// The public request methods only send an event; the static handlers copy the state at their start
// and put their work in a lambda that run() ties to one status field. A configuration read
// normally comes first: it finds the board model, without which re-reading diagnostics and saving
// an entry fail, and fills the working copy that the parameter write sends. Handlers share that
// copy through a shared pointer, never through the object itself.
BoardConfigurationOrchestratorBloc::BoardConfigurationOrchestratorBloc(QObject *parent)
    : BoardConfigurationOrchestratorBloc(std::nullopt, std::nullopt, ConnectionType::bluetooth, QString(), parent)
{
}

BoardConfigurationOrchestratorBloc::BoardConfigurationOrchestratorBloc(std::optional<ControlBoardInfo> boardInfo,
                                                                       std::optional<QString> boardId,
                                                                       ConnectionType connectionType, QString deviceId,
                                                                       QObject *parent)
    : WorkflowOrchestrator("Board configuration",
                           initialState(connectionType, std::move(deviceId),
                                        [&](State &s) {
                                            s.boardId = std::move(boardId);
                                            s.boardInfo = std::move(boardInfo);
                                        }),
                           parent)
{
    // Ties each status field to its signal, so the handlers only change the state and never emit
    // these signals themselves.
    reportStatusChanges({
        {&State::readStatus, [this](ScreenStatus::Status s) { Q_EMIT readStatusChanged(s); }},
        {&State::writeStatus, [this](ScreenStatus::Status s) { Q_EMIT writeStatusChanged(s); }},
        {&State::saveStatus, [this](ScreenStatus::Status s) { Q_EMIT saveStatusChanged(s); }},
    });
    registerHandlers();
    // The sender is a shared instance; with this object as the receiver, Qt drops the connection
    // when the workflow is destroyed.
    connect(&BoardChanges::instance(), &BoardChanges::firmwareStarted, this,
            &BoardConfigurationOrchestratorBloc::onFirmwareStarted);
}

QString BoardConfigurationOrchestratorState::subModelName() const
{
    if (!boardInfo || !boardModel)
        return {};
    const QStringList &models = boardModel->settings().models();
    const int index = boardInfo->modelIndex;
    // The index comes from the board information and the list from the model, so the two need not
    // agree. With three names, index 2 gives the last one, while 3 or -1 gives an empty string.
    return index >= 0 && index < models.size() ? models.at(index) : QString();
}

void BoardConfigurationOrchestratorBloc::onFirmwareStarted(ConnectionType link, const QString &deviceId)
{
    // The signal also arrives for other boards: both the link type and the device id must match
    // before this workflow counts its data as outdated. A closed workflow must not publish a state
    // any more.
    if (isClosed() || link != state().connectionType || deviceId != state().deviceId)
        return;
    State next = state();
    next.boardChanged = true;
    emitState(std::move(next));
    // Emitted after the new state, so a listener that answers with requestConfiguration() starts a
    // read that finds boardChanged set and includes the status block.
    Q_EMIT boardChangedElsewhere();
}

void BoardConfigurationOrchestratorBloc::registerHandlers()
{
    // Device work: a repeat while the same work runs is dropped.
    // Each operation gets the workflow's copy to keep for its whole run.
    on<ConfigurationRequested>(
        [copy = m_workingCopy](const ConfigurationRequested &e, Emit &emit) {
            // The lambda is not a coroutine itself. It passes the pointer by value, so the
            // handler's own frame holds a share of the working copy and does not depend on the
            // lambda's captures during a wait.
            return onConfigurationRequested(e, emit, copy);
        },
        EventPolicy::droppable);
    on<SaveParametersRequested>(
        [this](const SaveParametersRequested &e, Emit &emit) {
            // The object is used only here, while the event is being started: the static handler
            // receives the hook and the copy by value and needs no `this` after a wait.
            return onSaveParametersRequested(e, emit, keepAwake(), m_workingCopy);
        },
        EventPolicy::droppable);
    on<SavePasswordRequested>(&onSavePasswordRequested, EventPolicy::droppable);
    on<DiagnosticsRequested>(&onDiagnosticsRequested, EventPolicy::droppable);
    // A double press of "save" stores one entry.
    on<SaveConfigurationRequested>(
        [copy = m_workingCopy](const SaveConfigurationRequested &e, Emit &emit) {
            return onSaveConfigurationRequested(e, emit, copy);
        },
        EventPolicy::droppable);
}

// --- events ---------------------------------------------------------------------------------------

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

// --- handlers -------------------------------------------------------------------------------------

QCoro::Task<void> BoardConfigurationOrchestratorBloc::onConfigurationRequested(const ConfigurationRequested &,
                                                                               Emit &emit, WorkingCopy copy)
{
    if (emit.isDone())
        co_return;
    // A copy, not a reference: the state may change during the waits, and the whole run must keep
    // to the device and board it began with.
    const State start = emit.state();
    // A device without a board, or a board whose model discovery did not
    // know: nothing to read, and no failure either.
    if (!start.boardInfo || !start.boardId)
        co_return;
    const BoardLink link(start.connectionType, start.deviceId);
    const QString boardId = *start.boardId;
    // What the board reports of itself (its firmware version) may have
    // changed with it: read again, with the images.
    const bool statusToo = start.boardChanged;
    // Filled by the work and published by the success callback below. Both capture it by
    // reference, which holds because this frame stays alive until run() has been awaited.
    std::optional<ControlBoardInfo> info;

    auto work = [&]() -> QCoro::Task<void> {
        auto lookup = service<ControlBoardModelService>().findOneByBoardId(boardId);
        auto model = std::make_shared<const ControlBoardModel>(co_await std::move(lookup));
        // Published before the device is read, so the model stays in the state even when one of
        // the reads below fails.
        update(emit, [&](State &s) { s.boardModel = model; });

        // Comes after the lookup because the model's settings give fromHex the layout of the
        // block. The result waits in `info`: if an image read then fails, the state keeps its old
        // board information and boardChanged stays set, so the next request reads the status
        // again.
        if (statusToo) {
            auto readStatus = link.readDiagnostics();
            info = ControlBoardInfo::fromHex(HexUtils::toHexBytes(co_await std::move(readStatus)),
                                             model->settings().diagnostics());
        }

        auto readMain = link.readParameters();
        const QStringList main = HexUtils::toHexBytes(co_await std::move(readMain));
        std::optional<QStringList> second;
        // The model decides whether a second image is asked for; for a single-engine model
        // `second` stays empty, which the steps below rely on.
        if (model->settings().hasSecondEngine()) {
            auto readSecond = link.readParametersM2();
            second = HexUtils::toHexBytes(co_await std::move(readSecond));
        }
        // Nobody edits the copy of a workflow that was closed meanwhile.
        if (emit.isDone())
            co_return;
        // Both checked before either is kept.
        copy->initialize(main, second);
        if (!second) // one engine: no second image left from an entry loaded earlier
            copy->clearParametersM2();
    };
    auto ran = run(emit, &State::readStatus, work, {.succeeded = [&](State &s) {
                       // Without a status read there is nothing to publish. A firmware start
                       // reported during such a read also keeps its flag, because boardChanged is
                       // not touched here.
                       if (!statusToo)
                           return;
                       s.boardInfo = info;
                       s.boardChanged = false;
                   }});
    co_await std::move(ran);
}

QCoro::Task<void> BoardConfigurationOrchestratorBloc::onSaveParametersRequested(const SaveParametersRequested &,
                                                                                Emit &emit, KeepAwakeHook keepAwake,
                                                                                WorkingCopy copy)
{
    if (emit.isDone())
        co_return;
    const State start = emit.state();
    const BoardLink link(start.connectionType, start.deviceId);
    auto work = [&]() -> QCoro::Task<void> {
        // Nothing read or loaded yet: there is nothing to send, and "sent" would be untrue.
        if (copy->parameterTexts().isEmpty())
            throw UnknownFailure(QStringLiteral("The working copy holds no parameter image"));
        auto writeMain = link.writeParameters(copy->parameters());
        // A failure here ends the work, so the second image is not sent. If the second write fails
        // instead, the main image has already been written: the two writes are not undone
        // together.
        co_await std::move(writeMain);
        // Taken only now: the second image as it is after the first write.
        if (const std::optional<DeviceBytes> second = copy->parametersM2()) {
            auto writeSecond = link.writeParametersM2(*second);
            co_await std::move(writeSecond);
        }
    };
    // The only handler here that gives run() a keep-awake hook.
    auto ran = run(emit, &State::writeStatus, work, {.keepAwake = std::move(keepAwake)});
    co_await std::move(ran);
}

QCoro::Task<void> BoardConfigurationOrchestratorBloc::onSavePasswordRequested(const SavePasswordRequested &event,
                                                                              Emit &emit)
{
    if (emit.isDone())
        co_return;
    const State start = emit.state();
    const BoardLink link(start.connectionType, start.deviceId);
    auto work = [&]() -> QCoro::Task<void> {
        auto write = link.writePassword(event.password);
        co_await std::move(write);
    };
    // Uses the same status as the parameter write, so a listener to writeStatusChanged hears of
    // both kinds of write.
    auto ran = run(emit, &State::writeStatus, work);
    co_await std::move(ran);
}

QCoro::Task<void> BoardConfigurationOrchestratorBloc::onDiagnosticsRequested(const DiagnosticsRequested &, Emit &emit)
{
    if (emit.isDone())
        co_return;
    const State start = emit.state();
    const BoardLink link(start.connectionType, start.deviceId);
    // Holds a share of the model, so its layout stays valid through the wait even if a
    // configuration read puts another model into the state.
    const std::shared_ptr<const ControlBoardModel> model = start.boardModel;

    std::optional<ControlBoardInfo> info;
    auto work = [&]() -> QCoro::Task<void> {
        // The block's layout comes from the model; without one nothing is read.
        if (!model)
            throw UnknownFailure(QStringLiteral("No board model: the configuration was not read"));
        auto read = link.readDiagnostics();
        const QStringList texts = HexUtils::toHexBytes(co_await std::move(read));
        info = ControlBoardInfo::fromHex(texts, model->settings().diagnostics());
    };
    // Only the board information is replaced. boardChanged stays as it is, since the images were
    // not read again and a configuration read is still due if it was set.
    auto ran = run(emit, &State::readStatus, work, {.succeeded = [&info](State &s) { s.boardInfo = info; }});
    co_await std::move(ran);
}

QCoro::Task<void> BoardConfigurationOrchestratorBloc::onSaveConfigurationRequested(
    const SaveConfigurationRequested &event, Emit &emit, WorkingCopy copy)
{
    if (emit.isDone())
        co_return;
    const State start = emit.state();
    auto work = [&]() -> QCoro::Task<void> {
        // The working copy as it is now.
        const QString configuration = SavedConfiguration::of(*copy).toText();
        // The text was made before this first wait, so edits during the user lookup or the storing
        // do not get into the entry.
        auto findMe = service<UserService>().findMe();
        const User user = co_await std::move(findMe);
        // Tests the state copied at the start: a model that arrives during the user lookup does
        // not count. Throwing inside the work leaves the outcome to run() and the save status,
        // where a plain return would look like success.
        if (!start.boardModel || !start.boardInfo)
            throw UnknownFailure(QStringLiteral("No board model or board information to save the configuration with"));
        // Taken once and passed twice, so both times of a new entry are exactly equal.
        const QDateTime now = QDateTime::currentDateTime();
        ControlBoardEntry entry(std::nullopt, event.name, event.address, now, now, false, user.toRelation(),
                                start.boardModel->toRelation(), configuration, start.boardInfo->firmwareVersion);
        auto create = service<ControlBoardEntryService>().create(std::move(entry));
        co_await std::move(create);
    };
    auto ran = run(emit, &State::saveStatus, work);
    co_await std::move(ran);
}

// --- creation values ------------------------------------------------------------------------------

QVariant BoardConfigurationOrchestratorBloc::boardInfoArgument() const
{
    return state().boardInfo ? QVariant::fromValue(*state().boardInfo) : QVariant();
}

void BoardConfigurationOrchestratorBloc::setBoardInfo(const QVariant &boardInfo)
{
    std::optional<ControlBoardInfo> info;
    // Only the exact type is accepted. An empty value means a device without a board and passes
    // silently; any other type is logged, and `info` stays empty, so setUp() still replaces what
    // was there.
    if (boardInfo.metaType() == QMetaType::fromType<ControlBoardInfo>())
        info = boardInfo.value<ControlBoardInfo>();
    else if (boardInfo.isValid() && !boardInfo.isNull())
        qCWarning(lcUi) << "Board configuration: board information of type" << boardInfo.metaType().name()
                        << "ignored";
    setUp("the board information", [&](State &s) { s.boardInfo = info; });
}

void BoardConfigurationOrchestratorBloc::setBoardModel(const QVariant &boardModel)
{
    // Asked first because m_boardModelArgument is changed outside setUp(): a refused call must
    // leave both the argument and the state untouched.
    if (!canSetUp("the board model"))
        return;
    using ModelPtr = std::shared_ptr<const ControlBoardModel>;
    std::optional<QString> boardId;
    if (boardModel.metaType() == QMetaType::fromType<ModelPtr>()) {
        // A pointer of the right type may still be null; it then counts as no model, without a
        // warning.
        if (const ModelPtr model = boardModel.value<ModelPtr>())
            boardId = model->externalCode();
    } else if (boardModel.isValid() && !boardModel.isNull()) {
        qCWarning(lcUi) << "Board configuration: board model of type" << boardModel.metaType().name() << "ignored";
    }
    // Kept only if a code was found, so after a null pointer or a foreign type the property reads
    // back empty, in step with the empty `boardId` set next.
    m_boardModelArgument = boardId ? boardModel : QVariant();
    setUp("the board model", [&](State &s) { s.boardId = boardId; });
}
