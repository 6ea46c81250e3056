// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "navigation/application_router.h"

#include "core/di/service_container.h"
#include "navigation/app_router.h"

// Holds the router through a QPointer, so one destroyed in the meantime reads as nullptr.
ApplicationRouter::ApplicationRouter(AppRouter *router)
    : m_router(router)
{
}

AppRouter *ApplicationRouter::router() const
{
    return m_router;
}

void ApplicationRouter::follow(AppRouter *router)
{
    m_router = router;
}

AppRouter *ApplicationRouter::current()
{
    ServiceContainer &container = ServiceContainer::instance();
    // Asking first turns a container without an ApplicationRouter into a plain nullptr, with no
    // call to get.
    return container.isRegistered<ApplicationRouter>() ? container.get<ApplicationRouter>().router() : nullptr;
}
