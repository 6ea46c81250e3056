#include "features/control_boards_entries/presentation/bloc/control_boards_entries_detail_bloc.h"

#include "core/di/service_container.h"
#include "services/control_board_entry_service.h"

ControlBoardsEntriesView ControlBoardsEntriesView::of(const ControlBoardEntry &entry)
{
    return {entry.name(), entry.controlBoardModel().name(), entry.firmwareVersion(), entry.address()};
}

ControlBoardsEntriesDetailBloc::ControlBoardsEntriesDetailBloc(QObject *parent)
    : RecordDetailBloc([](qint64 id) { return service<ControlBoardEntryService>().findOne(id); }, parent)
{
}

ControlBoardsEntriesView ControlBoardsEntriesDetailBloc::entry() const
{
    return record() ? ControlBoardsEntriesView::of(*record()) : ControlBoardsEntriesView{};
}
