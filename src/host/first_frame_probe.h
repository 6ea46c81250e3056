// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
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
/// - "page": the process runs on until a frame shows the page the user acts
///   on, writes "page-up NAME" (the page's object name) and ends at once. That
///   page is the top page of the window's page stack (the item named
///   "routerStack") once it is not the splash (the page shown while start-up
///   waits for the keychain) and no slide is running; a window without a page
///   stack (the bare window) shows its page with its first frame;
/// - any other value: the process ends at once (the benchmark takes the time
///   and the peak memory from outside, and nothing after the first frame
///   belongs to the measurement).
/// Without the variable it does nothing.
namespace FirstFrameProbe {

inline constexpr const char *kVariable = "ORVAPP_FIRST_FRAME_PROBE";

enum class After { exit, close, runOn, page };

class Watcher : public QObject {
public:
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
                watch(window);
            }
        }
        return QObject::eventFilter(object, event);
    }

private:
    void watch(QQuickWindow *window)
    {
        if (m_after == After::page) {
            // On the GUI thread before each frame's scene is synchronised:
            // what it finds is what that frame shows.
            QObject::connect(window, &QQuickWindow::afterAnimating, this, [this, window] {
                if (!m_pageInFrame.load())
                    m_pageInFrame.store(findsPage(window));
            }, Qt::DirectConnection);
        }
        // Direct: frameSwapped may come from the render thread, and the
        // report must not wait for the UI thread.
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [this, window] {
            if (!std::exchange(m_firstFrameReported, true)) {
                report("first-frame " + std::to_string(window->width()) + "x" + std::to_string(window->height()));
                if (m_after == After::close)
                    QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
                else if (m_after == After::exit)
                    std::_Exit(0);
            }
            if (m_after == After::page && m_pageInFrame.load()) {
                report("page-up " + m_page);
                std::_Exit(0);
            }
        }, Qt::DirectConnection);
    }

    /// Whether the window's top page is the one the user acts on; keeps its name.
    bool findsPage(QQuickWindow *window)
    {
        if (!m_stack)
            m_stack = window->findChild<QQuickItem *>(QStringLiteral("routerStack"));
        if (!m_stack) {
            m_page = "(window without a page stack)";
            return true;
        }
        const auto *page = m_stack->property("currentItem").value<QQuickItem *>();
        if (!page || page->objectName() == QLatin1String("splash") || m_stack->property("busy").toBool())
            return false;
        m_page = page->objectName().toStdString();
        return true;
    }

    static void report(const std::string &text)
    {
        const std::string line = text + "\n";
        std::fflush(stdout);
        [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line.data(), line.size());
    }

    After m_after;
    bool m_firstFrameReported = false;
    QPointer<QQuickItem> m_stack;
    std::string m_page; // written before m_pageInFrame is set, read after
    std::atomic<bool> m_pageInFrame{false};
};

/// Installs the hook on the application when the variable asks for it.
inline void installIfRequested(QCoreApplication &application)
{
    if (!qEnvironmentVariableIsSet(kVariable))
        return;
    const QString value = qEnvironmentVariable(kVariable);
    const After after = value == QLatin1String("close") ? After::close
        : value == QLatin1String("report")              ? After::runOn
        : value == QLatin1String("page")                ? After::page
                                                        : After::exit;
    new Watcher(application, after);
}

} // namespace FirstFrameProbe
