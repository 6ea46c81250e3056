/*
 * Asks a question and, on an explicit yes, deletes one saved entry through the entry service,
 * reporting the progress as screen states. The event carries both the id and the question, so the
 * handler needs nothing from the bloc itself. It awaits the answer first and only then hands the
 * deletion to runScreenRequest().
 */
#include "features/control_boards_entries/presentation/bloc/control_boards_entries_delete_bloc.h"

#include "core/di/service_container.h"
#include "core/presentation/overlay_requests.h"
#include "core/presentation/screen_request.h"
#include "services/control_board_entry_service.h"

ControlBoardsEntriesDeleteBloc::ControlBoardsEntriesDeleteBloc(QObject *parent)
    : Bloc(ControlBoardsEntriesDeleteState{}, parent)
    , m_confirm(dialog())
{
    // Droppable handling ignores a second request instead of queueing it, so one press cannot lead
    // to two questions.
    on<ControlBoardsEntryDeleteRequested>(&ControlBoardsEntriesDeleteBloc::onRequested, EventPolicy::droppable);
}

DeleteConfirmation ControlBoardsEntriesDeleteBloc::dialog()
{
    return [] {
        ConfirmDialogOptions options;
        options.confirmText = QStringLiteral("miscellaneous.buttons.delete");
        return ConfirmDialog::show(
            QStringLiteral("features.control_boards_entries.presentation.screens.detail.dialogs.confirm.delete_configuration"),
            QStringLiteral("miscellaneous.dialogs.confirm.title"), options);
    };
}

QCoro::Task<void> ControlBoardsEntriesDeleteBloc::onRequested(const ControlBoardsEntryDeleteRequested &event,
                                                              Emitter<ControlBoardsEntriesDeleteState> &emit)
{
    const qint64 id = event.id;
    if (!event.confirm)
        co_return;
    auto ask = event.confirm();
    const std::optional<bool> answer = co_await std::move(ask);
    // Both false and a dismissed dialog (no value) stop here, as does an emitter that finished
    // while the question was open.
    if (answer != true || emit.isDone())
        co_return;
    auto work = [id](ControlBoardsEntriesDeleteState &) -> QCoro::Task<void> {
        auto remove = service<ControlBoardEntryService>().remove(id);
        co_await std::move(remove);
    };
    auto task = runScreenRequest(emit, std::move(work));
    co_await std::move(task);
}
