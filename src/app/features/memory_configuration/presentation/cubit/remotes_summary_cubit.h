// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "kit/screen_state.h"
#include "features/memory_configuration/presentation/bloc/memory_configuration_orchestrator_bloc.h"
#include "features/memory_configuration/presentation/cubit/memory_remotes_list_model.h"

#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// What the remotes summary page shows and allows.
struct RemotesSummaryState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    /// Physical remotes shown.
    Q_PROPERTY(int shownCount MEMBER shownCount)
    /// All remotes, virtual ones included, fill the memory type.
    Q_PROPERTY(bool full MEMBER full)
    Q_PROPERTY(bool canProceed READ canProceed)
    Q_PROPERTY(bool selectionMode MEMBER selectionMode)
    Q_PROPERTY(int selectedCount MEMBER selectedCount)
    /// The delete button reacts: in selection mode, or with a remote to select.
    Q_PROPERTY(bool deleteEnabled READ deleteEnabled)

public:
    int shownCount = 0;
    bool full = false;
    bool selectionMode = false;
    int selectedCount = 0;

    [[nodiscard]] bool canProceed() const { return shownCount >= 1; }
    [[nodiscard]] bool deleteEnabled() const { return selectionMode || shownCount >= 1; }

    bool operator==(const RemotesSummaryState &) const = default;
};

/// The remotes summary page: the physical remotes of the working copy, a
/// warning when the memory is full, deleting a selection (after a
/// confirmation; every remote equal to a ticked one goes, virtual ones
/// included), opening one remote to edit it, and on to the setup page.
/// Leaving backwards keeps in the orchestrator's found remotes only those
/// still in the memory.
class RemotesSummaryCubit : public Cubit<RemotesSummaryState, PageMachine> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RemotesSummaryState state READ state NOTIFY stateChanged)
    Q_PROPERTY(MemoryConfigurationOrchestratorBloc *bloc READ bloc WRITE setBloc NOTIFY setupChanged)
    Q_PROPERTY(MemoryConfigurationRemotesListModel *remotes READ remotes CONSTANT)

public:
    explicit RemotesSummaryCubit(QObject *parent = nullptr);

    [[nodiscard]] MemoryConfigurationOrchestratorBloc *bloc() const { return m_bloc; }
    void setBloc(MemoryConfigurationOrchestratorBloc *bloc);
    [[nodiscard]] MemoryConfigurationRemotesListModel *remotes() const { return m_remotes; }

    /// The delete button: the small one enters selection mode, the large
    /// one deletes the selection (deleteSelected()).
    Q_INVOKABLE void pressDelete();
    /// The small delete button: selection mode on, nothing ticked.
    Q_INVOKABLE void enterSelection();
    /// The large delete button: nothing ticked leaves selection mode;
    /// otherwise asks, then deletes.
    Q_INVOKABLE void deleteSelected();
    /// A row outside selection mode: the remote edit page.
    Q_INVOKABLE void open(int row);
    Q_INVOKABLE void next();
    Q_INVOKABLE void leave();

private:
    void refresh();

    QPointer<MemoryConfigurationOrchestratorBloc> m_bloc;
    QMetaObject::Connection m_follow;
    MemoryConfigurationRemotesListModel *m_remotes;
};
