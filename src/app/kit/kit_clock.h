// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <map>

/// Time source of the kit's timers (toast lifetime, search debounce), so that
/// tests drive time by hand instead of waiting.
class KitClock {
public:
    using TimerId = quint64;

    virtual ~KitClock() = default;

    [[nodiscard]] virtual qint64 nowMs() const = 0;
    /// Runs `callback` once after `delay` on the UI loop, unless cancelled.
    virtual TimerId schedule(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
    /// Cancels a pending callback; unknown or spent ids are ignored.
    virtual void cancel(TimerId id) = 0;

    /// The real clock (Qt timers on the UI loop).
    static KitClock &system();
    /// The clock a screen's own machine takes when its page makes it (search
    /// delays, idle time-outs): the one registered in the service container
    /// (a screen test's), else the real one.
    static KitClock &screens();
};

/// A clock that moves only when told to; callbacks due run in time order.
class ManualClock final : public KitClock {
public:
    qint64 nowMs() const override { return m_now; }
    TimerId schedule(std::chrono::milliseconds delay, std::function<void()> callback) override;
    void cancel(TimerId id) override;

    /// Moves time forward by `by`, running every callback that falls due.
    void advance(std::chrono::milliseconds by);
    [[nodiscard]] std::size_t pendingCount() const { return m_timers.size(); }

private:
    struct Timer {
        qint64 due;
        std::function<void()> callback;
    };
    qint64 m_now = 0;
    TimerId m_next = 1;
    std::map<TimerId, Timer> m_timers;
};
