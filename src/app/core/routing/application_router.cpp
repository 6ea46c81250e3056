/*
 * Holds the router without owning it: get() returns null before set() and again once the router is
 * destroyed.
 */
#include "core/routing/application_router.h"

#include "core/routing/app_router.h"

#include <QPointer>

namespace ApplicationRouter {

namespace {
QPointer<AppRouter> &current()
{
    static QPointer<AppRouter> router;
    return router;
}
} // namespace

AppRouter *get()
{
    return current();
}

void set(AppRouter *router)
{
    current() = router;
}

} // namespace ApplicationRouter
