// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_entries/presentation/bloc/control_boards_entries_edit_bloc.h"

#include "core/di/service_container.h"
#include "services/control_board_entry_service.h"

// The editor's initialiser reads `m_loader->record()`, so the loader has to stay declared before
// the editor in the class. Nothing is copied from the form here: the lambda calls saveAction()
// with the values it is handed.
ControlBoardsEntriesEditBloc::ControlBoardsEntriesEditBloc(QObject *parent)
    : PageMachine(parent)
    , m_loader(new ControlBoardsEntriesDetailBloc(this))
    , m_editor(new RecordEditBloc(
          m_loader->record(), rules(), [this](const QVariantMap &values) { return saveAction(values); }, this))
{
}

const FormRules &ControlBoardsEntriesEditBloc::rules()
{
    static const FormRules form =
        FormRules()
            .field(QStringLiteral("name"), {FormRules::required(QStringLiteral("models.control_board_entry.name"))})
            .field(QStringLiteral("address"), {FormRules::required(QStringLiteral("models.control_board_entry.address"))});
    return form;
}

std::function<QCoro::Task<void>()> ControlBoardsEntriesEditBloc::saveAction(const QVariantMap &values) const
{
    // Starting from the loaded record is what keeps the fields outside the form. The record
    // pointer is dereferenced unchecked, so an entry must be loaded first.
    const ControlBoardEntry edited = m_loader->record()->record<ControlBoardEntry>()->copyWith(
        {.name = values.value(QStringLiteral("name")).toString(), .address = values.value(QStringLiteral("address")).toString()});
    // The edited entry lives in the returned function object, which therefore has to outlive the
    // task it starts.
    return [edited]() -> QCoro::Task<void> {
        auto update = service<ControlBoardEntryService>().update(edited);
        co_await std::move(update);
    };
}
