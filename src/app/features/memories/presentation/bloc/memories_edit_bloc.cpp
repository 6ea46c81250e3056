// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memories/presentation/bloc/memories_edit_bloc.h"

#include "core/di/service_container.h"
#include "services/memory_service.h"

// The editor takes the loader's record, so m_loader must stay declared before m_editor: members
// are initialised in declaration order.
MemoriesEditBloc::MemoriesEditBloc(QObject *parent)
    : PageMachine(parent)
    , m_loader(new MemoriesDetailBloc(this))
    , m_editor(new RecordEditBloc(
          m_loader->record(), rules(), [this](const QVariantMap &values) { return saveAction(values); }, this))
{
}

const FormRules &MemoriesEditBloc::rules()
{
    // Built once and shared by all instances, so the returned reference stays valid. The address
    // has an empty rule list and may be left blank.
    static const FormRules form = FormRules()
                                      .field(QStringLiteral("name"), {FormRules::required(QStringLiteral("models.memory.name"))})
                                      .field(QStringLiteral("address"), {});
    return form;
}

std::function<QCoro::Task<void>()> MemoriesEditBloc::saveAction(const QVariantMap &values) const
{
    // The record must be loaded by now, as the pointer is dereferenced directly. The copy is taken
    // when the action is made, so later edits in the form do not reach this save.
    const Memory edited = m_loader->record()->record<Memory>()->copyWith({.name = values.value(QStringLiteral("name")).toString(),
                                                        .address = values.value(QStringLiteral("address")).toString()});
    // The copy lives in the closure, not in the coroutine frame, so the function object has to
    // outlive the task it starts.
    return [edited]() -> QCoro::Task<void> {
        // The memory's own row only: its remotes stay as stored.
        auto update = service<MemoryService>().update(edited, /*skipRemotes=*/true);
        co_await std::move(update);
    };
}
