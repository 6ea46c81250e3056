/*
 * Turns route records into navigate and replace signals, with an empty map for a route without
 * args.
 */
#include "core/presentation/page_machine.h"

void PageMachine::navigateTo(const RouteRecord &route)
{
    Q_EMIT navigate(route.name, route.args ? route.args->toMap() : QVariantMap{});
}

void PageMachine::replaceWith(const RouteRecord &route)
{
    Q_EMIT replace(route.name, route.args ? route.args->toMap() : QVariantMap{});
}
