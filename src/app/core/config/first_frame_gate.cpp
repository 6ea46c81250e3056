// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/config/first_frame_gate.h"

#include "core/utils/async.h"
#include "core/utils/logging.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

#include <memory>

namespace {

struct Gate {
    AsyncCompleter opened;
    // Owned by the application object, so it never outlives the event loop.
    QPointer<QTimer> fallback;
    // The window whose first frame opens the gate, once start-up made it.
    QPointer<QQuickWindow> window;
    // Start-up has handed its window over (it may be gone since).
    bool windowHandedOver = false;
};

/// The start page's gate: open unless a start behind the splash holds it.
struct StartPageGate {
    AsyncCompleter opened;
    QPointer<QTimer> fallback;
};

StartPageGate &startPageGate()
{
    static StartPageGate instance = [] {
        StartPageGate g;
        g.opened.complete();
        return g;
    }();
    return instance;
}

Gate &gate()
{
    static Gate instance = [] {
        Gate g;
        g.opened.complete(); // open until start-up holds it
        return g;
    }();
    return instance;
}

/// Stops and lets go of a gate's fallback timer (possibly from within its own
/// signal: deleted later).
void dropFallback(QPointer<QTimer> &fallback)
{
    if (QTimer *timer = fallback.data()) {
        fallback.clear();
        timer->stop();
        timer->deleteLater();
    }
}

/// Runs `open` once `window` has shown its next frame, on the window's own
/// (the UI) thread: frameSwapped may come from the render thread.
void onNextFrame(QQuickWindow *window, void (*open)())
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [connection, open] {
            QObject::disconnect(*connection);
            open();
        },
        Qt::QueuedConnection);
}

} // namespace

namespace FirstFrameGate {

void hold(std::chrono::milliseconds fallback)
{
    Gate &g = gate();
    if (!g.opened.isCompleted())
        return;
    g.opened = AsyncCompleter();
    g.fallback = new QTimer(QCoreApplication::instance());
    g.fallback->setSingleShot(true);
    QObject::connect(g.fallback, &QTimer::timeout, [] {
        Gate &g = gate();
        // Start-up is still making its window (a slow or busy machine):
        // that is no reason to let the requests compete with it. Start-up
        // opens the gate itself where it fails to make one.
        if (!g.windowHandedOver && g.fallback) {
            g.fallback->start();
            return;
        }
        // Exposed: its frame is on the way (a slow or busy machine, a run
        // under a profiler); the time-out looks again later. The update
        // asks for a frame in case the first one was drawn before the
        // window was handed over.
        if (g.window && g.window->isExposed() && g.fallback) {
            g.window->update();
            g.fallback->start();
            return;
        }
        qCInfo(lcCore) << "No frame shown yet: the network is let through";
        release();
    });
    g.fallback->start(fallback);
}

void release()
{
    Gate &g = gate();
    dropFallback(g.fallback);
    g.window.clear();
    g.windowHandedOver = false;
    g.opened.complete();
}

bool isHeld()
{
    return !gate().opened.isCompleted();
}

AsyncCompleter::Awaiter passed()
{
    return gate().opened.future();
}

void releaseOnFirstFrame(QQuickWindow *window)
{
    if (!isHeld())
        return;
    if (!window) {
        release();
        return;
    }
    gate().window = window;
    gate().windowHandedOver = true;
    onNextFrame(window, &release);
}

void holdForStartPage(std::chrono::milliseconds fallback)
{
    StartPageGate &g = startPageGate();
    if (!g.opened.isCompleted())
        return;
    g.opened = AsyncCompleter();
    g.fallback = new QTimer(QCoreApplication::instance());
    g.fallback->setSingleShot(true);
    g.fallback->setInterval(fallback);
    QObject::connect(g.fallback, &QTimer::timeout, [] {
        qCInfo(lcCore) << "The start page is not shown yet: the rest of the start is let through";
        releaseStartPage();
    });
    // Counted from the first frame, where the keychain is first asked.
    fireAndForget([](QPointer<QTimer> timer) -> QCoro::Task<void> {
        co_await passed();
        if (timer)
            timer->start();
    }(g.fallback));
}

void releaseStartPage()
{
    StartPageGate &g = startPageGate();
    dropFallback(g.fallback);
    g.opened.complete();
}

bool isStartPageHeld()
{
    return !startPageGate().opened.isCompleted();
}

QCoro::Task<void> startPageShown()
{
    co_await passed();
    co_await startPageGate().opened.future();
}

void releaseStartPageOnNextFrame(QQuickWindow *window)
{
    if (!isStartPageHeld())
        return;
    if (!window) {
        releaseStartPage();
        return;
    }
    onNextFrame(window, &releaseStartPage);
    window->update();
}

} // namespace FirstFrameGate
