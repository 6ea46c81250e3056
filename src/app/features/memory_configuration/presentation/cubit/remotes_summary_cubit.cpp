// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memory_configuration/presentation/cubit/remotes_summary_cubit.h"

#include "features/memory_configuration/presentation/cubit/memory_screen_support.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"

// Keeps the page state in step with two sources, the bloc's working copy and the list model's
// selection: a change in either runs refresh(), which rebuilds the whole state. The user actions
// read that state or the model to decide whether to select, delete, open a remote or go on. The
// bloc arrives later through setBloc(), so the first refresh() runs without one.
RemotesSummaryCubit::RemotesSummaryCubit(QObject *parent)
    : Cubit(RemotesSummaryState{}, parent)
    , m_remotes(new MemoryConfigurationRemotesListModel(this))
{
    m_remotes->setOpenable(true);
    connect(m_remotes, &MemoryConfigurationRemotesListModel::opened, this, &RemotesSummaryCubit::open);
    connect(m_remotes, &MemoryConfigurationRemotesListModel::selectionChanged, this,
            &RemotesSummaryCubit::refresh);
    refresh();
}

void RemotesSummaryCubit::setBloc(MemoryConfigurationOrchestratorBloc *bloc)
{
    if (m_bloc == bloc)
        return;
    // The old bloc's connection goes first, or its changes would still trigger refresh(). With a
    // null bloc nothing is followed afterwards.
    disconnect(m_follow);
    if (bloc)
        m_follow = MemoryScreens::followWorkingCopy(bloc, this, &RemotesSummaryCubit::refresh);
    setArgument(m_bloc, bloc);
    // refresh() reads m_bloc, so it has to come after the new bloc is set.
    refresh();
}

void RemotesSummaryCubit::refresh()
{
    if (isClosed())
        return;
    const std::optional<Memory> memory = MemoryScreens::memoryOf(m_bloc);
    const QList<Remote> all = MemoryScreens::remotesOf(memory);
    const QList<Remote> shown = MemoryScreens::physicalRemotes(all);
    m_remotes->setRemotes(shown);
    RemotesSummaryState next = state();
    next.shownCount = int(shown.size());
    // Fullness counts every remote, not just the shown ones: with 28 physical and 2 virtual
    // remotes in a memory type of 30, shownCount is 28 and full is true. Without a memory it is
    // false.
    next.full = memory && all.size() >= memory->memoryType().size();
    // The model owns the selection; the state only copies it, after setRemotes() has given the
    // model its new rows.
    next.selectionMode = m_remotes->selectionMode();
    next.selectedCount = m_remotes->selectedCount();
    emitState(next);
}

void RemotesSummaryCubit::pressDelete()
{
    if (m_remotes->selectionMode())
        deleteSelected();
    else
        enterSelection();
}

void RemotesSummaryCubit::enterSelection()
{
    // With no physical remote shown there is nothing to tick, so the mode stays off.
    if (state().shownCount >= 1)
        m_remotes->setSelectionMode(true);
}

void RemotesSummaryCubit::deleteSelected()
{
    if (!m_remotes->selectionMode())
        return;
    // Nothing ticked means the press is a way out of selection mode, with no dialog.
    if (m_remotes->selectedCount() == 0) {
        m_remotes->setSelectionMode(false);
        return;
    }
    MemoryScreens::deleteSelection(
        m_bloc, m_remotes, QStringLiteral("features.memory_configuration.presentation.screens.remotes.summary.dialogs.confirm.delete_remotes"));
}

void RemotesSummaryCubit::open(int row)
{
    if (m_remotes->selectionMode())
        return;
    // A row without a remote yields no value and the press is ignored. The edit page gets the
    // remote as a value in the arguments, not as a row number.
    const std::optional<Remote> remote = m_remotes->remoteAt(row);
    if (remote)
        Q_EMIT navigate(Routes::MemoryConfigurationRemotesEditRoute,
                        MemoryScreens::blocArgs(m_bloc, {{QStringLiteral("remote"), QVariant::fromValue(*remote)}}));
}

void RemotesSummaryCubit::next()
{
    // m_bloc is a QPointer and can turn null while the state still shows remotes, so both are
    // checked.
    if (state().canProceed() && m_bloc)
        Q_EMIT navigate(Routes::MemoryConfigurationSetupRoute, MemoryScreens::blocArgs(m_bloc));
}

void RemotesSummaryCubit::leave()
{
    // The found remotes keep only those still in the memory.
    if (m_bloc)
        m_bloc->refreshFoundRemotesFromWorkingCopy();
    Q_EMIT back();
}
