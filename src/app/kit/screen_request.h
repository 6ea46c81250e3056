// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/state_machine.h"
#include "core/utils/error_utils.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <type_traits>

/// Turns the failure of a request into the one the screen shows (a 400 of the
/// sign-in becomes LoginInvalidCredentials, ...). `httpError` is set when an
/// HTTP request failed. Return `failure.clone()` to keep it.
using FailureMapper = std::function<FailurePtr(const CustomException &failure, const HttpClientError *httpError)>;

/// Runs `work` inside the shared error wrapper and hands back the failure it
/// ended with (null after a success), for a machine that publishes itself.
QCoro::Task<FailurePtr> failureOf(std::function<QCoro::Task<void>()> work);

/// The request of a screen, the same in every screen machine: publishes the
/// current state with status loading, runs `work` inside the shared error
/// wrapper, then publishes status success (with whatever `work` put into the
/// state it was given) or status failure with the failure (mapped by
/// `mapFailure` when given). Nothing is published once the machine is closed
/// or gone. The failure of the previous request stays in the state until a
/// new one replaces it; screens look at it only under status failure.
///
///     QCoro::Task<void> LoginBloc::onSubmitted(const LoginSubmitted &event, Emitter<LoginState> &emit)
///     {
///         auto request = runScreenRequest(emit, [event](LoginState &) -> QCoro::Task<void> { ... });
///         co_await std::move(request); // build first, then await (tool-chain pitfall)
///     }
template <typename State, typename Work>
QCoro::Task<void> runScreenRequest(Emitter<State> &emit, Work work, FailureMapper mapFailure = {})
{
    static_assert(std::is_base_of_v<ScreenState, State>, "A screen request runs on a screen state");
    if (emit.isDone())
        co_return;
    State loading = emit.state();
    loading.status = ScreenStatus::Loading;
    emit(loading);

    // `work` fills the success state; it starts from the loading state.
    auto success = std::make_shared<State>(loading);
    success->status = ScreenStatus::Success;
    FailurePtr failure;
    std::function<QCoro::Task<void>()> action = [work = std::move(work), success]() -> QCoro::Task<void> {
        co_await work(*success);
    };
    auto wrapped = ErrorUtils::runWithErrorHandling(
        std::move(action), [&failure, &mapFailure](const CustomException &f, const HttpClientError *http) {
            failure = mapFailure ? mapFailure(f, http) : f.clone();
            if (!failure)
                failure = f.clone();
        });
    co_await std::move(wrapped);

    if (emit.isDone())
        co_return;
    if (failure) {
        State failed = emit.state();
        failed.status = ScreenStatus::Failure;
        failed.exception = std::move(failure);
        emit(std::move(failed));
    } else {
        emit(std::move(*success));
    }
}
