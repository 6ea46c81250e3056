// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memory_configuration/presentation/cubit/memory_screen_support.h"

#include "kit/custom_toast.h"
#include "kit/kit_navigation.h"
#include "kit/overlay_requests.h"
#include "kit/text_translator.h"
#include "core/utils/async.h"
#include "features/memory_configuration/presentation/cubit/memory_remotes_list_model.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"

#include <QPointer>

namespace MemoryScreens {

FormRules nameForm(const QString &nameKey, const QString &other)
{
    FormRules rules;
    rules.field(QStringLiteral("name"), {FormRules::required(nameKey)});
    // Declared without rules, so the field belongs to the form but can never make it invalid.
    rules.field(other, {});
    return rules;
}

QVariantMap blocArgs(MemoryConfigurationOrchestratorBloc *bloc, QVariantMap extra)
{
    // An entry named "bloc" already in `extra` is overwritten, so the workflow's machine wins.
    extra.insert(QStringLiteral("bloc"), QVariant::fromValue<QObject *>(bloc));
    return extra;
}

MemoryConfigurationUtils *workingCopyOf(MemoryConfigurationOrchestratorBloc *bloc)
{
    return bloc ? &bloc->workingCopy() : nullptr;
}

std::optional<Memory> memoryOf(const MemoryConfigurationOrchestratorBloc *bloc)
{
    return bloc ? bloc->workingCopy().memory() : std::nullopt;
}

QList<Remote> remotesOf(const std::optional<Memory> &memory)
{
    // Covers two cases alike: no memory at all, and a memory whose remote list is not set.
    return memory ? memory->remotes().value_or(QList<Remote>()) : QList<Remote>();
}

QList<Remote> physicalRemotes(const QList<Remote> &remotes)
{
    QList<Remote> out;
    for (const Remote &remote : remotes) {
        if (!isVirtual(remote))
            out.append(remote);
    }
    return out;
}

QList<Remote> virtualRemotes(const QList<Remote> &remotes)
{
    QList<Remote> out;
    for (const Remote &remote : remotes) {
        if (isVirtual(remote))
            out.append(remote);
    }
    return out;
}

// Keeps the order of what remains. Since the comparison is by value, one entry in `removed` takes
// out all its equals: A, B, A without A leaves B.
QList<Remote> without(const QList<Remote> &remotes, const QList<Remote> &removed)
{
    QList<Remote> out;
    for (const Remote &remote : remotes) {
        if (!removed.contains(remote))
            out.append(remote);
    }
    return out;
}

void setRemotes(MemoryConfigurationUtils *copy, QList<Remote> remotes)
{
    // The memory is an optional that is dereferenced below, so its absence must end the call here.
    if (!copy || !copy->memory())
        return;
    // The memory is not edited in place: a copy with the new list goes back through setMemory(),
    // and its other fields are carried over.
    copy->setMemory(copy->memory()->copyWith({.remotes = std::optional<QList<Remote>>(std::move(remotes))}));
}

namespace {
// The parameters are taken by value because the coroutine is suspended while the dialog is open
// and the caller has returned by then. The shared handle keeps the working copy alive even if the
// bloc goes; the list is only watched.
QCoro::Task<void> askAndDelete(std::shared_ptr<MemoryConfigurationUtils> copy,
                               QPointer<MemoryConfigurationRemotesListModel> list, QList<Remote> selected,
                               QString questionKey)
{
    auto ask = ConfirmDialog::show(questionKey, QStringLiteral("miscellaneous.dialogs.confirm.title"),
                                   {.confirmText = QStringLiteral("miscellaneous.buttons.delete")});
    const std::optional<bool> answer = co_await std::move(ask);
    // Only an explicit yes deletes. If the list has gone in the meantime, nothing is deleted even
    // after a yes.
    if (answer != true || !list)
        co_return;
    // The remotes are read after the answer, not before the question, so one added while the
    // dialog was open is not lost.
    setRemotes(copy.get(), without(remotesOf(copy->memory()), selected));
    list->setSelectionMode(false);
}
} // namespace

void deleteSelection(MemoryConfigurationOrchestratorBloc *bloc, MemoryConfigurationRemotesListModel *list,
                     const QString &questionKey)
{
    // Only the bloc may be null; `list` is read straight away for its ticked remotes and must
    // exist.
    if (!bloc)
        return;
    fireAndForget(askAndDelete(bloc->workingCopyHandle(), QPointer<MemoryConfigurationRemotesListModel>(list),
                               list->selected(), questionKey));
}

bool isCurrentRoute(const QString &routeName)
{
    return KitNavigation::instance().currentPageName() == routeName;
}

bool answerPassword(MemoryConfigurationOrchestratorBloc &bloc, const QString &routeName,
                    const std::function<void()> &proceed)
{
    const MemoryConfigurationOrchestratorState &state = bloc.state();
    // An empty optional means no password has been read, which differs from a password that was
    // read and needs no typing. The route check keeps a page lower in the stack from answering as
    // well.
    if (!state.retrievedPassword || !isCurrentRoute(routeName))
        return false;
    if (!state.passwordRequired()) {
        proceed();
        return true;
    }
    // The sheet's callbacks can run after this function has returned, so the bloc reference is
    // turned into a guarded pointer for them.
    QPointer<MemoryConfigurationOrchestratorBloc> self(&bloc);
    // left(6) hands over at most six characters; a shorter password would pass unchanged.
    PasswordBottomSheet::show(
        PinSheetCode::memoryPassword, [proceed] { proceed(); }, state.retrievedPassword->left(6), [self] {
            // With the workflow gone there is nobody to tell, and the toast is left out too.
            if (!self)
                return;
            self->passwordVerificationFailed();
            FailureToast::show(std::make_shared<PasswordVerificationFailedFailure>(QStringLiteral("Wrong password")));
        });
    // True here says that the sheet was requested, not that the password was typed correctly; that
    // outcome arrives through the callbacks.
    return true;
}

void showFailureOf(const MemoryConfigurationOrchestratorState &state,
                   const QList<MemoryOperation::Operation> &operations)
{
    // A state without a failure shows nothing, whatever operation it names.
    if (!state.error)
        return;
    for (MemoryOperation::Operation operation : operations) {
        // The failure is shown only if the page asked for its operation, and the return keeps it
        // to one toast even when the list names the operation twice.
        if (state.errorOperation == operation) {
            FailureToast::show(state.error);
            return;
        }
    }
}

} // namespace MemoryScreens
