// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/router_kit_navigator.h"

#include "core/di/service_container.h"
#include "navigation/app_router.h"
#include "navigation/application_router.h"
#include "navigation/busy_screens.h"

#include <QUrl>

// Answers the kit's navigation calls by asking ApplicationRouter::current() anew each time, so no
// router is stored here. Without a current router canPop() is false, the page name is empty, and
// pop, push and menu calls do nothing; backRefused() depends on BusyScreens alone. Registration
// makes ApplicationRouter follow the new router before the kit is told to read the answers again.
void RouterKitNavigator::registerFor(AppRouter *router)
{
    ServiceContainer &container = ServiceContainer::instance();
    container.registerLazyDefault<ApplicationRouter>([] { return std::make_unique<ApplicationRouter>(); });
    container.get<ApplicationRouter>().follow(router);
    container.registerLazyDefault<KitNavigator>([] { return std::make_unique<RouterKitNavigator>(); });
    KitNavigation &kit = KitNavigation::instance();
    QObject::connect(router, &AppRouter::stackChanged, &kit, [] { KitNavigation::instance().notifyChanged(); });
    // QObject emits destroyed when the AppRouter part is already gone, so the handler uses no
    // router.
    QObject::connect(router, &QObject::destroyed, &kit, [] { KitNavigation::instance().notifyChanged(); });
    // Following another router changes the answers without a stackChanged signal, hence this first
    // notice.
    kit.notifyChanged();
}

bool RouterKitNavigator::canPop() const
{
    AppRouter *r = ApplicationRouter::current();
    return r && r->canPop();
}

bool RouterKitNavigator::backRefused() const
{
    return BusyScreens::instance().isBusy();
}

void RouterKitNavigator::pop(const QVariant &result)
{
    if (AppRouter *r = ApplicationRouter::current())
        r->back(result);
}

QString RouterKitNavigator::currentPageName() const
{
    AppRouter *r = ApplicationRouter::current();
    return r ? r->currentName() : QString();
}

void RouterKitNavigator::pushNamed(const QString &routeName)
{
    if (AppRouter *r = ApplicationRouter::current())
        r->navigate(routeName);
}

void RouterKitNavigator::showMenu()
{
    if (AppRouter *r = ApplicationRouter::current())
        r->pushSheet(QUrl(QStringLiteral("qrc:/qt/qml/OrvApp/CustomMenu.qml")));
}
