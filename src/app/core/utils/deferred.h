// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>

/// Raised when an awaited answer does not come in time. The text always
/// holds the word "timeout" so that the link's retry policy sees it as a
/// transient condition.
class TimeoutError : public std::runtime_error {
public:
    explicit TimeoutError(const std::string &what)
        : std::runtime_error(what)
    {
    }
};

/// A one-shot result that callbacks (signals, timers) complete and one
/// coroutine awaits: the bridge between Qt's signal world and co_await.
/// The first completion wins; later ones are ignored, so several sources
/// (an answer, a failure, a timer) can race for the same value.
/// Copies share one state; awaiting it more than once at a time is not allowed.
template <typename T = void>
class Deferred {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct State {
        std::optional<Value> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
        bool done = false;
    };

public:
    Deferred()
        : m_state(std::make_shared<State>())
    {
    }

    [[nodiscard]] bool isDone() const { return m_state->done; }

    /// Completes with a value; returns false when it was already complete.
    template <typename... Args>
    bool resolve(Args &&...args)
    {
        if (m_state->done)
            return false;
        m_state->done = true;
        m_state->value.emplace(std::forward<Args>(args)...);
        wake();
        return true;
    }

    /// Completes with an error; returns false when it was already complete.
    bool reject(std::exception_ptr error)
    {
        if (m_state->done)
            return false;
        m_state->done = true;
        m_state->error = std::move(error);
        wake();
        return true;
    }

    template <typename E>
    bool rejectWith(E error)
    {
        return reject(std::make_exception_ptr(std::move(error)));
    }

    /// Rejects with TimeoutError(`text`) after `timeout` unless completed
    /// before. The timer lives on `context` (and dies with it).
    void timeoutAfter(std::chrono::milliseconds timeout, QObject *context, const std::string &text)
    {
        QTimer::singleShot(timeout, context, [d = *this, text]() mutable { d.rejectWith(TimeoutError(text)); });
    }

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
        T await_resume()
        {
            if (state->error)
                std::rethrow_exception(state->error);
            if constexpr (!std::is_void_v<T>)
                return std::move(*state->value);
        }
    };

    Awaiter operator co_await() const noexcept { return Awaiter{m_state}; }

private:
    void wake()
    {
        // Resumed directly: the waiter continues inside the caller's stack, which
        // is the signal or timer that completed us.
        if (auto handle = std::exchange(m_state->waiter, nullptr))
            handle.resume();
    }

    std::shared_ptr<State> m_state;
};
