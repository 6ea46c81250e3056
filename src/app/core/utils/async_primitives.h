// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

/// Coordination for coroutines on the UI event loop: a FIFO lock, a
/// one-shot completion signal and a pause. Waiters are resumed from the event loop, never
/// from inside the call that releases them, so a release never runs foreign
/// code on its own stack.
namespace AsyncPrimitives {
/// Resumes `handle` on the next turn of the event loop.
inline void resumeLater(std::coroutine_handle<> handle)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [handle] { handle.resume(); });
}
} // namespace AsyncPrimitives

/// A lock handed to waiters in arrival order.
class AsyncMutex {
public:
    class LockAwaiter {
    public:
        explicit LockAwaiter(AsyncMutex &mutex)
            : m_mutex(mutex)
        {
        }
        bool await_ready() noexcept
        {
            if (!m_mutex.m_locked) {
                m_mutex.m_locked = true;
                return true;
            }
            return false;
        }
        void await_suspend(std::coroutine_handle<> handle) { m_mutex.m_waiters.push_back(handle); }
        void await_resume() noexcept {}

    private:
        AsyncMutex &m_mutex;
    };

    /// Awaits the lock; the caller must call unlock() exactly once afterwards.
    LockAwaiter lock() { return LockAwaiter(*this); }

    /// Hands the lock to the next waiter (it stays locked for it) or frees it.
    void unlock()
    {
        if (m_waiters.empty()) {
            m_locked = false;
            return;
        }
        const std::coroutine_handle<> next = m_waiters.front();
        m_waiters.pop_front();
        AsyncPrimitives::resumeLater(next);
    }

    [[nodiscard]] bool isLocked() const { return m_locked; }
    [[nodiscard]] std::size_t waiting() const { return m_waiters.size(); }

private:
    bool m_locked = false;
    std::deque<std::coroutine_handle<>> m_waiters;
};

/// Releases the lock when it goes out of scope.
class AsyncMutexGuard {
public:
    explicit AsyncMutexGuard(AsyncMutex &mutex)
        : m_mutex(&mutex)
    {
    }
    ~AsyncMutexGuard()
    {
        if (m_mutex)
            m_mutex->unlock();
    }
    AsyncMutexGuard(const AsyncMutexGuard &) = delete;
    AsyncMutexGuard &operator=(const AsyncMutexGuard &) = delete;

private:
    AsyncMutex *m_mutex;
};

/// A one-shot completion that any number of coroutines can await: they all
/// resume with its success or its error. Copies share one completion.
class AsyncCompleter {
    struct State {
        bool done = false;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };

public:
    AsyncCompleter()
        : m_state(std::make_shared<State>())
    {
    }

    void complete() { finish(nullptr); }
    void completeError(std::exception_ptr error) { finish(std::move(error)); }
    [[nodiscard]] bool isCompleted() const { return m_state->done; }

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<State> state)
            : m_state(std::move(state))
        {
        }
        bool await_ready() const noexcept { return m_state->done; }
        void await_suspend(std::coroutine_handle<> handle) { m_state->waiters.push_back(handle); }
        void await_resume() const
        {
            if (m_state->error)
                std::rethrow_exception(m_state->error);
        }

    private:
        std::shared_ptr<State> m_state;
    };

    /// Awaits the completion; rethrows its error.
    Awaiter future() const { return Awaiter(m_state); }

private:
    void finish(std::exception_ptr error)
    {
        if (m_state->done)
            return;
        m_state->done = true;
        m_state->error = std::move(error);
        for (const std::coroutine_handle<> h : std::exchange(m_state->waiters, {}))
            AsyncPrimitives::resumeLater(h);
    }

    std::shared_ptr<State> m_state;
};

/// `co_await SleepFor(duration)` suspends the awaiting coroutine for
/// `duration`, on the event loop of the thread it runs on. The timer lives in
/// the coroutine's frame: a coroutine destroyed while it sleeps is never
/// resumed. (QCoro's own sleep lives in a library of its own, which the
/// program would then load at start for this one use.)
class SleepFor {
public:
    explicit SleepFor(std::chrono::milliseconds duration)
        : m_duration(duration)
    {
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
        QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [handle] { handle.resume(); });
        m_timer->start(std::max(m_duration, std::chrono::milliseconds(0)));
    }
    void await_resume() const noexcept {}

private:
    std::chrono::milliseconds m_duration;
    std::unique_ptr<QTimer> m_timer;
};
