// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exceptions/custom_exception.h"
#include "kit/screen_state.h"
#include "kit/state_machine.h"
#include "core/utils/error_utils.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <variant>

/// State of a screen that loads one item. Failures compare by identity.
template <typename T>
struct DetailState : ScreenState {
    std::optional<T> data;

    /// The status is always replaced; data and exception only when given.
    [[nodiscard]] DetailState copyWith(ScreenStatus::Status newStatus, std::optional<T> newData = std::nullopt,
                                       FailurePtr newException = nullptr) const
    {
        DetailState next = *this;
        next.status = newStatus;
        if (newData)
            next.data = std::move(newData);
        if (newException)
            next.exception = std::move(newException);
        return next;
    }

    bool operator==(const DetailState &) const = default;
};

/// Asks DetailBloc to load the item through `loader`.
template <typename T>
struct DetailRequested {
    std::function<QCoro::Task<T>()> loader;
};

/// Loads one item through the loader each request carries. Every request
/// passes through loading; success keeps an earlier exception, failure keeps
/// the earlier data. Requests run side by side; the last to finish decides.
template <typename T>
class DetailBloc : public Bloc<std::variant<DetailRequested<T>>, DetailState<T>> {
public:
    using State = DetailState<T>;

    explicit DetailBloc(QObject *parent = nullptr)
        : Bloc<std::variant<DetailRequested<T>>, DetailState<T>>(State{}, parent)
    {
        this->template on<DetailRequested<T>>(&DetailBloc::onRequested);
    }

    void request(std::function<QCoro::Task<T>()> loader) { this->add(DetailRequested<T>{std::move(loader)}); }

private:
    static QCoro::Task<void> onRequested(const DetailRequested<T> &event, Emitter<State> &emit)
    {
        if (emit.isDone())
            co_return;
        emit(emit.state().copyWith(ScreenStatus::Loading));
        std::optional<T> loaded;
        FailurePtr failure;
        const auto loader = event.loader;
        co_await ErrorUtils::runWithErrorHandling(
            [&]() -> QCoro::Task<void> { loaded.emplace(co_await loader()); },
            [&](const CustomException &f, const HttpClientError *) { failure = f.clone(); });
        if (emit.isDone())
            co_return;
        if (failure)
            emit(emit.state().copyWith(ScreenStatus::Failure, std::nullopt, std::move(failure)));
        else
            emit(emit.state().copyWith(ScreenStatus::Success, std::move(loaded)));
    }
};
