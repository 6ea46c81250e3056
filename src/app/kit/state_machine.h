// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/screen_state.h"
#include "core/utils/async.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <variant>

struct RouteRecord;

/// Common, non-template part of every state machine: the change signal QML
/// listens to, closing, the count of handlers still running, and the face a
/// page's machine shows its page (route arguments told by setupChanged, the
/// next step it decides), and the router's word on the machine's page (shown,
/// hidden). Every machine may be a page's machine: the router connects these
/// signals once when the page's machine is attached (AppRouter::attach); the
/// page decides nothing itself.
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

public Q_SLOTS:
    // Called by the router for the machine of a page (AppRouter::attach).
    /// The page became the top of the stack: pushed, or uncovered by a pop.
    virtual void activated() {}
    /// The page was covered by another page or sheet, or left the stack.
    virtual void deactivated() {}
    /// The page pushed by navigateForResult has gone with `value` (nothing
    /// when it went otherwise than by its own pop).
    virtual void returned(const QVariant &value) { Q_UNUSED(value) }

Q_SIGNALS:
    void stateChanged();
    void closedChanged();
    /// Emitted each time the last running handler has finished.
    void idle();
    /// A screen state with status failure and a failure object not shown
    /// before was published (right after its stateChanged): the page shows
    /// it once, as a toast or a retry panel.
    void failed();

    /// A property the page sets from its route arguments changed.
    void setupChanged();
    /// The page pushes `route` with `args`.
    void navigate(const QString &route, const QVariantMap &args);
    /// The page pushes `route` with `args`; the value that page is popped
    /// with comes back to returned().
    void navigateForResult(const QString &route, const QVariantMap &args);
    /// The page puts `route` with `args` in its own place.
    void replace(const QString &route, const QVariantMap &args);
    /// The page leaves (pops itself).
    void back();
    /// The page pops until the route `name` is on top.
    void popUntil(const QString &name);
    /// The page clears the stack and shows `routes`, bottom first: each a
    /// map of the route's `name` and, where it has any, its `args`.
    void replaceAll(const QVariantList &routes);

protected:
    void handlerStarted() { ++m_running; }
    void handlerFinished();

    /// A property the page sets from a route argument: `slot` takes `value`
    /// and setupChanged is told; false (nothing changes) when it holds that
    /// value already.
    template <typename Slot, typename Value>
    bool setArgument(Slot &slot, const Value &value)
    {
        if (slot == value)
            return false;
        slot = value;
        Q_EMIT setupChanged();
        return true;
    }
    /// navigate() / replace() with a record of the route table.
    void navigateTo(const RouteRecord &route);
    void replaceWith(const RouteRecord &route);
    /// replaceAll() with records of the route table, bottom first.
    void replaceAllWith(const QList<RouteRecord> &routes);

    template <typename State, typename Kind, typename Event>
    friend class Cubit;

private:
    bool m_closed = false;
    bool m_disposeWhenIdle = false;
    int m_running = 0;
};

/// The event variant of a Cubit that takes no events.
using NoEvents = std::variant<std::monostate>;

/// What a Cubit does with an event that arrives while an earlier event of
/// the same type is still being handled. Chosen per event type, where its
/// handler is registered.
enum class EventPolicy {
    /// Both run side by side (reads that may overlap, independent requests).
    concurrent,
    /// The new one is dropped: one press, one request (submits, board writes).
    droppable,
    /// The new one starts and the earlier one goes quiet: its later emits
    /// are dropped (searches, reloads: the newest question wins).
    restartable,
};

template <typename State>
class Emitter;

/// A state machine whose methods emit immutable states. A state equal to the
/// current one is not published again; emitting after close is an error
/// (use safeEmit where work may finish after the owner has gone).
///
/// With an `Event` variant it is event-driven (a Bloc, the alias below):
/// each event type has one handler, registered with on<E>(), and every added
/// event starts its handler at once, so a handler that waits does not hold
/// back later events. Handlers reach the machine only through their Emitter
/// after a co_await (check emit.isAlive() before touching members).
///
/// `Kind` is the non-template QObject part it builds on: StateMachineBase, or
/// a kind that carries what a whole group of machines shares (a page of the
/// memory workflow), so that a machine declares only its own. It is one
/// template for both forms, so that a machine sits at most three classes
/// above StateMachineBase.
template <typename State, typename Kind = StateMachineBase, typename Event = NoEvents>
class Cubit : public Kind {
    static_assert(std::is_base_of_v<StateMachineBase, Kind>, "A state machine builds on StateMachineBase");
    static constexpr bool takesEvents = !std::is_same_v<Event, NoEvents>;

public:
    using Handler = std::function<QCoro::Task<void>(const Event &, Emitter<State> &)>;

    explicit Cubit(State initial, QObject *parent = nullptr)
        : Kind(parent)
        , m_state(std::move(initial))
    {
    }

    [[nodiscard]] const State &state() const { return m_state; }

    /// Publishes `next` unless it equals the current state.
    void emitState(State next)
    {
        if (this->isClosed())
            throw std::logic_error("Cannot emit new states after calling close");
        if (next == m_state)
            return;
        bool newFailure = false;
        if constexpr (std::is_base_of_v<ScreenState, State>)
            newFailure = next.status == ScreenStatus::Failure && next.exception && next.exception != m_state.exception;
        m_state = std::move(next);
        Q_EMIT this->stateChanged();
        if (newFailure)
            Q_EMIT this->failed();
    }

    /// Dispatches `event` to its handler, as the policy of its type says.
    /// Events added after close, and events of a type without handler, are
    /// dropped (an invokable that adds one must never throw into QML).
    void add(Event event)
        requires takesEvents
    {
        if (this->isClosed())
            return;
        const auto it = m_handlers.find(event.index());
        if (it == m_handlers.end()) {
            qWarning("Bloc: no handler registered for event %zu", event.index());
            return;
        }
        Registration &r = it->second;
        if (r.policy == EventPolicy::droppable && *r.running > 0)
            return;
        std::shared_ptr<const quint64> generation;
        quint64 mine = 0;
        if (r.policy == EventPolicy::restartable) {
            mine = ++*r.generation;
            generation = r.generation;
        }
        this->handlerStarted();
        ++*r.running;
        fireAndForget(runHandler(QPointer<StateMachineBase>(this), r.handler, r.running, std::move(event),
                                 Emitter<State>(this, std::move(generation), mine)));
    }

    /// A handler of this event type is running.
    template <typename E>
    [[nodiscard]] bool isHandling() const
    {
        const auto it = m_handlers.find(variantIndex<E>());
        return it != m_handlers.end() && *it->second.running > 0;
    }

    /// Registers the handler of event type E: `handler(const E&, Emitter<State>&)`,
    /// once, while the machine is set up (its constructor, or a helper that
    /// sets up a kind of event for it, such as a form's).
    template <typename E, typename F>
    void on(F handler, EventPolicy policy = EventPolicy::concurrent)
    {
        constexpr std::size_t index = variantIndex<E>();
        if (m_handlers.count(index))
            throw std::logic_error("Handler registered twice for one event type");
        Registration r;
        r.policy = policy;
        r.handler = [h = std::move(handler)](const Event &e, Emitter<State> &emit) -> QCoro::Task<void> {
            return h(std::get<E>(e), emit);
        };
        m_handlers.emplace(index, std::move(r));
    }

protected:
    /// Calls `report(before, now)` after each published state, `before` being
    /// the state last reported: a listener may publish a newer state before a
    /// report returns, and that state's changes are then reported against
    /// this one, each once. Used to turn state changes into signals.
    void reportChanges(std::function<void(const State &before, const State &now)> report)
    {
        m_reported = m_state;
        QObject::connect(this, &StateMachineBase::stateChanged, this, [this, report = std::move(report)] {
            const State now = m_state;
            const State before = *std::exchange(m_reported, now);
            report(before, now);
        });
    }
    /// Counts `state` as reported (values set up before any work are no change).
    void markReported(const State &state) { m_reported = state; }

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

    struct Registration {
        Handler handler;
        EventPolicy policy = EventPolicy::concurrent;
        // Shared with the running handlers, which may outlive the machine.
        std::shared_ptr<int> running = std::make_shared<int>(0);
        std::shared_ptr<quint64> generation = std::make_shared<quint64>(0);
    };

    // The handler, the event and the emitter live in this frame until the
    // handler ends, whatever happens to the state machine meanwhile.
    static QCoro::Task<void> runHandler(QPointer<StateMachineBase> guard, Handler handler,
                                        std::shared_ptr<int> running, Event event, Emitter<State> emit)
    {
        struct Finish {
            QPointer<StateMachineBase> guard;
            std::shared_ptr<int> running;
            ~Finish()
            {
                --*running;
                if (guard)
                    guard->handlerFinished();
            }
        } finish{guard, running};
        co_await handler(event, emit);
    }

    State m_state;
    std::optional<State> m_reported; // what reportChanges() last reported on
    std::unordered_map<std::size_t, Registration> m_handlers;
};

/// An event-driven state machine: a Cubit whose work arrives as the events
/// of the std::variant `Event`, each type with its handler and policy.
template <typename Event, typename State, typename Kind = StateMachineBase>
using Bloc = Cubit<State, Kind, Event>;

/// Emits `state` only if `machine` is still open.
template <typename State, typename Kind, typename Event>
void safeEmit(Cubit<State, Kind, Event> &machine, std::type_identity_t<State> state)
{
    if (!machine.isClosed())
        machine.emitState(std::move(state));
}

/// Handed to an event's handler: emits into the state machine while it is
/// alive and open, and does nothing afterwards.
template <typename State>
class Emitter {
public:
    /// `generation`/`mine`: set for a restartable event; the emitter goes
    /// quiet once a newer event of the same type has started.
    template <typename Kind, typename Event>
    explicit Emitter(Cubit<State, Kind, Event> *machine, std::shared_ptr<const quint64> generation = {},
                     quint64 mine = 0)
        : m_guard(machine)
        , m_emit([](StateMachineBase *m, State state) {
            static_cast<Cubit<State, Kind, Event> *>(m)->emitState(std::move(state));
        })
        , m_state([](const StateMachineBase *m) -> const State & {
            return static_cast<const Cubit<State, Kind, Event> *>(m)->state();
        })
        , m_generation(std::move(generation))
        , m_mine(mine)
    {
    }

    void operator()(State state) const
    {
        if (!isDone())
            m_emit(m_guard.data(), std::move(state));
    }

    /// The state machine was closed or destroyed, or a newer event of a
    /// restartable type took over: later emits are dropped.
    [[nodiscard]] bool isDone() const
    {
        return !m_guard || m_guard->isClosed() || (m_generation && *m_generation != m_mine);
    }
    /// The state machine still exists (it may be closed).
    [[nodiscard]] bool isAlive() const { return !m_guard.isNull(); }
    /// The current state; only valid while isAlive().
    [[nodiscard]] const State &state() const
    {
        if (!m_guard)
            throw std::logic_error("State machine no longer exists");
        return m_state(m_guard.data());
    }

private:
    QPointer<StateMachineBase> m_guard;
    // The machine's Cubit, whatever its kind: reached through m_guard.
    void (*m_emit)(StateMachineBase *, State);
    const State &(*m_state)(const StateMachineBase *);
    std::shared_ptr<const quint64> m_generation;
    quint64 m_mine = 0;
};
