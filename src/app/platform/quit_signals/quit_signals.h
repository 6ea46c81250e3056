// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QSocketNotifier;

/// A session's end (SIGTERM, also a service manager's stop), Ctrl-C (SIGINT)
/// and a closed terminal (SIGHUP) quit the program as closing its windows
/// does, so that nothing a close keeps (the window's frame) is lost.
///
/// The handler only writes the signal's number to a socket pair; the event
/// loop reads it and closes every shown window as the user would, then quits.
/// A window that refuses its close keeps the program running, as it would for
/// the user; a second signal ends the event loop whatever the windows say (a
/// session's end does not wait). Once the event loop has ended the signals
/// take their former action again. A signal ignored when the program started
/// (nohup) stays ignored. Where there are no POSIX signals, nothing.
class QuitSignals : public QObject {
    Q_OBJECT

public:
    /// Catches the signals for the application; one object per process.
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

    /// Whether the signals are caught (false where the platform has none, or
    /// the pipe could not be made).
    [[nodiscard]] bool installed() const { return m_notifier != nullptr; }

private:
    void readSignals();
    void restoreDefaults();

    QSocketNotifier *m_notifier = nullptr;
    int m_received = 0;
};
