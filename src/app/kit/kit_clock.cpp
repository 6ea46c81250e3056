// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/kit_clock.h"

#include "core/di/service_container.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>

#include <limits>

namespace {

// Gives each callback a single-shot QTimer of its own, held in m_timers until it fires or is
// cancelled. Ids start at 1, which leaves 0 free to mean no timer, as Debouncer uses it.
class SystemClock final : public KitClock {
public:
    SystemClock() { m_elapsed.start(); }

    qint64 nowMs() const override { return m_elapsed.elapsed(); }

    TimerId schedule(std::chrono::milliseconds delay, std::function<void()> callback) override
    {
        const TimerId id = m_next++;
        auto *timer = new QTimer;
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, cb = std::move(callback)] {
            // Taken out before cb runs, so cancelling this id from inside the callback finds
            // nothing. The timer is still emitting and owns the running lambda, so its deletion
            // has to wait for the event loop.
            if (QTimer *t = m_timers.take(id))
                t->deleteLater();
            cb();
        });
        m_timers.insert(id, timer);
        timer->start(delay);
        return id;
    }

    void cancel(TimerId id) override
    {
        if (QTimer *t = m_timers.take(id)) {
            t->stop();
            t->deleteLater();
        }
    }

private:
    QElapsedTimer m_elapsed;
    TimerId m_next = 1;
    QHash<TimerId, QTimer *> m_timers;
};

} // namespace

KitClock &KitClock::system()
{
    // Built on the first call, and nowMs() counts from that moment, so its values serve for
    // differences and not as time of day.
    static SystemClock clock;
    return clock;
}

KitClock &KitClock::screens()
{
    ServiceContainer &container = ServiceContainer::instance();
    return container.isRegistered<KitClock>() ? container.get<KitClock>() : system();
}

KitClock::TimerId ManualClock::schedule(std::chrono::milliseconds delay, std::function<void()> callback)
{
    const TimerId id = m_next++;
    // A negative delay counts as 0, so a timer is never due before the current time.
    m_timers.emplace(id, Timer{m_now + std::max<qint64>(0, delay.count()), std::move(callback)});
    return id;
}

void ManualClock::cancel(TimerId id)
{
    m_timers.erase(id);
}

// With timers due at 100 and 300, advance(200) from 0 runs the first while nowMs() is 100 and then
// stops at 200. If that callback schedules another 50 ms ahead, it runs in the same call, at 150.
void ManualClock::advance(std::chrono::milliseconds by)
{
    const qint64 target = m_now + by.count();
    for (;;) {
        // Earliest due timer (ties: first scheduled), re-read each time as
        // callbacks may schedule or cancel others.
        auto next = m_timers.end();
        qint64 best = std::numeric_limits<qint64>::max();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (it->second.due < best) {
                best = it->second.due;
                next = it;
            }
        }
        if (next == m_timers.end() || best > target)
            break;
        m_now = best;
        // Moved out and erased before the call, so a callback that cancels its own id does not
        // destroy the function being run.
        auto callback = std::move(next->second.callback);
        m_timers.erase(next);
        callback();
    }
    m_now = target;
}
