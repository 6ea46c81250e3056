// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memory_configuration/presentation/cubit/memory_setup_cubit.h"

#include "core/di/service_container.h"
#include "platform/connectivity/network_info.h"
#include "kit/custom_toast.h"
#include "kit/text_translator.h"
#include "core/utils/async.h"
#include "features/memory_configuration/presentation/cubit/memory_screen_support.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"
#include "services/remote_service.h"

#include <cmath>

MemorySetupCubit::MemorySetupCubit(QObject *parent)
    : Cubit(MemorySetupState{}, parent)
    , m_remotes(new MemoryConfigurationRemotesListModel(this))
{
    connect(m_remotes, &MemoryConfigurationRemotesListModel::selectionChanged, this, &MemorySetupCubit::refresh);
    refresh();
}

// Moves the page to another bloc, or to none. The steps run in this order so that the old bloc
// stops triggering refreshes first and setupChanged finds a state that already matches the new
// one.
void MemorySetupCubit::setBloc(MemoryConfigurationOrchestratorBloc *bloc)
{
    if (m_bloc == bloc)
        return;
    // Without this, changes in the previous bloc's working copy would keep refreshing this page.
    // On the first call m_follow is still empty, and disconnecting an empty connection does
    // nothing.
    disconnect(m_follow);
    m_bloc = bloc;
    if (bloc)
        m_follow = MemoryScreens::followWorkingCopy(bloc, this, &MemorySetupCubit::refresh);
    refresh();
    Q_EMIT setupChanged();
}

// Starts from the current state and overwrites the fields derived from the memory and the list, so
// the status and failure of a creation survive a refresh.
void MemorySetupCubit::refresh()
{
    if (isClosed())
        return;
    const std::optional<Memory> memory = MemoryScreens::memoryOf(m_bloc);
    const QList<Remote> all = MemoryScreens::remotesOf(memory);
    m_remotes->setRemotes(all);
    MemorySetupState next = state();
    next.remoteCount = int(all.size());
    next.virtualCount = int(MemoryScreens::virtualRemotes(all).size());
    // A missing memory counts as capacity 0, which makes full() true and so blocks adding. With a
    // size of 8 and 6 remotes, maxNew() is 2 and usedFraction() 0.75.
    next.capacity = memory ? int(memory->memoryType().size()) : 0;
    next.memoryTypeId = memory ? memory->memoryType().id() : -1;
    // The link page applies to a memory with an id that gained remotes here, over a connection
    // other than the internet. The order of the tests guards each dereference.
    next.canLink = memory && memory->id() && m_bloc && m_bloc->workingCopy().hasAddedRemotes()
        && m_bloc->state().connectionType != ConnectionType::internet;
    next.selectionMode = m_remotes->selectionMode();
    next.selectedCount = m_remotes->selectedCount();
    emitState(next);
}

QCoro::Task<QList<Remote>> MemorySetupCubit::createVirtuals(int count)
{
    // The copy the remotes belong to, kept while the backend answers. The
    // task is built before it is awaited (g++ 12 may destroy a lambda made
    // inside a co_await expression twice, and with it the handle).
    std::shared_ptr<MemoryConfigurationUtils> copy = m_bloc ? m_bloc->workingCopyHandle() : nullptr;
    // The lambda captures the count and the shared copy but not the cubit, so its own steps do not
    // touch the page after the wait.
    auto run = MemoryScreens::runWithStatus<QList<Remote>>(
        this, [count, copy = std::move(copy)]() -> QCoro::Task<QList<Remote>> {
            // Thrown inside the wrapped task so that it ends as a failure status with an empty
            // list, like a backend error.
            if (!copy)
                throw UnknownFailure(QStringLiteral("No memory is being configured"));
            auto create = service<RemoteService>().createVirtuals(count);
            const std::vector<Remote> created = co_await std::move(create);
            // Read after the backend answered: the list the caller stores is
            // the working copy as it is now.
            QList<Remote> all = MemoryScreens::remotesOf(copy->memory());
            // If the copy held 3 remotes at the request, one was deleted during the wait and 2
            // were created, the result has 4: the 2 that remain, then the new ones.
            for (const Remote &remote : created)
                all.append(remote);
            co_return all;
        });
    co_return co_await std::move(run);
}

void MemorySetupCubit::selectMemoryType(const QVariant &memoryType)
{
    MemoryConfigurationUtils *utils = MemoryScreens::workingCopyOf(m_bloc);
    // The type check has to come before the cast below, which trusts the variant to hold a
    // MemoryType. A missing working copy or memory makes the choice a no-op.
    if (memoryType.metaType() != QMetaType::fromType<MemoryType>() || !utils || !utils->memory())
        return;
    // No default constructor: read the value in place (its type is checked above).
    utils->setMemory(utils->memory()->copyWith({.memoryType = *static_cast<const MemoryType *>(memoryType.constData())}));
}

void MemorySetupCubit::addVirtualRemotes()
{
    if (!state().canAdd())
        return;
    fireAndForget(checkAndAsk(QPointer<MemorySetupCubit>(this)));
}

// Static and given a guarded pointer, so that after the wait it can tell whether the cubit still
// exists before using it.
QCoro::Task<void> MemorySetupCubit::checkAndAsk(QPointer<MemorySetupCubit> self)
{
    NetworkInfo network;
    auto check = network.isOnline();
    const bool online = co_await std::move(check);
    if (!self)
        co_return;
    if (!online) {
        CustomToast::instance().show(
            CustomToast::Warning, TextTranslator::current().tr(QStringLiteral("miscellaneous.toasts.warning.title")),
            TextTranslator::current().tr(
                QStringLiteral("features.memory_configuration.presentation.screens.setup.confirm.warning.internet_not_available")));
        co_return;
    }
    // The free slots may have changed during the check, so both the permission and the maximum
    // come from the state as it is now.
    if (self->state().canAdd())
        Q_EMIT self->askVirtualCount(self->state().maxNew());
}

void MemorySetupCubit::createVirtualRemotes(int count)
{
    // The limit is the current maxNew(), not the maximum the dialog was opened with, so slots
    // filled in the meantime are respected.
    if (count < 1 || count > state().maxNew() || state().status == ScreenStatus::Loading)
        return;
    fireAndForget(create(QPointer<MemorySetupCubit>(this), count));
}

// Two checks in a row: validateCount() judges the range, parseCount() insists on a whole number.
// With a maximum of 5, "2.5" passes the first, becomes -1 in the second, and the dialog stays
// open. True means the text was accepted; the creation itself goes on afterwards and reports
// through the status.
bool MemorySetupCubit::submitCount(const QString &text, int maximum)
{
    if (!validateCount(text, maximum).isEmpty())
        return false;
    const int count = parseCount(text);
    if (count < 0)
        return false;
    createVirtualRemotes(count);
    return true;
}

// Takes its own hold on the working copy before waiting, so the result goes to the copy the
// request was made for, even if the page has since been closed or given another bloc. self is not
// used after the wait.
QCoro::Task<void> MemorySetupCubit::create(QPointer<MemorySetupCubit> self, int count)
{
    // The copy the remotes belong to, kept while the backend answers.
    const std::shared_ptr<MemoryConfigurationUtils> copy = self->m_bloc ? self->m_bloc->workingCopyHandle() : nullptr;
    auto creating = self->createVirtuals(count);
    QList<Remote> remotes = co_await std::move(creating);
    // Stored even when the page has gone meanwhile; a failure returns none.
    if (!remotes.isEmpty())
        MemoryScreens::setRemotes(copy.get(), std::move(remotes));
}

void MemorySetupCubit::link()
{
    if (state().canLink && m_bloc)
        Q_EMIT navigate(Routes::MemoryConfigurationRemotesLinkVirtualRoute, MemoryScreens::blocArgs(m_bloc));
}

void MemorySetupCubit::enterSelection()
{
    m_remotes->setSelectionMode(true);
}

void MemorySetupCubit::cancelSelection()
{
    m_remotes->setSelectionMode(false);
}

void MemorySetupCubit::deleteSelected()
{
    // Needs selection mode and at least one ticked remote, so no confirmation is asked for an
    // empty selection.
    if (!state().canConfirmDelete())
        return;
    MemoryScreens::deleteSelection(
        m_bloc, m_remotes, QStringLiteral("features.memory_configuration.presentation.screens.setup.dialogs.confirm.delete_remotes"));
}

void MemorySetupCubit::next()
{
    // Going on needs at least one remote, no more than the capacity, and no creation in progress.
    // The bloc is tested too because it is passed to the next page.
    if (state().canProceed() && m_bloc)
        Q_EMIT navigate(Routes::MemoryConfigurationSummaryRoute, MemoryScreens::blocArgs(m_bloc));
}

void MemorySetupCubit::leave()
{
    Q_EMIT back();
}

QString MemorySetupCubit::validateCount(const QString &text, int maximum)
{
    const TextTranslator &t = TextTranslator::current();
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Text such as "nan" or "inf" can parse as a double, so finiteness is tested separately. NaN
    // would otherwise slip through both comparisons, which are false for it.
    if (!ok || !std::isfinite(value) || value < 1)
        return t.tr(QStringLiteral("validations.min"), {{QStringLiteral("value"), QStringLiteral("1")}});
    if (value > maximum)
        return t.tr(QStringLiteral("validations.max"), {{QStringLiteral("value"), QString::number(maximum)}});
    return {};
}

// Uses integer parsing, so "3.0" gives -1 although validateCount() accepts it within the range.
int MemorySetupCubit::parseCount(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : -1;
}
