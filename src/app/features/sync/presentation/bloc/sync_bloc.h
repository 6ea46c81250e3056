// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/screen_state.h"
#include "kit/page_machine.h"

#include <QtQml/qqmlregistration.h>

#include <memory>
#include <variant>

/// State of the start-up synchronisation screen. Success: the home screen
/// may follow (`offline`: nothing was synchronised because the machine was
/// offline).
struct SyncState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(bool offline MEMBER offline)

public:
    bool offline = false;
    bool operator==(const SyncState &) const = default;
};

/// The screen was shown: check the connection, then synchronise when online.
struct SyncOpened {};
/// Synchronise (the retry of the failure panel; no new connection check).
struct SyncStarted {};
/// Sign out from the failure panel; the guard then leads to the entry screens.
struct SyncSignOutRequested {};

/// Runs the full synchronisation once the start-up screen shows. A failed
/// connection check counts as offline: the application works offline, so the
/// screen goes on to the home screen. Success: the home screen replaces the
/// whole stack. Repeats while one runs are dropped.
///
/// The user may go on while the synchronisation runs (a technician on the
/// way to a board reads the board, not the database): it then goes on in
/// the background, and its failure is told by an error toast, as the retry
/// panel is gone with the screen. A failed synchronisation is no dead end
/// either: beside the retry the user may go on with what is stored, or sign
/// out (a failed sign-out is told by an error toast).
class SyncBloc : public Bloc<std::variant<SyncOpened, SyncStarted, SyncSignOutRequested>, SyncState, PageMachine> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SyncState state READ state NOTIFY stateChanged)

public:
    explicit SyncBloc(QObject *parent = nullptr);

    Q_INVOKABLE void open() { add(SyncOpened{}); }
    Q_INVOKABLE void retry() { add(SyncStarted{}); }
    /// The user goes on to the home screen (it replaces the whole stack)
    /// before the synchronisation ended, or after it failed.
    Q_INVOKABLE void continueInBackground();
    /// Signs out (the failure panel); repeats while it runs are dropped.
    Q_INVOKABLE void signOut() { add(SyncSignOutRequested{}); }

private:
    static QCoro::Task<void> onOpened(const SyncOpened &event, Emitter<SyncState> &emit,
                                      std::shared_ptr<const bool> continued);
    static QCoro::Task<void> onStarted(const SyncStarted &event, Emitter<SyncState> &emit,
                                       std::shared_ptr<const bool> continued);
    static QCoro::Task<void> onSignOut(const SyncSignOutRequested &event, Emitter<SyncState> &emit);

    // Outlives the machine: its handlers end after the screen went away.
    std::shared_ptr<bool> m_continued = std::make_shared<bool>(false);
};
