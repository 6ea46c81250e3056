// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/state_machine.h"
#include "support/test_env.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

/// Records every state a screen machine publishes, in order, and every
/// failed() signal; waits for a state without sleeping. The recorder may
/// outlive the machine (recording stops with it) and the other way round.
///
///     LoginBloc bloc;
///     StateRecorder states(bloc);
///     bloc.submit(...);
///     ASSERT_TRUE(states.waitForStatus(ScreenStatus::Failure));
///     EXPECT_EQ(states.statuses(), (QList<ScreenStatus::Status>{Loading, Failure}));
template <typename Machine>
class StateRecorder {
public:
    using State = std::decay_t<decltype(std::declval<const Machine &>().state())>;

    explicit StateRecorder(Machine &machine)
    {
        Machine *m = &machine;
        QObject::connect(m, &StateMachineBase::stateChanged, &m_context, [this, m] { m_states << m->state(); });
        QObject::connect(m, &StateMachineBase::failed, &m_context, [this] { ++m_failures; });
    }

    [[nodiscard]] const QList<State> &states() const { return m_states; }
    [[nodiscard]] qsizetype size() const { return m_states.size(); }
    [[nodiscard]] const State &at(qsizetype i) const { return m_states.at(i); }
    [[nodiscard]] const State &last() const { return m_states.last(); }
    /// How often failed() was signalled.
    [[nodiscard]] int failures() const { return m_failures; }

    /// The statuses of the recorded screen states, in order.
    [[nodiscard]] QList<ScreenStatus::Status> statuses() const
        requires std::is_base_of_v<ScreenState, State>
    {
        QList<ScreenStatus::Status> out;
        for (const State &s : m_states)
            out << s.status;
        return out;
    }

    /// Waits until some state recorded from now on (or already the last one)
    /// satisfies `predicate`.
    bool waitFor(const std::function<bool(const State &)> &predicate,
                 std::chrono::milliseconds timeout = std::chrono::seconds(60)) const
    {
        return TestEnv::waitUntil([&] { return !m_states.isEmpty() && predicate(m_states.last()); }, timeout);
    }
    bool waitForStatus(ScreenStatus::Status status, std::chrono::milliseconds timeout = std::chrono::seconds(60)) const
        requires std::is_base_of_v<ScreenState, State>
    {
        return waitFor([status](const State &s) { return s.status == status; }, timeout);
    }
    /// Waits until `count` states were recorded.
    bool waitForCount(qsizetype count, std::chrono::milliseconds timeout = std::chrono::seconds(60)) const
    {
        return TestEnv::waitUntil([&] { return m_states.size() >= count; }, timeout);
    }

private:
    QObject m_context; // connections end with the recorder
    QList<State> m_states;
    int m_failures = 0;
};
