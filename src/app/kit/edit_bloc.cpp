// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/edit_bloc.h"

#include "core/utils/error_utils.h"

// Runs the action of a submission as a coroutine and reports its progress as states: Loading
// first, then Failure or Success once the action has ended. An error reaches the state through a
// local that the error callback fills.
EditBloc::EditBloc(QObject *parent)
    : Cubit(EditState{}, parent)
{
    on<EditSubmitted>(&EditBloc::onSubmitted, EventPolicy::droppable);
}

QCoro::Task<void> EditBloc::onSubmitted(const EditSubmitted &event, Emitter<EditState> &emit)
{
    if (emit.isDone())
        co_return;
    emit(emit.state().copyWith(ScreenStatus::Loading));
    FailurePtr failure;
    // A copy in the coroutine frame keeps the callable alive while the action is suspended,
    // whatever becomes of the event.
    const auto action = event.action;
    co_await ErrorUtils::runWithErrorHandling(
        [&]() -> QCoro::Task<void> { co_await action(); },
        [&](const CustomException &f, const HttpClientError *) { failure = f.clone(); });
    if (emit.isDone())
        co_return;
    // Success passes no exception, so copyWith keeps the one of an earlier failed save.
    if (failure)
        emit(emit.state().copyWith(ScreenStatus::Failure, std::move(failure)));
    else
        emit(emit.state().copyWith(ScreenStatus::Success));
}
