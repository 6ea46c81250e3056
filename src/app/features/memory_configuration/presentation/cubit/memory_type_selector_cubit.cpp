// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memory_configuration/presentation/cubit/memory_type_selector_cubit.h"

#include "core/di/service_container.h"
#include "core/utils/async.h"
#include "features/memory_configuration/presentation/cubit/memory_screen_support.h"
#include "features/memory_configuration/utils/memory_type_text.h"
#include "services/memory_type_service.h"

MemoryTypeSelectorCubit::MemoryTypeSelectorCubit(QObject *parent)
    : Cubit(MemoryTypeSelectorState{}, parent)
    , m_types(GadgetListModel::of<MemoryTypeChipRow>(this))
{
}

void MemoryTypeSelectorCubit::setSelectedId(qint64 id)
{
    if (id == m_selectedId)
        return;
    // The id has to be stored before the rows are rebuilt, since fillRows() compares each type
    // with it to set the selected flag.
    m_selectedId = id;
    fillRows();
    Q_EMIT selectedIdChanged();
}

QCoro::Task<QList<MemoryType>> MemoryTypeSelectorCubit::findAll()
{
    // The lambda captures nothing, so its coroutine does not depend on the closure still existing
    // after a suspension. The service's vector is copied into a QList, the type the chips are
    // built from.
    auto run = MemoryScreens::runWithStatus<QList<MemoryType>>(this, []() -> QCoro::Task<QList<MemoryType>> {
        auto find = service<MemoryTypeService>().findAll(FindAllRequest(-1));
        const std::vector<MemoryType> types = co_await std::move(find);
        co_return QList<MemoryType>(types.begin(), types.end());
    });
    co_return co_await std::move(run);
}

void MemoryTypeSelectorCubit::load()
{
    if (state().status == ScreenStatus::Loading)
        return;
    // The task is not awaited by anyone, so it gets a guarded pointer instead of relying on this
    // object outliving it.
    fireAndForget(run(QPointer<MemoryTypeSelectorCubit>(this)));
}

QCoro::Task<void> MemoryTypeSelectorCubit::run(QPointer<MemoryTypeSelectorCubit> self)
{
    auto find = self->findAll();
    QList<MemoryType> types = co_await std::move(find);
    if (!self)
        co_return;
    // The result replaces the earlier types outright, so an empty list also clears the chips.
    // m_memoryTypes is set first because fillRows() reads it.
    self->m_memoryTypes = std::move(types);
    self->fillRows();
}

void MemoryTypeSelectorCubit::fillRows()
{
    QList<MemoryTypeChipRow> rows;
    for (const MemoryType &type : std::as_const(m_memoryTypes)) {
        MemoryTypeChipRow row;
        row.id = type.id();
        row.size = int(type.size());
        row.type = type.type();
        row.typeKey = MemoryTypeText::key(type.type());
        row.selected = type.id() == m_selectedId;
        rows.append(row);
    }
    m_types->setItems(rows);
}

void MemoryTypeSelectorCubit::choose(int row)
{
    if (row < 0 || row >= m_memoryTypes.size())
        return;
    // The reference points into m_memoryTypes; the signal carries its own copy in the QVariant.
    // The selected id stays as it is until setSelectedId() is called.
    const MemoryType &type = m_memoryTypes.at(row);
    if (type.id() == m_selectedId)
        return;
    Q_EMIT chosen(QVariant::fromValue(type));
}
