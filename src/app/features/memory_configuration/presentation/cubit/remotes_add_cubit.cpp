// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memory_configuration/presentation/cubit/remotes_add_cubit.h"

#include "core/di/service_container.h"
#include "kit/text_translator.h"
#include "core/utils/async.h"
#include "core/utils/error_utils.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"
#include "features/memory_configuration/utils/remote_codec.h"

#include <QPointer>
#include <QSet>

namespace {
const QString kAddKeys = QStringLiteral("features.memory_configuration.presentation.screens.remotes.add.button.");
} // namespace

QString RemotesAddState::addKey() const
{
    return kAddKeys + (addIsStop() ? QStringLiteral("add_remotes.stop") : QStringLiteral("add_remotes.start"));
}

QString RemotesAddState::importProgressText() const
{
    // An import without a known total gives an empty text, which makes importLabel() fall back to
    // the translated label. With importing set, progress 12 and total 30 the result is "12/30".
    if (!importing || importTotal <= 0)
        return {};
    return QString::number(importProgress) + QLatin1Char('/') + QString::number(importTotal);
}

QString RemotesAddState::importLabel() const
{
    const QString progress = importProgressText();
    return progress.isEmpty() ? TextTranslator::current().tr(kAddKeys + QStringLiteral("import_remotes")) : progress;
}

QString RemotesAddState::indicatorKey() const
{
    return QStringLiteral("features.memory_configuration.presentation.widgets.remotes.found_remotes_list.search_indicator.")
        + (connecting ? QStringLiteral("connecting") : QStringLiteral("searching"));
}

RemotesAddCubit::RemotesAddCubit(QObject *parent)
    : Cubit(RemotesAddState{}, parent)
    , m_found(new MemoryConfigurationRemotesListModel(this))
{
    m_found->setTitleIsCode(true);
    refreshState();
}

QList<MemoryOperation::Operation> RemotesAddCubit::shownFailures() const
{
    return {MemoryOperation::AddRemote, MemoryOperation::ImportMemory};
}

void RemotesAddCubit::setShowImportButton(bool show)
{
    if (show == state().showImportButton)
        return;
    RemotesAddState next = state();
    next.showImportButton = show;
    // The new state goes out before setupChanged, because the showImportButton property reads its
    // value from the state.
    emitState(next);
    Q_EMIT setupChanged();
}

void RemotesAddCubit::refreshState()
{
    if (isClosed())
        return;
    RemotesAddState next = state();
    const std::optional<Memory> memory = this->memory();
    // A memory without an id counts as new, and so does having no memory at all. For a new memory
    // canProceed() asks for at least one found remote; for one with an id, none is needed.
    next.newMemory = !memory || !memory->id();
    if (bloc()) {
        const MemoryConfigurationOrchestratorState &s = bloc()->state();
        // One Loading status of the workflow is split in two by its connecting flag, so listening
        // and connecting are never both true. Without a workflow this block is skipped and the
        // flags keep their earlier values.
        const bool listen = s.addRemoteStatus == ScreenStatus::Loading;
        next.connecting = listen && s.addRemoteConnecting;
        next.listening = listen && !s.addRemoteConnecting;
        next.importing = s.importMemoryStatus == ScreenStatus::Loading;
        next.importProgress = s.importMemoryProgress;
        next.importTotal = s.importMemoryTotal;
        next.foundCount = s.foundRemotesCount();
        m_found->setRemotes(s.foundRemotes);
    }
    emitState(next);
}

void RemotesAddCubit::onStatusChanged(MemoryOperation::Operation operation, ScreenStatus::Status status)
{
    // Only a successful password request matters here: it is the step between importMemory(),
    // which prepares the import, and startMemoryImport(). The callback holds a guarded pointer
    // because the workflow may be gone by the time it is called.
    if (operation != MemoryOperation::RequestPassword || status != ScreenStatus::Success || !bloc())
        return;
    QPointer<MemoryConfigurationOrchestratorBloc> workflow(bloc());
    MemoryScreens::answerPassword(*workflow, Routes::MemoryConfigurationRemotesAddRoute, [workflow] {
        if (workflow)
            workflow->startMemoryImport();
    });
}

QCoro::Task<void> RemotesAddCubit::saveRemotes(QList<Remote> found)
{
    QPointer<RemotesAddCubit> self(this);
    // Loading makes saving() and therefore busy() true, which blocks next(), leave(), import and
    // add until the merge ends.
    safeEmit(*this, MemoryScreens::withStatus(state(), ScreenStatus::Loading));
    FailurePtr failure;
    // Kept for the whole merge: a workflow left meanwhile gets it on its own copy.
    const std::shared_ptr<MemoryConfigurationUtils> held = bloc() ? bloc()->workingCopyHandle() : nullptr;
    // The work reaches the copy through this frame, which holds it.
    MemoryConfigurationUtils *copy = held.get();
    auto work = ErrorUtils::runWithErrorHandling(
        [&found, copy]() -> QCoro::Task<void> {
            if (!copy || !copy->memory())
                throw UnknownFailure(QStringLiteral("No memory is being configured"));
            const Memory memory = *copy->memory();
            // The codes of the found remotes decide which earlier remotes are dropped. With A and
            // B in the memory and B and C found, only A is kept and the new list becomes B, C, A.
            QSet<QString> foundCodes;
            for (const Remote &remote : found)
                foundCodes.insert(remote.code());
            QList<Remote> kept;
            for (const Remote &remote : memory.remotes().value_or(QList<Remote>())) {
                if (!foundCodes.contains(remote.code()))
                    kept.append(remote);
            }
            const RemoteCodec &codec = service<RemoteCodec>();
            QList<Remote> remotes;
            // The copy is written only after every remote has been completed, so an exception from
            // enrichRemote() leaves both the memory and its added flag unchanged.
            for (const Remote &remote : found) {
                auto enrich = codec.enrichRemote(remote);
                remotes.append(co_await std::move(enrich));
            }
            remotes.append(kept);
            copy->setHasAddedRemotes(!found.isEmpty());
            copy->setMemory(memory.copyWith({.remotes = std::optional<QList<Remote>>(std::move(remotes))}));
        },
        [&failure](const CustomException &f, const HttpClientError *) { failure = f.clone(); });
    co_await std::move(work);
    // This object may have been destroyed during the wait; the merge then still finishes on the
    // held copy, but no state is emitted.
    if (self)
        safeEmit(*this, failure ? MemoryScreens::withStatus(state(), ScreenStatus::Failure, failure)
                                : MemoryScreens::withStatus(state(), ScreenStatus::Success));
}

void RemotesAddCubit::importMemory()
{
    const RemotesAddState &s = state();
    // importing is tested separately because importEnabled() stays true during an import.
    if (!bloc() || !s.showImportButton || !s.importEnabled() || s.importing)
        return;
    bloc()->prepareMemoryImport();
}

void RemotesAddCubit::toggleListening()
{
    const RemotesAddState &s = state();
    // addEnabled() does not look at listening or connecting, so the same button can still stop a
    // running search.
    if (!bloc() || !s.addEnabled())
        return;
    if (s.addIsStop())
        bloc()->stopAddRemotes();
    else
        bloc()->startAddRemotes();
}

void RemotesAddCubit::next()
{
    if (!bloc() || !state().canProceed())
        return;
    // The found remotes are passed by value, so the merge works on the list as it was when the
    // button was pressed.
    fireAndForget(saveAndGoOn(QPointer<RemotesAddCubit>(this), bloc()->state().foundRemotes));
}

QCoro::Task<void> RemotesAddCubit::saveAndGoOn(QPointer<RemotesAddCubit> self, QList<Remote> found)
{
    auto saving = self->saveRemotes(std::move(found));
    co_await std::move(saving);
    // saveRemotes() reports a failure through the status rather than by throwing, so the status
    // decides whether to go on. The pointers are tested again because the page may have closed or
    // lost its workflow during the wait.
    if (self && !self->isClosed() && self->bloc() && self->state().status == ScreenStatus::Success)
        Q_EMIT self->navigate(Routes::MemoryConfigurationRemotesSummaryRoute,
                              MemoryScreens::blocArgs(self->bloc()));
}

void RemotesAddCubit::leave()
{
    if (!bloc() || state().busy())
        return;
    bloc()->resetFoundRemotes();
    Q_EMIT back();
}
