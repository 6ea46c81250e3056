/*
 * Fills a list model of memory type chips and tracks which one is selected by id, while an inner
 * MemoryTypeSelectorCubit does the lookup. load() starts run(), which stores the returned types
 * and rebuilds the rows. The inner cubit's status and exception are mirrored into this object's
 * own state, and load() reads that mirror to ignore a call while a lookup is under way. choose()
 * only announces a type; the selection changes through setSelectedId().
 */
#include "features/memory_configuration/presentation/cubit/memory_type_selector_controller.h"

#include "core/utils/async.h"

#include <QPointer>

MemoryConfigurationMemoryTypeSelectorController::MemoryConfigurationMemoryTypeSelectorController(QObject *parent)
    : Cubit(MemoryTypeSelectorViewState{}, parent)
    , m_cubit(new MemoryTypeSelectorCubit(this))
    , m_types(GadgetListModel::of<MemoryTypeChipRow>(this))
{
    connect(m_cubit, &StateMachineBase::stateChanged, this, [this] {
        MemoryTypeSelectorViewState next;
        next.status = m_cubit->state().status;
        next.exception = m_cubit->state().exception;
        safeEmit(*this, next);
    });
}

void MemoryConfigurationMemoryTypeSelectorController::setSelectedId(qint64 id)
{
    if (id == m_selectedId)
        return;
    m_selectedId = id;
    fillRows();
    Q_EMIT selectedIdChanged();
}

void MemoryConfigurationMemoryTypeSelectorController::load()
{
    if (state().status == ScreenStatus::Loading)
        return;
    fireAndForget(run(QPointer<MemoryConfigurationMemoryTypeSelectorController>(this), m_cubit));
}

QCoro::Task<void> MemoryConfigurationMemoryTypeSelectorController::run(
    QPointer<MemoryConfigurationMemoryTypeSelectorController> self, MemoryTypeSelectorCubit *cubit)
{
    auto find = cubit->findAll();
    QList<MemoryType> types = co_await std::move(find);
    // The wait may outlive this object, so the members are touched only after this check; until
    // then the types live in the coroutine's own frame.
    if (!self)
        co_return;
    self->m_memoryTypes = std::move(types);
    self->fillRows();
}

void MemoryConfigurationMemoryTypeSelectorController::fillRows()
{
    QList<MemoryTypeChipRow> rows;
    for (const MemoryType &type : std::as_const(m_memoryTypes)) {
        MemoryTypeChipRow row;
        row.id = type.id();
        row.size = int(type.size());
        row.type = type.type();
        row.selected = type.id() == m_selectedId;
        rows.append(row);
    }
    m_types->setItems(rows);
}

void MemoryConfigurationMemoryTypeSelectorController::choose(int row)
{
    // A row number is also an index into m_memoryTypes, because fillRows() appends one row per
    // type in the same order.
    if (row < 0 || row >= m_memoryTypes.size())
        return;
    const MemoryType &type = m_memoryTypes.at(row);
    if (type.id() == m_selectedId)
        return;
    Q_EMIT chosen(QVariant::fromValue(type));
}
