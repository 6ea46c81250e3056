// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QQuickWindow>
#include <QSize>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include <unistd.h>

/// Start-up measurement and test hook, shared by the program and the bare
/// comparison window of the start-up benchmark so that both are measured at
/// the same point. With the environment variable ORVAPP_FIRST_FRAME_PROBE set,
/// the first frame a Qt Quick window shows writes "first-frame WIDTHxHEIGHT"
/// (the window's size, so that a comparison can check it compares windows of
/// one size) on a line of its own to standard output, then:
/// - "close": the window is closed, as the user would (the process ends the
///   way closing the last window ends it);
/// - "report": nothing more, the program runs on (a test then ends it from
///   outside, as a session's end does);
/// - any other value: the process ends at once (the benchmark takes the time
///   and the peak memory from outside, and nothing after the first frame
///   belongs to the measurement).
/// Without the variable it does nothing.
namespace FirstFrameProbe {

inline constexpr const char *kVariable = "ORVAPP_FIRST_FRAME_PROBE";

class Watcher : public QObject {
public:
    enum class After { Close, RunOn, Exit };

    explicit Watcher(QCoreApplication &application, After after)
        : QObject(&application)
        , m_after(after)
    {
        application.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Every window is exposed before it draws: watch the first Qt Quick
        // window that gets there.
        if (event->type() == QEvent::Expose) {
            if (auto *window = qobject_cast<QQuickWindow *>(object)) {
                QCoreApplication::instance()->removeEventFilter(this);
                const After after = m_after;
                // Direct: frameSwapped may come from the render thread, and
                // the report must not wait for the UI thread.
                QObject::connect(window, &QQuickWindow::frameSwapped, window, [window, after] {
                    static bool reported = false;
                    if (std::exchange(reported, true))
                        return;
                    report(window->size());
                    if (after == After::Close)
                        QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
                    else if (after == After::Exit)
                        std::_Exit(0);
                }, Qt::DirectConnection);
            }
        }
        return QObject::eventFilter(object, event);
    }

private:
    static void report(QSize size)
    {
        char line[64];
        const int length = std::snprintf(line, sizeof line, "first-frame %dx%d\n", size.width(), size.height());
        std::fflush(stdout);
        [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line, size_t(length));
    }

    After m_after;
};

/// Installs the hook on the application when the variable asks for it.
inline void installIfRequested(QCoreApplication &application)
{
    if (!qEnvironmentVariableIsSet(kVariable))
        return;
    const QString after = qEnvironmentVariable(kVariable);
    new Watcher(application, after == QLatin1String("close")    ? Watcher::After::Close
                             : after == QLatin1String("report") ? Watcher::After::RunOn
                                                                : Watcher::After::Exit);
}

} // namespace FirstFrameProbe
