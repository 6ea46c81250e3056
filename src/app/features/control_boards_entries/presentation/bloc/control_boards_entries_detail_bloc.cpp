// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_entries/presentation/bloc/control_boards_entries_detail_bloc.h"

#include "core/di/service_container.h"
#include "kit/overlay_requests.h"
#include "kit/screen_request.h"
#include "services/control_board_entry_service.h"
#include "navigation/route_table.h"

ControlBoardsEntriesView ControlBoardsEntriesView::of(const ControlBoardEntry &entry)
{
    // The texts are taken from the entry now; a later change of the record needs a new view.
    return {entry.name(), entry.controlBoardModel().name(), entry.firmwareVersion(), entry.address()};
}

ControlBoardsEntryDeletion::ControlBoardsEntryDeletion(QObject *parent)
    : Cubit(ScreenState{}, parent)
{
    // Requests arriving while one is being handled are dropped, not queued, and handling includes
    // the wait for the answer.
    on<ControlBoardsEntryDeleteRequested>(&ControlBoardsEntryDeletion::onRequested, EventPolicy::droppable);
}

QCoro::Task<void> ControlBoardsEntryDeletion::onRequested(const ControlBoardsEntryDeleteRequested &event,
                                                          Emitter<ScreenState> &emit)
{
    const qint64 id = event.id;
    // Without a question to ask nothing is deleted; a missing confirmation never counts as
    // consent.
    if (!event.confirm)
        co_return;
    auto ask = event.confirm();
    const std::optional<bool> answer = co_await std::move(ask);
    // Only true goes on: false and no value both end here, before any loading state is requested.
    // The emitter is checked as well because it may have finished during the wait.
    if (answer != true || emit.isDone())
        co_return;
    auto work = [id](ScreenState &) -> QCoro::Task<void> {
        auto remove = service<ControlBoardEntryService>().remove(id);
        co_await std::move(remove);
    };
    auto task = runScreenRequest(emit, std::move(work));
    co_await std::move(task);
}

// Joins two machines with separate states: the loader for the record and the deletion for its own
// progress. The loader is a child of this object, the deletion a member.
ControlBoardsEntriesDetailBloc::ControlBoardsEntriesDetailBloc(QObject *parent)
    : PageMachine(parent)
    , m_record(new RecordLoader(
          RecordLoader::Finder<ControlBoardEntry>([](qint64 id) { return service<ControlBoardEntryService>().findOne(id); }),
          this))
    , m_confirm(dialog())
{
    // The entry property notifies through this machine's stateChanged, so without the forwarding a
    // loaded record would not reach the page.
    connect(m_record, &StateMachineBase::stateChanged, this, &StateMachineBase::stateChanged);
    m_record->setEditRoute(Routes::ControlBoardsEntriesEditRoute);
    // The new delete state is announced before the page is sent back, so listeners see the success
    // first.
    connect(&m_deletion, &StateMachineBase::stateChanged, this, [this] {
        Q_EMIT deleteStateChanged();
        if (m_deletion.state().status == ScreenStatus::Success)
            Q_EMIT back();
    });
    connect(&m_deletion, &StateMachineBase::failed, this, &ControlBoardsEntriesDetailBloc::deleteFailed);
}

DeleteConfirmation ControlBoardsEntriesDetailBloc::dialog()
{
    // Returns a function rather than opening anything: the dialog appears when the delete handler
    // calls it.
    return [] {
        ConfirmDialogOptions options;
        options.confirmText = QStringLiteral("miscellaneous.buttons.delete");
        return ConfirmDialog::show(
            QStringLiteral("features.control_boards_entries.presentation.screens.detail.dialogs.confirm.delete_configuration"),
            QStringLiteral("miscellaneous.dialogs.confirm.title"), options);
    };
}

ControlBoardsEntriesView ControlBoardsEntriesDetailBloc::entry() const
{
    // The pointer is null until a record is loaded, which gives a view with empty texts.
    const ControlBoardEntry *entry = m_record->record<ControlBoardEntry>();
    return entry ? ControlBoardsEntriesView::of(*entry) : ControlBoardsEntriesView{};
}
