// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memories/presentation/bloc/memories_detail_bloc.h"

#include "core/di/service_container.h"
#include "features/memories/presentation/cubit/memories_list_cubit.h"
#include "features/memory_configuration/utils/memory_type_text.h"
#include "services/memory_service.h"
#include "navigation/route_table.h"

#include <algorithm>

QString MemoriesView::typeText() const
{
    return MemoryTypeText::ofKey(memoryTypeSize, memoryTypeKey);
}

MemoriesView MemoriesView::of(const Memory &memory)
{
    // A missing remote list becomes an empty one, so the counts below come out as zero used and
    // all free.
    const QList<Remote> remotes = memory.remotes().value_or(QList<Remote>{});
    const auto virtuals = std::count_if(remotes.begin(), remotes.end(),
                                        [](const Remote &r) { return r.type() == RemoteType::virtualRemote; });
    MemoriesView view;
    view.name = memory.name();
    view.address = memory.address().value_or(QString());
    // Only the shown text is replaced: an address of blanks stays as stored in `address`, while
    // the page shows "-".
    view.addressText = view.address.trimmed().isEmpty() ? QStringLiteral("-") : view.address;
    view.memoryTypeSize = int(memory.memoryType().size());
    view.memoryTypeKey = MemoriesListCubit::memoryTypeKey(memory.memoryType().type());
    view.virtualRemotes = int(virtuals);
    view.usedSpace = int(remotes.size());
    // Virtual remotes take up space like the others: size 30 with 4 remotes, 1 of them virtual,
    // gives 4 used and 26 free. Both operands must be set before this line.
    view.freeSpace = view.memoryTypeSize - view.usedSpace;
    return view;
}

// The finder looks the service up at each load, not at construction. The loader is a child of this
// object and is deleted with it.
MemoriesDetailBloc::MemoriesDetailBloc(QObject *parent)
    : PageMachine(parent)
    , m_record(new RecordLoader(RecordLoader::Finder<Memory>([](qint64 id) { return service<MemoryService>().findOne(id); }),
                                this))
{
    // `memory` is computed from the loader's record, so the loader's changes are passed on as this
    // object's own signal; without that, QML bindings to `memory` would not update.
    connect(m_record, &StateMachineBase::stateChanged, this, &StateMachineBase::stateChanged);
    m_record->setEditRoute(Routes::MemoriesEditRoute);
}

MemoriesView MemoriesDetailBloc::memory() const
{
    // The pointer is null while no record is there; the page then gets a default view with empty
    // texts and zero counts.
    const Memory *memory = m_record->record<Memory>();
    return memory ? MemoriesView::of(*memory) : MemoriesView{};
}
