/*
 * Links the virtual remotes of the working copy one at a time and keeps the page's list and busy
 * flag in step with it. Changes of the working copy and of the orchestrator both end in refresh(),
 * which derives the list and the flags anew instead of patching them. start() sends the code of
 * one virtual remote and remembers it in m_sentCode. A later success status uses that code to take
 * the remote out of the working copy. Until setBloc() has given an orchestrator, start() does
 * nothing.
 */
#include "features/memory_configuration/presentation/cubit/memory_link_virtual_controller.h"

#include "core/presentation/custom_toast.h"
#include "features/memory_configuration/presentation/cubit/memory_screen_support.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"

MemoryConfigurationLinkVirtualController::MemoryConfigurationLinkVirtualController(QObject *parent)
    : Cubit(MemoryLinkVirtualState{}, parent)
    , m_remotes(new MemoryConfigurationRemotesListModel(this))
{
    // This connection is kept out of m_connections, so changing the orchestrator in setBloc() does
    // not cut it.
    connect(&MemoryScreens::workingCopy(), &MemoryConfigurationUtils::changed, this,
            &MemoryConfigurationLinkVirtualController::refresh);
    refresh();
}

void MemoryConfigurationLinkVirtualController::setBloc(MemoryConfigurationOrchestratorBloc *bloc)
{
    // Setting the same orchestrator again would otherwise run through a needless disconnect and
    // reconnect.
    if (m_bloc == bloc)
        return;
    // The old orchestrator's connections go first. If they stayed, its status changes would still
    // reach this page and could be taken for an answer to the code sent through the new one.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_bloc = bloc;
    if (bloc) {
        m_connections << connect(bloc, &StateMachineBase::stateChanged, this,
                                 &MemoryConfigurationLinkVirtualController::refresh)
                      << connect(bloc, &MemoryConfigurationOrchestratorBloc::statusChanged, this,
                                 &MemoryConfigurationLinkVirtualController::onStatusChanged)
                      << connect(bloc, &StateMachineBase::failed, this, [this] {
                             if (m_bloc)
                                 MemoryScreens::showFailureOf(m_bloc->state(), {MemoryOperation::VirtualRemoteLinking});
                         });
    }
    // The state is brought up to date before setupChanged goes out, so its listeners read values
    // that belong to the new orchestrator.
    refresh();
    Q_EMIT setupChanged();
}

void MemoryConfigurationLinkVirtualController::refresh()
{
    if (isClosed())
        return;
    const QList<Remote> virtuals = MemoryScreens::virtualRemotes(MemoryScreens::remotesOf(MemoryScreens::memory()));
    m_remotes->setRemotes(virtuals);
    MemoryLinkVirtualState next = state();
    next.virtualCount = int(virtuals.size());
    // Without an orchestrator this is false, so leave() is not held back by a linking that nobody
    // runs.
    next.busy = m_bloc && m_bloc->state().virtualRemoteLinkingStatus == ScreenStatus::Loading;
    emitState(next);
}

void MemoryConfigurationLinkVirtualController::start()
{
    if (!m_bloc || !state().canStart())
        return;
    const QList<Remote> virtuals = MemoryScreens::virtualRemotes(MemoryScreens::remotesOf(MemoryScreens::memory()));
    // The last virtual remote goes first: with A, B and C it sends C, and once C is removed the
    // next start sends B. The code is stored before the call, so a status reported during the call
    // already finds it.
    m_sentCode = virtuals.last().code();
    m_bloc->startVirtualRemoteLinking(*m_sentCode);
}

void MemoryConfigurationLinkVirtualController::onStatusChanged(MemoryOperation::Operation operation,
                                                               ScreenStatus::Status status)
{
    // The remembered code ties the success to a start from this page; without one there is nothing
    // to remove.
    if (operation != MemoryOperation::VirtualRemoteLinking || status != ScreenStatus::Success || !m_sentCode)
        return;
    // The linked remote leaves the working copy: the physical remotes in
    // their order, then the virtual ones but the one just sent.
    const QList<Remote> all = MemoryScreens::remotesOf(MemoryScreens::memory());
    QList<Remote> virtuals = MemoryScreens::virtualRemotes(all);
    // Searches from the end, where start() took the code, and removes a single entry. With codes
    // A, B, A and A sent, A and B remain.
    for (qsizetype i = virtuals.size() - 1; i >= 0; --i) {
        if (virtuals.at(i).code() == *m_sentCode) {
            virtuals.removeAt(i);
            break;
        }
    }
    // Cleared before the working copy changes, so a repeated success status stops at the guard
    // above and removes no second remote.
    m_sentCode.reset();
    MemoryScreens::setRemotes(MemoryScreens::physicalRemotes(all) + virtuals);
    FailureToast::showSuccess(
        QStringLiteral("features.memory_configuration.presentation.screens.remotes.link_virtual.toasts.success.remote_linked"));
}

void MemoryConfigurationLinkVirtualController::leave()
{
    if (!state().busy)
        Q_EMIT back();
}
