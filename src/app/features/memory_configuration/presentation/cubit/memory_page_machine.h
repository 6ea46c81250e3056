// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "features/memory_configuration/presentation/bloc/memory_configuration_orchestrator_bloc.h"

#include <QList>
#include <QPointer>

/// A page machine of the memory workflow that follows the workflow's machine,
/// `bloc` (the route argument): the page's state is read again on each of its
/// states and each change of its working copy (refreshState()), its status
/// changes reach onStatusChanged(), and the new failures of the operations
/// shownFailures() names are shown as toasts. A page machine is a `Cubit<State, MemoryPageMachine>`.
class MemoryPageMachine : public PageMachine {
    Q_OBJECT
    Q_PROPERTY(MemoryConfigurationOrchestratorBloc *bloc READ bloc WRITE setBloc NOTIFY setupChanged)

public:
    using PageMachine::PageMachine;

    [[nodiscard]] MemoryConfigurationOrchestratorBloc *bloc() const { return m_bloc; }
    /// Follows `bloc` from now on, then reads the page's state and tells
    /// setupChanged (nothing when it is followed already).
    void setBloc(MemoryConfigurationOrchestratorBloc *bloc);

protected:
    /// Reads the page's state again from the workflow and the working copy.
    virtual void refreshState() = 0;
    /// The workflow's working copy; none without a workflow.
    [[nodiscard]] MemoryConfigurationUtils *workingCopy() const { return m_bloc ? &m_bloc->workingCopy() : nullptr; }
    /// The working copy's memory; none without a workflow or a memory.
    [[nodiscard]] std::optional<Memory> memory() const { return m_bloc ? m_bloc->workingCopy().memory() : std::nullopt; }
    /// The status of one of the workflow's operations changed.
    virtual void onStatusChanged(MemoryOperation::Operation operation, ScreenStatus::Status status) = 0;
    /// The operations whose new failures the page shows.
    [[nodiscard]] virtual QList<MemoryOperation::Operation> shownFailures() const = 0;

private:
    QPointer<MemoryConfigurationOrchestratorBloc> m_bloc;
    QList<QMetaObject::Connection> m_connections;
};
