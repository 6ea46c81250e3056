#include "app/router_kit_navigator.h"

#include "core/routing/app_router.h"
#include "core/routing/busy_screens.h"

#include <QUrl>

RouterKitNavigator::RouterKitNavigator(AppRouter *router)
    : m_router(router)
{
}

void RouterKitNavigator::install(AppRouter *router)
{
    KitNavigation &kit = KitNavigation::instance();
    kit.setNavigator(std::make_shared<RouterKitNavigator>(router));
    QObject::connect(router, &AppRouter::stackChanged, &kit, [] { KitNavigation::instance().notifyChanged(); });
    QObject::connect(router, &QObject::destroyed, &kit, [] { KitNavigation::instance().notifyChanged(); });
    kit.notifyChanged();
}

bool RouterKitNavigator::canPop() const
{
    return m_router && m_router->canPop();
}

bool RouterKitNavigator::backRefused() const
{
    return BusyScreens::instance().isBusy();
}

void RouterKitNavigator::pop(const QVariant &result)
{
    if (m_router)
        m_router->back(result);
}

QString RouterKitNavigator::currentPageName() const
{
    return m_router ? m_router->currentName() : QString();
}

void RouterKitNavigator::pushNamed(const QString &routeName)
{
    if (m_router)
        m_router->navigate(routeName);
}

void RouterKitNavigator::showMenu()
{
    if (m_router)
        m_router->pushSheet(QUrl(QStringLiteral("qrc:/qt/qml/OrvApp/CustomMenu.qml")));
}
