/*
 * Supplies a searchable paged list with rows of saved board entries. The public constructor
 * delegates to the one taking a clock, which hands fetchPage() to the base class; that function
 * turns an offset and a search text into a service query, then the answer into rows.
 */
#include "features/control_boards_entries/presentation/bloc/control_boards_entries_list.h"

#include "core/di/service_container.h"
#include "services/control_board_entry_service.h"

namespace {

QCoro::Task<QVariantList> fetchPage(PageRequest page, QString search)
{
    auto find = service<ControlBoardEntryService>().findAll(
        FindAllRequest(page.offset(), std::nullopt, FilterMap{{QStringLiteral("search"), search}}));
    const std::vector<ControlBoardEntrySimple> entries = co_await std::move(find);
    QVariantList rows;
    // Rows keep the order of the service's answer.
    for (const ControlBoardEntrySimple &e : entries)
        rows << QVariant::fromValue(ControlBoardsEntriesRow{int(e.id()), e.name(), e.controlBoardModel().name(), e.address()});
    co_return rows;
}

} // namespace

ControlBoardsEntriesList::ControlBoardsEntriesList(QObject *parent)
    : ControlBoardsEntriesList(KitClock::system(), parent)
{
}

ControlBoardsEntriesList::ControlBoardsEntriesList(KitClock &clock, QObject *parent)
    : SearchPagedList(&fetchPage, &ControlBoardsEntriesRow::staticMetaObject, clock, parent)
{
}
