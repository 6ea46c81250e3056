/*
 * Lists the physical remotes of the shared working copy, deletes ticked ones after a question, and
 * leads on to the edit and setup pages. Changes of the working copy and of the selection both end
 * in refresh(), which refills the rows and recomputes the state, so the action methods never write
 * the state themselves. A deletion therefore only changes the working copy and the selection mode.
 * The bloc is needed just for next() and leave().
 */
#include "features/memory_configuration/presentation/cubit/memory_remotes_summary_controller.h"

#include "core/presentation/overlay_requests.h"
#include "core/utils/async.h"
#include "features/memory_configuration/presentation/cubit/memory_screen_support.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"

MemoryConfigurationRemotesSummaryController::MemoryConfigurationRemotesSummaryController(QObject *parent)
    : Cubit(MemoryRemotesSummaryState{}, parent)
    , m_remotes(new MemoryConfigurationRemotesListModel(this))
{
    connect(&MemoryScreens::workingCopy(), &MemoryConfigurationUtils::changed, this,
            &MemoryConfigurationRemotesSummaryController::refresh);
    // refresh() sets the model's rows in turn, but that never emits selectionChanged, so the two
    // do not call each other in a loop.
    connect(m_remotes, &MemoryConfigurationRemotesListModel::selectionChanged, this,
            &MemoryConfigurationRemotesSummaryController::refresh);
    refresh();
}

void MemoryConfigurationRemotesSummaryController::setBloc(MemoryConfigurationOrchestratorBloc *bloc)
{
    if (m_bloc == bloc)
        return;
    // No refresh is needed, as no part of the state is read from the bloc.
    m_bloc = bloc;
    Q_EMIT setupChanged();
}

void MemoryConfigurationRemotesSummaryController::refresh()
{
    if (isClosed())
        return;
    const std::optional<Memory> &memory = MemoryScreens::memory();
    const QList<Remote> all = MemoryScreens::remotesOf(memory);
    const QList<Remote> shown = MemoryScreens::physicalRemotes(all);
    m_remotes->setRemotes(shown);
    MemoryRemotesSummaryState next = state();
    next.shownCount = int(shown.size());
    // Virtual remotes use up room too: in a memory of size 8 with 6 physical and 2 virtual
    // remotes, 6 are shown and the memory is full. Without a memory this is false.
    next.full = memory && all.size() >= memory->memoryType().size();
    next.selectionMode = m_remotes->selectionMode();
    next.selectedCount = m_remotes->selectedCount();
    emitState(next);
}

void MemoryConfigurationRemotesSummaryController::enterSelection()
{
    if (state().shownCount >= 1)
        m_remotes->setSelectionMode(true);
}

void MemoryConfigurationRemotesSummaryController::deleteSelected()
{
    if (!m_remotes->selectionMode())
        return;
    // With nothing ticked there is nothing to ask, so the delete action just ends the selection
    // mode.
    if (m_remotes->selectedCount() == 0) {
        m_remotes->setSelectionMode(false);
        return;
    }
    // The coroutine outlives this call, so it gets a guarded pointer and its own copy of the
    // ticked remotes; ticks changed while the dialog is open do not alter what is deleted.
    fireAndForget(confirmDelete(QPointer<MemoryConfigurationRemotesSummaryController>(this), m_remotes->selected()));
}

QCoro::Task<void> MemoryConfigurationRemotesSummaryController::confirmDelete(
    QPointer<MemoryConfigurationRemotesSummaryController> self, QList<Remote> selected)
{
    auto ask = ConfirmDialog::show(
        QStringLiteral("features.memory_configuration.presentation.screens.remotes.summary.dialogs.confirm.delete_remotes"),
        QStringLiteral("miscellaneous.dialogs.confirm.title"),
        {.confirmText = QStringLiteral("miscellaneous.buttons.delete")});
    const std::optional<bool> answer = co_await std::move(ask);
    // A dialog closed without an answer yields an empty optional, which counts as no. The page may
    // have gone during the wait, so `self` is checked before it is used.
    if (answer != true || !self)
        co_return;
    // The memory is read again after the wait, so changes made meanwhile are kept. Filtering
    // starts from all its remotes, not the shown ones, or the virtual remotes would be lost.
    MemoryScreens::setRemotes(MemoryScreens::without(MemoryScreens::remotesOf(MemoryScreens::memory()), selected));
    // Clears the ticks and triggers a refresh through selectionChanged.
    self->m_remotes->setSelectionMode(false);
}

void MemoryConfigurationRemotesSummaryController::open(int row)
{
    if (m_remotes->selectionMode())
        return;
    // A row that is out of range gives no remote, and the tap is then ignored.
    const std::optional<Remote> remote = m_remotes->remoteAt(row);
    if (remote)
        Q_EMIT navigate(MemoryRoutes::remotesEdit, {{QStringLiteral("remote"), QVariant::fromValue(*remote)}});
}

void MemoryConfigurationRemotesSummaryController::next()
{
    if (state().canProceed() && m_bloc)
        Q_EMIT navigate(MemoryRoutes::setup, {{QStringLiteral("bloc"), QVariant::fromValue<QObject *>(m_bloc.data())}});
}

void MemoryConfigurationRemotesSummaryController::leave()
{
    // The found remotes keep only those still in the memory.
    if (m_bloc)
        m_bloc->refreshFoundRemotesFromWorkingCopy();
    Q_EMIT back();
}
