// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memory_configuration/presentation/cubit/remotes_link_virtual_cubit.h"

#include "kit/custom_toast.h"
#include "features/memory_configuration/presentation/cubit/memory_screen_support.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"

// Takes the working copy's last virtual remote through one linking procedure and removes it from
// the copy on success. refreshState() copies the virtual remotes into the list model and derives
// the count and busy flag, which start() and leave() use as their gate. start() remembers the sent
// code in m_sentCode, and onStatusChanged() uses that code to find the remote to drop.
RemotesLinkVirtualCubit::RemotesLinkVirtualCubit(QObject *parent)
    : Cubit(RemotesLinkVirtualState{}, parent)
    , m_remotes(new MemoryConfigurationRemotesListModel(this))
{
    refreshState();
}

QList<MemoryOperation::Operation> RemotesLinkVirtualCubit::shownFailures() const
{
    return {MemoryOperation::VirtualRemoteLinking};
}

void RemotesLinkVirtualCubit::refreshState()
{
    if (isClosed())
        return;
    const QList<Remote> virtuals = MemoryScreens::virtualRemotes(MemoryScreens::remotesOf(memory()));
    m_remotes->setRemotes(virtuals);
    RemotesLinkVirtualState next = state();
    next.virtualCount = int(virtuals.size());
    // Busy is read from the bloc's status at each refresh, not kept here; without a bloc it is
    // false.
    next.busy = bloc() && bloc()->state().virtualRemoteLinkingStatus == ScreenStatus::Loading;
    emitState(next);
}

void RemotesLinkVirtualCubit::start()
{
    if (!bloc() || !state().canStart())
        return;
    const QList<Remote> virtuals = MemoryScreens::virtualRemotes(MemoryScreens::remotesOf(memory()));
    // last() needs a non-empty list; canStart() asks for a virtualCount of at least 1. The code is
    // stored before the bloc is called, so it is in place when the status comes in.
    m_sentCode = virtuals.last().code();
    bloc()->startVirtualRemoteLinking(*m_sentCode);
}

void RemotesLinkVirtualCubit::onStatusChanged(MemoryOperation::Operation operation,
                                                               ScreenStatus::Status status)
{
    // A success without a sent code did not come from start() here and leaves the working copy
    // alone.
    if (operation != MemoryOperation::VirtualRemoteLinking || status != ScreenStatus::Success || !m_sentCode)
        return;
    // The linked remote leaves the working copy: the physical remotes in
    // their order, then the virtual ones but the one just sent.
    const QList<Remote> all = MemoryScreens::remotesOf(memory());
    QList<Remote> virtuals = MemoryScreens::virtualRemotes(all);
    // The search runs from the end because start() sent the last one, and it stops at the first
    // match: with codes A, B, A and A sent, index 2 goes and A, B stay.
    for (qsizetype i = virtuals.size() - 1; i >= 0; --i) {
        if (virtuals.at(i).code() == *m_sentCode) {
            virtuals.removeAt(i);
            break;
        }
    }
    // Cleared so that a repeated success cannot remove another remote before the next start().
    m_sentCode.reset();
    MemoryScreens::setRemotes(workingCopy(), MemoryScreens::physicalRemotes(all) + virtuals);
    FailureToast::showSuccess(
        QStringLiteral("features.memory_configuration.presentation.screens.remotes.link_virtual.toasts.success.remote_linked"));
}

void RemotesLinkVirtualCubit::leave()
{
    if (!state().busy)
        Q_EMIT back();
}
