// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/form_rules.h"
#include "kit/screen_state.h"
#include "kit/state_machine.h"
#include "navigation/route_args.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <utility>
#include <variant>

/// A page's machine: every machine may be one, as StateMachineBase carries
/// the page's face (its set-up and the next step it decides).
using PageMachine = StateMachineBase;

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

/// The form of a page's machine: fieldError() is what a field's validator
/// shows, and submit() checks the whole form again before the machine acts
/// on it, both by the machine's rules. The machine owns it and shows it as
/// its `form`; a form that sends one request adds its event in
/// `submitValid`, the handler registered `droppable`: one press, one request.
class PageForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A page's machine makes its form")

public:
    /// `rules` outlive the form; `submitValid` gets the values of a valid form.
    PageForm(const FormRules &rules, std::function<void(const QVariantMap &values)> submitValid, QObject *parent)
        : QObject(parent)
        , m_rules(rules)
        , m_submitValid(std::move(submitValid))
    {
    }

    /// The form's fields and their rules.
    [[nodiscard]] const FormRules &rules() const { return m_rules; }

    /// The error of `field` given all the form's `values` (empty: valid).
    Q_INVOKABLE QString fieldError(const QString &field, const QVariantMap &values) const
    {
        return m_rules.errorOf(field, values);
    }
    /// Acts on the form's `values` when they are valid; otherwise nothing.
    Q_INVOKABLE void submit(const QVariantMap &values)
    {
        if (m_rules.isValid(values))
            m_submitValid(values);
    }

private:
    const FormRules &m_rules;
    std::function<void(const QVariantMap &)> m_submitValid;
};

/// The form of `machine` that sends one request: a valid submit adds the
/// event `eventOf` makes of the form's values, and `handler` runs it; a
/// submit while one runs is dropped (one press, one request).
template <typename Event, typename Machine, typename EventOf, typename Handler>
PageForm *formSending(Machine *machine, const FormRules &rules, EventOf eventOf, Handler handler)
{
    machine->template on<Event>(std::move(handler), EventPolicy::droppable);
    return new PageForm(
        rules, [machine, eventOf = std::move(eventOf)](const QVariantMap &values) { machine->add(eventOf(values)); },
        machine);
}
