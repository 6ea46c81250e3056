// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_entries/presentation/cubit/control_boards_entries_list_cubit.h"

#include "core/di/service_container.h"
#include "services/control_board_entry_service.h"
#include "navigation/route_table.h"

// Taking the request by value lets the coroutine own it and move it on to the service. An empty
// answer gives an empty list, and a failure of the awaited call passes to the caller.
QCoro::Task<QVariantList> ControlBoardsEntriesRow::fetchPage(FindAllRequest request)
{
    auto find = service<ControlBoardEntryService>().findAll(std::move(request));
    const std::vector<ControlBoardEntrySimple> entries = co_await std::move(find);
    QVariantList rows;
    for (const ControlBoardEntrySimple &e : entries)
        rows << QVariant::fromValue(ControlBoardsEntriesRow{int(e.id()), e.name(), e.controlBoardModel().name(), e.address()});
    co_return rows;
}

ControlBoardsEntriesListCubit::ControlBoardsEntriesListCubit(QObject *parent)
    : ControlBoardsEntriesListCubit(KitClock::system(), parent)
{
}

// The list is a child of this machine and gets its pages through the lambda, which captures
// nothing and so does not depend on the machine's lifetime.
ControlBoardsEntriesListCubit::ControlBoardsEntriesListCubit(KitClock &clock, QObject *parent)
    : PageMachine(parent)
    , m_list(new SearchPagedList(
          [](PageRequest page, QString search) {
              // The "search" filter is sent with an empty text too.
              return ControlBoardsEntriesRow::fetchPage(
                  FindAllRequest(page.offset(), std::nullopt, FilterMap{{QStringLiteral("search"), search}}));
          },
          &ControlBoardsEntriesRow::staticMetaObject, clock, this))
{
    m_list->setDetailRoute(Routes::ControlBoardsEntriesDetailRoute);
}
