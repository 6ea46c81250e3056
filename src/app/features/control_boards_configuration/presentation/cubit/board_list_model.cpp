// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_configuration/presentation/cubit/board_list_model.h"

#include "features/control_boards_configuration/presentation/bloc/board_configuration_orchestrator_bloc.h"

// Backs list pages whose rows come from a workflow's working copy: setting the workflow reads the
// rows, a tap turns a row into arguments for the edit route, and the return from that route reads
// them again. Subclasses supply the reading and the arguments.
BoardListModel::BoardListModel(const QMetaObject *rowType, QString editRoute, QObject *parent)
    : GadgetListModel(rowType, parent)
    , m_editRoute(std::move(editRoute))
{
}

void BoardListModel::setBloc(BoardConfigurationOrchestratorBloc *bloc)
{
    if (m_bloc == bloc)
        return;
    m_bloc = bloc;
    // Rows are read before the signal, so its handlers find those of the new workflow.
    refresh();
    Q_EMIT setupChanged();
}

const HexConfigurationCodec *BoardListModel::workingCopy() const
{
    return m_bloc ? &std::as_const(*m_bloc).workingCopy() : nullptr;
}

void BoardListMachine::setRows(BoardListModel *rows)
{
    setArgument(m_rows, QPointer<BoardListModel>(rows));
}

void BoardListMachine::open(int row)
{
    if (!m_rows)
        return;
    const QVariantMap args = m_rows->editRouteArgs(row);
    if (!args.isEmpty())
        Q_EMIT navigateForResult(m_rows->editRoute(), args);
}

void BoardListMachine::returned(const QVariant &)
{
    if (m_rows)
        m_rows->refresh();
}
