#include "features/control_boards_configuration/presentation/cubit/board_list_model.h"

#include "features/control_boards_configuration/presentation/bloc/board_configuration_orchestrator_bloc.h"

BoardListModel::BoardListModel(const QMetaObject *rowType, QObject *parent)
    : GadgetListModel(rowType, parent)
{
}

void BoardListModel::setBloc(BoardConfigurationOrchestratorBloc *bloc)
{
    if (m_bloc == bloc)
        return;
    m_bloc = bloc;
    Q_EMIT blocChanged();
}
