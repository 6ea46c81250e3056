// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/form_rules.h"
#include "navigation/route_table.h"
#include "core/utils/error_utils.h"
#include "features/memory_configuration/presentation/bloc/memory_configuration_orchestrator_bloc.h"
#include "models/entities/memory.h"
#include "models/entities/remote.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class MemoryConfigurationRemotesListModel;
class MemoryConfigurationUtils;

/// What the memory screens share: their workflow's working copy, the remotes
/// of the memory under edit, and the answer to the memory password.
namespace MemoryScreens {

/// The route arguments of a workflow page: the workflow's machine as `bloc`,
/// and `extra`.
QVariantMap blocArgs(MemoryConfigurationOrchestratorBloc *bloc, QVariantMap extra = {});

/// A copy of `state` with `status`; it keeps its failure unless given a new one.
template <typename State>
[[nodiscard]] State withStatus(State state, ScreenStatus::Status status, FailurePtr failure = nullptr)
{
    state.status = status;
    if (failure)
        state.exception = std::move(failure);
    return state;
}

/// Runs `work` for the page machine `machine`: its status is Loading
/// meanwhile, then Success, or Failure with the failure raised. Returns what
/// `work` returned, or the empty value after a failure. The machine may go
/// while `work` runs.
template <typename Result, typename PageMachine>
QCoro::Task<Result> runWithStatus(PageMachine *machine, std::function<QCoro::Task<Result>()> work)
{
    QPointer<PageMachine> self(machine);
    safeEmit(*machine, withStatus(machine->state(), ScreenStatus::Loading));
    Result result{};
    FailurePtr failure;
    auto run = ErrorUtils::runWithErrorHandling(
        [&result, &work]() -> QCoro::Task<void> { result = co_await work(); },
        [&failure](const CustomException &f, const HttpClientError *) { failure = f.clone(); });
    co_await std::move(run);
    if (self)
        safeEmit(*machine, failure ? withStatus(machine->state(), ScreenStatus::Failure, failure)
                                   : withStatus(machine->state(), ScreenStatus::Success));
    co_return failure ? Result{} : result;
}

/// The rules of a form with a required "name" (its label's key `nameKey`)
/// and the free field `other`.
FormRules nameForm(const QString &nameKey, const QString &other);

/// The working copy of `bloc`'s workflow; none without a workflow.
MemoryConfigurationUtils *workingCopyOf(MemoryConfigurationOrchestratorBloc *bloc);
/// The memory of `bloc`'s working copy; none without a workflow or a memory.
std::optional<Memory> memoryOf(const MemoryConfigurationOrchestratorBloc *bloc);
/// Calls `refresh` on `page` whenever `bloc`'s working copy changes.
template <typename Page>
QMetaObject::Connection followWorkingCopy(MemoryConfigurationOrchestratorBloc *bloc, Page *page, void (Page::*refresh)())
{
    return QObject::connect(bloc, &MemoryConfigurationOrchestratorBloc::workingCopyChanged, page, refresh);
}
/// All remotes of `memory` (none: the empty list).
QList<Remote> remotesOf(const std::optional<Memory> &memory);
[[nodiscard]] inline bool isVirtual(const Remote &remote)
{
    return remote.type() == RemoteType::virtualRemote;
}
QList<Remote> physicalRemotes(const QList<Remote> &remotes);
QList<Remote> virtualRemotes(const QList<Remote> &remotes);
/// `remotes` without every remote equal (code and buttons) to one of `removed`.
QList<Remote> without(const QList<Remote> &remotes, const QList<Remote> &removed);
/// Replaces the remote list of `copy` (nothing without a copy or a memory).
void setRemotes(MemoryConfigurationUtils *copy, QList<Remote> remotes);

/// Asks the question `questionKey`; on yes, every remote equal to one ticked
/// in `list` (as ticked now) leaves the working copy of `bloc`'s workflow
/// and `list` leaves its selection mode. The list may go while the question
/// is open.
void deleteSelection(MemoryConfigurationOrchestratorBloc *bloc, MemoryConfigurationRemotesListModel *list,
                     const QString &questionKey);

/// Whether the router's current page is the route `routeName`. Two stacked
/// screens of the workflow hear the same orchestrator; only the one on top
/// acts on a result they share (the memory password).
bool isCurrentRoute(const QString &routeName);

/// The answer to RequestPasswordForLockedMemory, as the page `routeName`
/// acts on it: nothing unless that page is the current one and a password
/// was read. A six-character memory password must be typed on the PIN sheet
/// (its expected code goes to the sheet from here, never through QML):
/// passing it runs `proceed`; closing it sends PasswordVerificationFailed
/// and shows "Wrong password". Any other password runs `proceed` at once.
/// Returns whether it acted.
bool answerPassword(MemoryConfigurationOrchestratorBloc &bloc, const QString &routeName,
                    const std::function<void()> &proceed);

/// Shows the state's failure as a toast when `operation` raised it.
void showFailureOf(const MemoryConfigurationOrchestratorState &state,
                   const QList<MemoryOperation::Operation> &operations);

} // namespace MemoryScreens
