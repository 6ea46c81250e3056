#pragma once

#include "core/utils/async.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <variant>

/// Common, non-template part of the screen state machines: the change signal
/// QML listens to, closing, and the count of handlers still running.
///
/// Closing stops every later state from being published but never cancels a
/// running handler. An owner that goes away calls disposeWhenIdle(): the
/// object is closed at once and deleted only when its last handler has ended,
/// so no handler ever resumes into a destroyed object.
class StateMachineBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool closed READ isClosed NOTIFY closedChanged)

public:
    using QObject::QObject;

    [[nodiscard]] bool isClosed() const { return m_closed; }
    [[nodiscard]] int runningHandlers() const { return m_running; }

    Q_INVOKABLE void close();
    /// Closes now, deletes once no handler runs.
    Q_INVOKABLE void disposeWhenIdle();

Q_SIGNALS:
    void stateChanged();
    void closedChanged();
    /// Emitted each time the last running handler has finished.
    void idle();

protected:
    void handlerStarted() { ++m_running; }
    void handlerFinished();

    template <typename Event, typename State>
    friend class Bloc;

private:
    bool m_closed = false;
    bool m_disposeWhenIdle = false;
    int m_running = 0;
};

/// A state machine whose methods emit immutable states. A state equal to the
/// current one is not published again; emitting after close is an error
/// (use safeEmit where work may finish after the owner has gone).
template <typename State>
class Cubit : public StateMachineBase {
public:
    explicit Cubit(State initial, QObject *parent = nullptr)
        : StateMachineBase(parent)
        , m_state(std::move(initial))
    {
    }

    [[nodiscard]] const State &state() const { return m_state; }

    /// Publishes `next` unless it equals the current state.
    void emitState(State next)
    {
        if (isClosed())
            throw std::logic_error("Cannot emit new states after calling close");
        if (next == m_state)
            return;
        m_state = std::move(next);
        Q_EMIT stateChanged();
    }

private:
    State m_state;
};

/// Emits `state` only if `machine` is still open.
template <typename State>
void safeEmit(Cubit<State> &machine, State state)
{
    if (!machine.isClosed())
        machine.emitState(std::move(state));
}

/// Handed to a Bloc's event handler: emits into the state machine while it is
/// alive and open, and does nothing afterwards.
template <typename State>
class Emitter {
public:
    explicit Emitter(Cubit<State> *machine)
        : m_guard(machine)
        , m_machine(machine)
    {
    }

    void operator()(State state) const
    {
        if (!isDone())
            m_machine->emitState(std::move(state));
    }

    /// The state machine was closed or destroyed: later emits are dropped.
    [[nodiscard]] bool isDone() const { return !m_guard || m_guard->isClosed(); }
    /// The state machine still exists (it may be closed).
    [[nodiscard]] bool isAlive() const { return !m_guard.isNull(); }
    /// The current state; only valid while isAlive().
    [[nodiscard]] const State &state() const
    {
        if (!m_guard)
            throw std::logic_error("State machine no longer exists");
        return m_machine->state();
    }

private:
    QPointer<StateMachineBase> m_guard;
    Cubit<State> *m_machine;
};

/// An event-driven state machine. `Event` is a std::variant of event types;
/// each has one handler, registered with on<E>(). Every added event starts its
/// handler at once: handlers of different and of repeated events run
/// concurrently, so a handler that waits does not hold back later events.
///
/// Handlers must reach the state machine only through their Emitter after a
/// co_await (check emit.isAlive() before touching members).
template <typename Event, typename State>
class Bloc : public Cubit<State> {
public:
    using Handler = std::function<QCoro::Task<void>(const Event &, Emitter<State> &)>;

    explicit Bloc(State initial, QObject *parent = nullptr)
        : Cubit<State>(std::move(initial), parent)
    {
    }

    /// Dispatches `event` to its handler. Events added after close are dropped.
    void add(Event event)
    {
        if (this->isClosed())
            return;
        const auto it = m_handlers.find(event.index());
        if (it == m_handlers.end())
            throw std::logic_error("No handler registered for this event");
        this->handlerStarted();
        fireAndForget(runHandler(QPointer<StateMachineBase>(this), it->second, std::move(event),
                                 Emitter<State>(this)));
    }

protected:
    /// Registers the handler of event type E: `handler(const E&, Emitter<State>&)`.
    template <typename E, typename F>
    void on(F handler)
    {
        constexpr std::size_t index = variantIndex<E>();
        if (m_handlers.count(index))
            throw std::logic_error("Handler registered twice for one event type");
        m_handlers[index] = [h = std::move(handler)](const Event &e, Emitter<State> &emit) -> QCoro::Task<void> {
            return h(std::get<E>(e), emit);
        };
    }

private:
    template <typename E, std::size_t I = 0>
    static constexpr std::size_t variantIndex()
    {
        static_assert(I < std::variant_size_v<Event>, "Event type is not an alternative of the event variant");
        if constexpr (std::is_same_v<std::variant_alternative_t<I, Event>, E>)
            return I;
        else
            return variantIndex<E, I + 1>();
    }

    // The handler, the event and the emitter live in this frame until the
    // handler ends, whatever happens to the state machine meanwhile.
    static QCoro::Task<void> runHandler(QPointer<StateMachineBase> guard, Handler handler, Event event,
                                        Emitter<State> emit)
    {
        struct Finish {
            QPointer<StateMachineBase> guard;
            ~Finish()
            {
                if (guard)
                    guard->handlerFinished();
            }
        } finish{guard};
        co_await handler(event, emit);
    }

    std::unordered_map<std::size_t, Handler> m_handlers;
};
