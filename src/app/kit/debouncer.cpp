// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/debouncer.h"

// Keeps at most one callback pending on a clock, so that a burst of triggers ends in one signal. A
// non-zero m_timer marks the pending run, and trigger, cancel and the destructor all go by it.
Debouncer::Debouncer(QObject *parent)
    : QObject(parent)
    , m_clock(&KitClock::system())
{
}

Debouncer::~Debouncer()
{
    if (m_timer)
        m_clock->cancel(m_timer);
}

void Debouncer::setInterval(int ms)
{
    if (ms == m_interval)
        return;
    m_interval = std::max(0, ms);
    Q_EMIT intervalChanged();
}

void Debouncer::setClock(KitClock *clock)
{
    // The id belongs to the old clock, so it is cancelled there before the switch.
    cancel();
    m_clock = clock ? clock : &KitClock::system();
}

void Debouncer::trigger()
{
    const bool wasPending = isPending();
    if (m_timer)
        m_clock->cancel(m_timer);
    m_timer = m_clock->schedule(std::chrono::milliseconds(m_interval), [this] {
        // Zeroed before the signals, so that a slot calling trigger() starts a fresh run instead
        // of cancelling a spent id.
        m_timer = 0;
        Q_EMIT pendingChanged();
        Q_EMIT triggered();
    });
    if (!wasPending)
        Q_EMIT pendingChanged();
}

void Debouncer::cancel()
{
    if (!m_timer)
        return;
    m_clock->cancel(m_timer);
    m_timer = 0;
    Q_EMIT pendingChanged();
}
