// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/quit_signals/quit_signals.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>
#include <QWindow>

#include <iterator>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
Q_LOGGING_CATEGORY(lcQuit, "orvapp.platform")

#ifdef Q_OS_UNIX
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

/// The pipe from the handler to the event loop: [0] read, [1] written.
int g_pipe[2] = {-1, -1};
/// Each signal's action before, given back once the event loop has ended.
struct sigaction g_before[std::size(kSignals)];
bool g_caught[std::size(kSignals)] = {};

/// Only what a signal handler may call: write(), errno kept.
void onSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

bool setFlags(int fd)
{
    const int status = ::fcntl(fd, F_GETFL);
    const int descriptor = ::fcntl(fd, F_GETFD);
    return status >= 0 && descriptor >= 0 && ::fcntl(fd, F_SETFL, status | O_NONBLOCK) == 0
        && ::fcntl(fd, F_SETFD, descriptor | FD_CLOEXEC) == 0;
}

const char *signalName(int number)
{
    switch (number) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

/// Closes every shown window as the user would; false when one refused.
bool closeWindows()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return true;
    // A window's close may take others with it.
    QList<QPointer<QWindow>> windows;
    for (QWindow *window : QGuiApplication::topLevelWindows())
        windows.append(window);
    for (const QPointer<QWindow> &window : std::as_const(windows)) {
        if (window && window->isVisible() && !window->close())
            return false;
    }
    return true;
}
#endif
} // namespace

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
#ifdef Q_OS_UNIX
    if (g_pipe[0] >= 0) {
        qCWarning(lcQuit) << "The quit signals are caught already";
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0 || !setFlags(g_pipe[0]) || !setFlags(g_pipe[1])) {
        qCWarning(lcQuit) << "The quit signals cannot be caught:" << std::strerror(errno);
        for (int &fd : g_pipe)
            if (fd >= 0)
                ::close(std::exchange(fd, -1));
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignals);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        // One ignored when the program started (nohup) stays ignored.
        if (::sigaction(kSignals[i], nullptr, &g_before[i]) != 0 || g_before[i].sa_handler == SIG_IGN)
            continue;
        g_caught[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
    // Past the event loop nothing reads the pipe.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &QuitSignals::restoreDefaults);
#endif
}

QuitSignals::~QuitSignals()
{
    restoreDefaults();
#ifdef Q_OS_UNIX
    if (m_notifier) {
        delete std::exchange(m_notifier, nullptr);
        for (int &fd : g_pipe)
            ::close(std::exchange(fd, -1));
    }
#endif
}

void QuitSignals::restoreDefaults()
{
#ifdef Q_OS_UNIX
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (std::exchange(g_caught[i], false))
            ::sigaction(kSignals[i], &g_before[i], nullptr);
    }
    m_notifier->setEnabled(false);
#endif
}

void QuitSignals::readSignals()
{
#ifdef Q_OS_UNIX
    unsigned char numbers[16];
    ssize_t count = 0;
    while ((count = ::read(g_pipe[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            if (++m_received == 1) {
                qCInfo(lcQuit) << "Quitting on" << signalName(numbers[i]);
                // The windows are closed as the user closes them: the last
                // one's close ends the event loop, which quit() also asks
                // for where there is no window yet.
                if (closeWindows())
                    QCoreApplication::quit();
                else
                    qCWarning(lcQuit) << "A window refused to close: a second signal ends the program";
            } else {
                qCInfo(lcQuit) << "Quitting on" << signalName(numbers[i]) << "again: the program ends now";
                QCoreApplication::exit(0);
            }
        }
    }
#endif
}
