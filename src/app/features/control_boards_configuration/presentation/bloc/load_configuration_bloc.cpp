// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_configuration/presentation/bloc/load_configuration_bloc.h"

#include "core/di/service_container.h"
#include "kit/overlay_requests.h"
#include "core/utils/async.h"
#include "core/utils/error_utils.h"
#include "core/utils/json_reader.h"
#include "navigation/route_table.h"
#include "core/utils/logging.h"
#include "features/control_boards_configuration/exceptions/board_configuration_failures.h"
#include "features/control_boards_configuration/utils/editor_routes.h"
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"
#include "features/control_boards_configuration/utils/saved_configuration.h"
#include "features/control_boards_entries/presentation/cubit/control_boards_entries_list_cubit.h"
#include "services/control_board_entry_service.h"

namespace {

using State = LoadConfigurationState;

/// What the saved text holds, as long as it is the saved form.
SavedConfiguration::Read readSaved(const QString &text)
{
    try {
        return SavedConfiguration::read(text);
    } catch (const JsonFormatError &e) {
        throw InvalidSavedConfigurationFailure(QString::fromUtf8(e.what()));
    }
}

/// The saved entry `id`, read and checked against the board of
/// `orchestrator` (the board's model, the saved form, the images' lengths).
/// Throws InvalidSavedConfigurationFailure for an entry that cannot fit.
QCoro::Task<SavedConfiguration::Read> fittingEntry(qint64 id, QPointer<BoardConfigurationOrchestratorBloc> orchestrator,
                                                   QString boardId)
{
    auto find = service<ControlBoardEntryService>().findOne(id);
    const ControlBoardEntry entry = co_await std::move(find);
    if (!orchestrator || orchestrator->isClosed())
        throw UnknownFailure(QStringLiteral("The board's workflow has ended"));
    if (entry.controlBoardModel().externalCode() != boardId)
        throw InvalidSavedConfigurationFailure(QStringLiteral("The entry was saved for model ")
                                               + entry.controlBoardModel().externalCode()
                                               + QStringLiteral(", the board is a ") + boardId);
    SavedConfiguration::Read saved = readSaved(entry.configuration());
    SavedConfiguration::checkFits(saved, orchestrator->workingCopy());
    co_return saved;
}

/// Shows the entry `id` as being worked on (its card's spinner; taps and the
/// user's back wait) and runs `work`; the failure it ended with, or none.
QCoro::Task<FailurePtr> workOnEntry(Emitter<State> &emit, qint64 id, ErrorUtils::Action work)
{
    State loading;
    loading.status = ScreenStatus::Loading;
    loading.loadingId = id;
    emit(std::move(loading));
    auto attempted = ErrorUtils::attempt(std::move(work));
    FailurePtr failure = co_await std::move(attempted);
    co_return failure;
}

/// Publishes `failure` as the screen's (the page toasts it; the list works again).
void publishFailure(Emitter<State> &emit, const FailurePtr &failure)
{
    State failed;
    failed.status = ScreenStatus::Failure;
    failed.exception = failure;
    emit(std::move(failed));
}

/// Asks before the entry is written, naming what is written where: the
/// saved configuration (its name and address) and the board (its id and
/// model).
QCoro::Task<void> confirmThenLoad(QPointer<LoadConfigurationBloc> self, qint64 id, QVariantMap names)
{
    ConfirmDialogOptions options;
    options.confirmText = QStringLiteral("miscellaneous.buttons.write");
    options.contentArgs = std::move(names);
    auto asked = ConfirmDialog::show(
        QStringLiteral("features.control_boards_configuration.presentation.screens.load.dialogs.confirm.write_configuration"),
        QStringLiteral("miscellaneous.dialogs.confirm.title"), options);
    const std::optional<bool> answer = co_await std::move(asked);
    if (answer == true && self && !self->isClosed())
        self->load(id);
}

} // namespace

LoadConfigurationBloc::LoadConfigurationBloc(QObject *parent)
    : LoadConfigurationBloc(KitClock::screens(), parent)
{
}

LoadConfigurationBloc::LoadConfigurationBloc(KitClock &clock, QObject *parent)
    : Cubit(State{}, parent)
    , m_list(new SearchPagedList(
          [this](PageRequest page, QString search) {
              return ControlBoardsEntriesRow::fetchPage(FindAllRequest(
                  page.offset(), std::nullopt,
                  FilterMap{{QStringLiteral("search"), search}, {QStringLiteral("boardId"), m_boardId}}));
          },
          &ControlBoardsEntriesRow::staticMetaObject, clock, this))
{
    // One entry at a time: a second confirmed tap while one loads is dropped,
    // and so is a second tap while one is checked.
    on<LoadConfigurationChosen>(&LoadConfigurationBloc::onChosen, EventPolicy::droppable);
    on<LoadConfigurationTapped>(
        [this](const LoadConfigurationTapped &event, Emitter<State> &emit) {
            return onTapped(QPointer<LoadConfigurationBloc>(this), event, emit);
        },
        EventPolicy::droppable);
}

void LoadConfigurationBloc::setBloc(BoardConfigurationOrchestratorBloc *bloc)
{
    if (!EditorRoutes::takeWorkflow(m_orchestrator, bloc, "Load configuration"))
        return;
    if (m_orchestrator)
        connect(m_orchestrator, &BoardConfigurationOrchestratorBloc::writeStatusChanged, this, &LoadConfigurationBloc::follow);
    Q_EMIT setupChanged();
}

void LoadConfigurationBloc::setBoardId(const QString &boardId)
{
    if (!setArgument(m_boardId, boardId))
        return;
    // The page may have asked for its first rows before it knew the model.
    if (m_list->records()->status() != PagedListModel::Idle)
        m_list->refresh();
}

void LoadConfigurationBloc::choose(int row)
{
    if (isClosed() || state().isLoading())
        return;
    const QVariantList items = m_list->records()->items();
    if (row < 0 || row >= items.size())
        return;
    if (!items.at(row).canConvert<ControlBoardsEntriesRow>())
        return;
    const ControlBoardsEntriesRow entry = items.at(row).value<ControlBoardsEntriesRow>();
    // The board's model by the name its summary shows; the model's name
    // when its list names none, and the entry's (the same model: only its
    // entries are listed) until the workflow has read the board.
    QString model;
    if (m_orchestrator) {
        model = m_orchestrator->state().subModelName();
        if (model.isEmpty())
            model = m_orchestrator->state().boardModelName();
    }
    if (model.isEmpty())
        model = entry.modelName;
    const QVariantMap names{{QStringLiteral("name"), entry.name},
                            {QStringLiteral("address"), entry.address},
                            {QStringLiteral("board"), m_orchestrator ? m_orchestrator->state().deviceId : QString()},
                            {QStringLiteral("model"), model}};
    try {
        add(LoadConfigurationTapped{entry.id, m_orchestrator, m_boardId, names});
    } catch (const std::exception &e) {
        qCWarning(lcUi) << "Tap refused:" << e.what();
    }
}

void LoadConfigurationBloc::load(qint64 id)
{
    if (isClosed() || state().isLoading())
        return;
    try {
        add(LoadConfigurationChosen{id, m_orchestrator, m_boardId});
    } catch (const std::exception &e) {
        qCWarning(lcUi) << "Load event refused:" << e.what();
    }
}

void LoadConfigurationBloc::follow(ScreenStatus::Status writeStatus)
{
    if (isClosed() || !state().writing || writeStatus == ScreenStatus::Loading)
        return;
    State next;
    if (writeStatus == ScreenStatus::Success) {
        next.status = ScreenStatus::Success;
        next.loadingId = state().loadingId;
    }
    // A failed write: back to idle (the summary tells it); the working copy
    // keeps the entry's image.
    const bool written = next.status == ScreenStatus::Success;
    emitState(std::move(next));
    if (written)
        Q_EMIT popUntil(Routes::ControlBoardsConfigurationSummaryRoute);
}

QCoro::Task<void> LoadConfigurationBloc::onTapped(QPointer<LoadConfigurationBloc> self, const LoadConfigurationTapped &event,
                                                 Emitter<State> &emit)
{
    if (emit.isDone())
        co_return;
    auto worked = workOnEntry(emit, event.id, [&]() -> QCoro::Task<void> {
        auto checked = fittingEntry(event.id, event.orchestrator, event.boardId);
        (void)co_await std::move(checked);
    });
    const FailurePtr failure = co_await std::move(worked);
    if (emit.isDone())
        co_return;
    if (failure) {
        // Refused where it was chosen: nothing is asked.
        publishFailure(emit, failure);
        co_return;
    }
    emit(State{});
    fireAndForget(confirmThenLoad(self, event.id, event.names));
}

QCoro::Task<void> LoadConfigurationBloc::onChosen(const LoadConfigurationChosen &event, Emitter<State> &emit)
{
    if (emit.isDone())
        co_return;
    bool sent = false;
    auto worked = workOnEntry(emit, event.id, [&]() -> QCoro::Task<void> {
        // Checked again: the board may have been read again since the tap.
        auto checked = fittingEntry(event.id, event.orchestrator, event.boardId);
        const SavedConfiguration::Read saved = co_await std::move(checked);
        if (emit.isDone()) // the screen went meanwhile: nothing is loaded
            co_return;
        const QPointer<BoardConfigurationOrchestratorBloc> orchestrator = event.orchestrator;
        if (!orchestrator || orchestrator->isClosed())
            throw UnknownFailure(QStringLiteral("The board's workflow has ended"));
        HexConfigurationCodec &codec = orchestrator->workingCopy();
        // A write of the editors that still runs would swallow this one.
        if (orchestrator->state().writeStatus == ScreenStatus::Loading)
            throw UnknownFailure(QStringLiteral("The board is being written"));
        codec.initialize(saved.parameters, saved.parametersM2);
        State writing = emit.state();
        writing.writing = true;
        emit(std::move(writing));
        orchestrator->writeParameters();
        sent = true;
    });
    const FailurePtr failure = co_await std::move(worked);
    if (emit.isDone())
        co_return;
    if (failure) {
        publishFailure(emit, failure);
    } else if (!sent) {
        emit(State{});
    }
}
