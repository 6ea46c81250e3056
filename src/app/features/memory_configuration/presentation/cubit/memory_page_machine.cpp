// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memory_configuration/presentation/cubit/memory_page_machine.h"

#include "features/memory_configuration/presentation/cubit/memory_screen_support.h"

// Moves the page from the workflow it followed, if there was one, to `bloc`; null only cuts the
// links.
void MemoryPageMachine::setBloc(MemoryConfigurationOrchestratorBloc *bloc)
{
    if (m_bloc == bloc)
        return;
    // Without this step a page given a second bloc would go on refreshing on the signals of the
    // first.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_bloc = bloc;
    if (bloc) {
        // The handles are kept because the lambda connection can only be undone through its
        // handle. shownFailures() is read once, here, so a list that changes later takes effect
        // only with another bloc.
        m_connections << connect(bloc, &StateMachineBase::stateChanged, this, &MemoryPageMachine::refreshState)
                      << connect(bloc, &MemoryConfigurationOrchestratorBloc::workingCopyChanged, this,
                                 &MemoryPageMachine::refreshState)
                      << connect(bloc, &MemoryConfigurationOrchestratorBloc::statusChanged, this,
                                 &MemoryPageMachine::onStatusChanged)
                      << connect(bloc, &StateMachineBase::failed, this, [this, shown = shownFailures()] {
                             if (m_bloc)
                                 MemoryScreens::showFailureOf(m_bloc->state(), shown);
                         });
    }
    // Runs for a null bloc too, and before setupChanged, so listeners find the new state already
    // in place.
    refreshState();
    Q_EMIT setupChanged();
}
