// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

/// Holds a coroutine until open() (QTimer::timeout cannot be awaited: its
/// private-signal argument trips the sanitizer).
class Gate {
public:
    Gate()
    {
        m_promise.start();
        m_future = m_promise.future();
    }
    ~Gate() { open(); }
    QFuture<void> future() const { return m_future; }
    void open()
    {
        if (!m_open) {
            m_open = true;
            m_promise.finish();
        }
    }

private:
    QPromise<void> m_promise;
    QFuture<void> m_future;
    bool m_open = false;
};
