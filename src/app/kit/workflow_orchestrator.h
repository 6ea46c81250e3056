// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "kit/state_machine.h"
#include "kit/workflow_state.h"
#include "core/utils/error_utils.h"
#include "core/utils/logging.h"
#include "platform/keep_awake/keep_awake_hook.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

/// How WorkflowOrchestrator::run() runs an operation.
template <typename State>
struct WorkflowRun {
    /// Held from before the loading state until before the outcome (a
    /// long device operation); none: not held.
    std::optional<KeepAwakeHook> keepAwake = std::nullopt;
    /// Applied with the loading state.
    std::function<void(State &)> begin = {};
    /// Applied with a successful outcome.
    std::function<void(State &)> succeeded = {};
    /// Applied with the outcome, success or failure.
    std::function<void(State &)> settled = {};
    /// Runs when the work has ended, before the outcome is published.
    std::function<void()> ended = {};
};

/// The skeleton of every device workflow machine (board configuration,
/// connection gate, firmware, memory): events in from QML without ever
/// throwing, creation values fixed at the first event, one status per
/// operation with its change signals, the keep-awake held while a long
/// operation runs, every step's failure turned into state, and the
/// late-answer rule of a left workflow.
///
/// Late answers: the page that owns a workflow may close it (or destroy it)
/// while an operation still runs. The operation goes on to its end (a board
/// write is not cut halfway, the link is closed, the keep-awake released),
/// but what it learns afterwards is dropped: nothing is published, no status
/// signal fires. update() and everything built on it keep that rule.
///
/// `Self` is the machine itself: a machine whose failures need more than
/// `State::error` hides recordFailure() with a public one of its own.
///
/// Creation values: `State` has `deviceId` and `connectionType`; a machine
/// that QML declares names the accessors below as its properties
/// (`deviceId`, `connectionType`, NOTIFY setupChanged).
template <typename Self, typename Event, typename StateT>
class WorkflowOrchestrator : public Bloc<Event, StateT> {
public:
    using State = StateT;
    using Emit = Emitter<State>;
    /// An operation of the workflow, named by the status it runs under.
    using Operation = ScreenStatus::Status State::*;

    [[nodiscard]] QString deviceId() const { return this->state().deviceId; }
    void setDeviceId(const QString &deviceId)
    {
        setUp("the device id", [&](State &s) { s.deviceId = deviceId; });
    }
    /// The ConnectionType as a QVariant.
    [[nodiscard]] QVariant connectionTypeArgument() const { return QVariant::fromValue(this->state().connectionType); }
    /// A ConnectionType, its name ("bluetooth" / "internet") or its number.
    void setConnectionType(const QVariant &connectionType)
    {
        const std::optional<ConnectionType> type = Enums::connectionTypeOf(connectionType);
        if (!type) {
            qCWarning(lcUi) << m_name << ": unknown connection type" << connectionType;
            return;
        }
        setUp("the connection type", [&](State &s) { s.connectionType = *type; });
    }

    /// The keep-awake the long operations hold (tests hand in their own).
    void setKeepAwake(KeepAwakeHook keepAwake) { m_keepAwake = std::move(keepAwake); }
    [[nodiscard]] const KeepAwakeHook &keepAwake() const { return m_keepAwake; }

protected:
    /// `name` starts the workflow's log lines ("Board configuration").
    WorkflowOrchestrator(const char *name, State initial, QObject *parent,
                         KeepAwakeHook keepAwake = KeepAwakeHook::platform())
        : Bloc<Event, State>(std::move(initial), parent)
        , m_name(name)
        , m_keepAwake(std::move(keepAwake))
    {
    }

    /// Adds `event` from an invokable; from now on the creation values stay.
    /// Any error is logged, never thrown (QML calls this).
    void send(Event event)
    {
        try {
            m_started = true;
            this->add(std::move(event));
        } catch (const std::exception &e) {
            qCWarning(lcUi) << m_name << "event refused:" << e.what();
        }
    }

    /// The creation values can change only until the first event.
    bool canSetUp(const char *what) const
    {
        if (!m_started && this->runningHandlers() == 0)
            return true;
        qCWarning(lcUi) << m_name << ":" << what << "cannot change once the workflow has started";
        return false;
    }

    /// A fresh state for the board `deviceId` reached over `type`, with
    /// `more` applied.
    static State initialState(ConnectionType type, QString deviceId, const std::function<void(State &)> &more = {})
    {
        State state;
        state.connectionType = type;
        state.deviceId = std::move(deviceId);
        if (more)
            more(state);
        return state;
    }

    /// Publishes a creation value (`change`) and tells QML; nothing after close.
    void setUp(const char *what, const std::function<void(State &)> &change)
    {
        if (!canSetUp(what) || this->isClosed())
            return;
        State next = this->state();
        change(next);
        this->markReported(next); // a creation value is no status change
        this->emitState(std::move(next));
        Q_EMIT this->setupChanged();
    }

    /// One status and what to do when it changes.
    struct StatusSignal {
        Operation status;
        std::function<void(ScreenStatus::Status)> changed;
    };

    /// After each published state, calls `changed` once for every listed
    /// status that differs from the state reported before; with `failure`,
    /// emits failed() for each new failure object in that field too.
    void reportStatusChanges(std::vector<StatusSignal> statuses, FailurePtr State::*failure = nullptr)
    {
        this->reportChanges([this, statuses = std::move(statuses), failure](const State &before, const State &now) {
            for (const StatusSignal &s : statuses) {
                if (before.*(s.status) != now.*(s.status))
                    s.changed(now.*(s.status));
            }
            if (failure && now.*failure && now.*failure != before.*failure)
                Q_EMIT this->failed();
        });
    }

    /// Publishes the current state with `change` applied while the workflow
    /// is open; after it was closed or destroyed the change is dropped. Every
    /// emit starts from the state of that moment, so operations running side
    /// by side keep each other's fields.
    static void update(Emit &emit, const std::function<void(State &)> &change)
    {
        if (emit.isDone())
            return;
        State next = emit.state();
        change(next);
        emit(std::move(next));
    }

    /// Runs `work`; the failure it ended with (as CustomException), or none.
    static QCoro::Task<FailurePtr> attempt(ErrorUtils::Action work) { return ErrorUtils::attempt(std::move(work)); }

    /// `operation` starts: its status goes to loading, with `change` applied.
    static void begin(Emit &emit, Operation operation, const std::function<void(State &)> &change = {})
    {
        update(emit, [&](State &s) {
            s.*operation = ScreenStatus::Loading;
            if (change)
                change(s);
        });
    }

    /// The outcome of `operation`: failure (recorded by Self::recordFailure)
    /// or success (with `succeeded` applied); `settled` is applied to both.
    static void finish(Emit &emit, Operation operation, const FailurePtr &failure,
                       const std::function<void(State &)> &succeeded = {},
                       const std::function<void(State &)> &settled = {})
    {
        update(emit, [&](State &s) {
            s.*operation = failure ? ScreenStatus::Failure : ScreenStatus::Success;
            if (settled)
                settled(s);
            if (failure)
                Self::recordFailure(s, operation, failure);
            else if (succeeded)
                succeeded(s);
        });
    }

    /// Where a failure of an operation goes besides its status.
    static void recordFailure(State &state, Operation, FailurePtr failure) { state.error = std::move(failure); }

    using Run = WorkflowRun<State>;

    /// One operation from start to outcome: the keep-awake on (if asked),
    /// the status to loading, `work` under attempt(), the keep-awake off,
    /// the outcome into the status. Returns the failure, or none.
    static QCoro::Task<FailurePtr> run(Emit &emit, Operation operation, ErrorUtils::Action work, Run how = {})
    {
        const std::optional<KeepAwakeHook> awake =
            how.keepAwake ? std::optional<KeepAwakeHook>(how.keepAwake->bound()) : std::nullopt;
        if (awake) {
            auto on = awake->on();
            co_await std::move(on);
        }
        begin(emit, operation, how.begin);
        auto attempted = attempt(std::move(work));
        const FailurePtr failure = co_await std::move(attempted);
        // Off before the outcome is shown: the machine may sleep again once
        // the user sees the operation has ended.
        if (awake) {
            auto off = awake->off();
            co_await std::move(off);
        }
        if (how.ended)
            how.ended();
        finish(emit, operation, failure, how.succeeded, how.settled);
        co_return failure;
    }

private:
    const char *m_name;
    KeepAwakeHook m_keepAwake;
    bool m_started = false;
};
