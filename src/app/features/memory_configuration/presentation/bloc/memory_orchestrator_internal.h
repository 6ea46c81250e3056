// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Shared by the orchestrator's source files; not part of its interface.

#include "features/memory_configuration/presentation/bloc/memory_configuration_orchestrator_bloc.h"

#include <QCoro/QCoroTask>

#include <deque>
#include <functional>
#include <optional>

/// A running listen: what outlives the events that start and stop it.
struct MemoryConfigurationOrchestratorBloc::ListenSession {
    /// Completed by the stop, by close, or when the link is lost: the
    /// listening handler then ends.
    AsyncCompleter done;
    /// The subscribe attempt has settled (a stop waits for it).
    AsyncCompleter subscribed;
    NotificationStreamPtr stream;
    /// The frame subscription.
    QMetaObject::Connection frames;
    QMetaObject::Connection streamEnded;
    /// Remotes found so far, in the order found (starting with the state's).
    QList<Remote> found;
    /// Code -> time (ms) of its last frame accepted for checking.
    QHash<QString, qint64> seen;
    /// A stop owns the clean-up of this listen.
    bool stopRequested = false;
    bool linkLost = false;
};

/// A running find: the frames received and the wait for the next one.
struct MemoryConfigurationOrchestratorBloc::FindSession {
    std::deque<DeviceBytes> frames;
    /// No frame will come any more: time-out, end of the stream, or close.
    bool ended = false;
    std::optional<AsyncCompleter> wake;

    void notify()
    {
        if (wake) {
            AsyncCompleter w = *wake;
            wake.reset();
            w.complete();
        }
    }
};
