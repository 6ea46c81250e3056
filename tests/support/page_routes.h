// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "support/state_recorder.h"

#include <QList>
#include <QObject>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

/// A page's controls that lead on: for each {control, route}, a fresh
/// `Machine` asked `control` names exactly `route`, without arguments,
/// through its navigate signal, and publishes no state.
template <typename Machine>
void expectEachControlNamesItsPage(const std::vector<std::pair<void (Machine::*)(), QString>> &cases)
{
    for (const auto &[control, route] : cases) {
        SCOPED_TRACE(route.toStdString());
        Machine machine;
        StateRecorder states(machine);
        QSignalSpy opened(&machine, &Machine::navigate);
        (machine.*control)();
        ASSERT_EQ(opened.count(), 1);
        EXPECT_EQ(opened.at(0).at(0).toString(), route);
        EXPECT_TRUE(opened.at(0).at(1).toMap().isEmpty());
        EXPECT_TRUE(states.states().isEmpty()) << "a control that leads on changes no state";
    }
}

/// Every next step a page machine decided, in order, one text each:
/// "navigate HomeRoute", "replace LoginRoute", "replaceAll SyncRoute HomeRoute"
/// (the routes bottom first), "back", "popUntil HomeRoute"; args() holds each
/// step's arguments (replaceAll: those of its last route; none: empty).
class RouteRecorder {
public:
    explicit RouteRecorder(PageMachine &machine)
    {
        QObject::connect(&machine, &PageMachine::navigate, &m_context,
                         [this](const QString &route, const QVariantMap &args) { add("navigate " + route, args); });
        QObject::connect(&machine, &PageMachine::replace, &m_context,
                         [this](const QString &route, const QVariantMap &args) { add("replace " + route, args); });
        QObject::connect(&machine, &PageMachine::replaceAll, &m_context, [this](const QVariantList &routes) {
            QString step = QStringLiteral("replaceAll");
            QVariantMap args;
            for (const QVariant &route : routes) {
                step += ' ' + route.toMap().value("name").toString();
                args = route.toMap().value("args").toMap();
            }
            add(step, args);
        });
        QObject::connect(&machine, &PageMachine::back, &m_context, [this] { add("back", {}); });
        QObject::connect(&machine, &PageMachine::popUntil, &m_context,
                         [this](const QString &name) { add("popUntil " + name, {}); });
    }

    [[nodiscard]] const QStringList &steps() const { return m_steps; }
    [[nodiscard]] const QList<QVariantMap> &args() const { return m_args; }

private:
    void add(const QString &step, const QVariantMap &args)
    {
        m_steps << step;
        m_args << args;
    }

    QObject m_context;
    QStringList m_steps;
    QList<QVariantMap> m_args;
};
