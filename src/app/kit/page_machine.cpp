// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/page_machine.h"

// The signal's second argument is a map in both cases: a route without args sends an empty one.
void StateMachineBase::navigateTo(const RouteRecord &route)
{
    Q_EMIT navigate(route.name, route.args ? route.args->toMap() : QVariantMap{});
}

void StateMachineBase::replaceWith(const RouteRecord &route)
{
    Q_EMIT replace(route.name, route.args ? route.args->toMap() : QVariantMap{});
}

void StateMachineBase::replaceAllWith(const QList<RouteRecord> &routes)
{
    QVariantList list;
    for (const RouteRecord &route : routes) {
        QVariantMap item{{QStringLiteral("name"), route.name}};
        // Here a route without args gets no "args" key at all, so a reader of the list must allow
        // for its absence.
        if (route.args)
            item.insert(QStringLiteral("args"), route.args->toMap());
        list << item;
    }
    Q_EMIT replaceAll(list);
}
