// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: LicenseRef-proprietary

#pragma once

#include "kit/form_rules.h"
#include "kit/screen_state.h"
#include "kit/state_machine.h"
#include "navigation/route_args.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <utility>
#include <variant>

/// What every page's machine shares, whatever its state: the page's set-up
/// (its route arguments, told by setupChanged) and the next step the machine
/// decides. The router connects these signals when the page's machine is
/// attached (AppRouter::attach); the page decides nothing itself.
///
/// A page machine is a `Cubit<State, PageMachine>` or a
/// `Bloc<Events, State, PageMachine>`.
class PageMachine : public StateMachineBase {
    Q_OBJECT

public:
    using StateMachineBase::StateMachineBase;

Q_SIGNALS:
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

public Q_SLOTS:
    /// The page pushed by navigateForResult has gone with `value` (nothing
    /// when it went otherwise than by its own pop).
    virtual void returned(const QVariant &value) { Q_UNUSED(value) }

protected:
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
};

/// Calls `then()` each time `machine` publishes a state whose status is
/// success (the page's request went through): where the page goes next.
template <typename Machine, typename F>
void onSuccess(Machine *machine, F then)
{
    QObject::connect(machine, &StateMachineBase::stateChanged, machine, [machine, then = std::move(then)] {
        if (machine->state().status == ScreenStatus::Success)
            then();
    });
}

/// A page machine with a form: fieldError() is what a field's validator
/// shows, and submit() checks the whole form again before the machine acts
/// on it, both by the machine's rules.
class FormMachine : public PageMachine {
    Q_OBJECT

public:
    using PageMachine::PageMachine;

    /// The form's fields and their rules.
    [[nodiscard]] virtual const FormRules &formRules() const = 0;

    /// The error of `field` given all the form's `values` (empty: valid).
    Q_INVOKABLE QString fieldError(const QString &field, const QVariantMap &values) const
    {
        return formRules().errorOf(field, values);
    }
    /// Acts on the form's `values` when they are valid; otherwise nothing.
    Q_INVOKABLE void submit(const QVariantMap &values)
    {
        if (formRules().isValid(values))
            submitValid(values);
    }

protected:
    /// What the machine does with a valid form.
    virtual void submitValid(const QVariantMap &values) = 0;
};

/// The machine of a page whose form sends one request: a valid submit adds
/// the event `eventOf` makes of the form's values, and `handler` runs it; a
/// submit while one runs is dropped (one press, one request). The machine's
/// rules, event and handler are its own (its .cpp); it declares only its QML
/// face.
template <typename Event, typename State>
class FormBloc : public Bloc<std::variant<Event>, State, FormMachine> {
public:
    using EventOf = std::function<Event(const QVariantMap &values)>;
    using Handler = std::function<QCoro::Task<void>(const Event &event, Emitter<State> &emit)>;

    const FormRules &formRules() const override { return m_rules; }

protected:
    FormBloc(const FormRules &rules, EventOf eventOf, Handler handler, QObject *parent)
        : Bloc<std::variant<Event>, State, FormMachine>(State{}, parent)
        , m_rules(rules)
        , m_eventOf(std::move(eventOf))
    {
        this->template on<Event>(std::move(handler), EventPolicy::droppable);
    }

    void submitValid(const QVariantMap &values) override { this->add(m_eventOf(values)); }
    /// Once the request went through, the page puts `next()` in its own place.
    void replaceOnSuccess(std::function<RouteRecord()> next)
    {
        onSuccess(this, [this, next = std::move(next)] { this->replaceWith(next()); });
    }

private:
    const FormRules &m_rules;
    EventOf m_eventOf;
};
