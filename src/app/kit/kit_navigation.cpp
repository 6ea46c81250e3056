// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/kit_navigation.h"

#include "core/di/service_container.h"
#include "kit/text_translator.h"
#include "core/utils/logging.h"

#include <QQmlEngine>

// Passes navigation from QML and the menu on to the KitNavigator held by the service container.
// The navigator is looked up anew on each use and not cached, so it may be registered after these
// objects exist. With none registered, the queries give false or an empty name, and the actions
// log a warning and do nothing. CustomMenuController fills its model from table() and resolves a
// choice against that same table.
KitNavigator *KitNavigation::navigator()
{
    ServiceContainer &container = ServiceContainer::instance();
    return container.isRegistered<KitNavigator>() ? &container.get<KitNavigator>() : nullptr;
}

bool KitNavigation::canPop() const
{
    KitNavigator *nav = navigator();
    return nav && nav->canPop();
}

bool KitNavigation::backRefused() const
{
    KitNavigator *nav = navigator();
    return nav && nav->backRefused();
}

QString KitNavigation::currentPageName() const
{
    KitNavigator *nav = navigator();
    return nav ? nav->currentPageName() : QString();
}

void KitNavigation::pop(const QVariant &result)
{
    if (KitNavigator *nav = navigator())
        nav->pop(result);
    else
        qCWarning(lcUi) << "pop with no navigator installed";
}

void KitNavigation::pushNamed(const QString &routeName)
{
    if (KitNavigator *nav = navigator())
        nav->pushNamed(routeName);
    else
        qCWarning(lcUi) << "push of" << routeName << "with no navigator installed";
}

void KitNavigation::showMenu()
{
    if (KitNavigator *nav = navigator())
        nav->showMenu();
    else
        qCWarning(lcUi) << "menu asked with no navigator installed";
}

// choose() takes an index into this list and translate() fills the model in the same order, so a
// row number and a table index mean the same entry. The route doubles as the model's key and has
// to stay unique, as chooseKey() stops at the first match.
const QList<CustomMenuController::Entry> &CustomMenuController::table()
{
    static const QList<Entry> entries{
        {QStringLiteral("core.presentation.widgets.custom_menu.text.home_page"), QStringLiteral("link"), {},
         QStringLiteral("HomeRoute"), true},
        {QStringLiteral("core.presentation.widgets.custom_menu.text.control_boards"), {},
         QStringLiteral("qrc:/qt/qml/OrvApp/assets/icons/board.svg"), QStringLiteral("ControlBoardsEntriesListRoute"), true},
        {QStringLiteral("core.presentation.widgets.custom_menu.text.memories"), QStringLiteral("memory"), {},
         QStringLiteral("MemoriesListRoute"), true},
        {QStringLiteral("core.presentation.widgets.custom_menu.text.settings"), QStringLiteral("settings"), {},
         QStringLiteral("SettingsRoute"), false},
    };
    return entries;
}

CustomMenuController::CustomMenuController(QObject *parent)
    : QObject(parent)
    , m_entries(new MenuModel(this))
{
    // Filled once by hand, as the signal reports only later changes.
    translate();
    connect(&KitText::instance(), &KitText::revisionChanged, this, &CustomMenuController::translate);
}

void CustomMenuController::translate()
{
    QList<MenuItem> items;
    for (const Entry &e : table())
        items.append(MenuItem{e.route, TextTranslator::current().tr(e.textKey), e.icon, e.picture});
    m_entries->setItems(std::move(items));
}

void CustomMenuController::chooseKey(const QString &route)
{
    // A route that is not in the table is ignored without a warning.
    for (qsizetype i = 0; i < table().size(); ++i) {
        if (table().at(i).route == route) {
            choose(int(i));
            return;
        }
    }
}

void CustomMenuController::choose(int index)
{
    if (index < 0 || index >= table().size())
        return;
    KitNavigator *nav = KitNavigation::navigator();
    if (!nav) {
        qCWarning(lcUi) << "menu entry chosen with no navigator installed";
        return;
    }
    const Entry &entry = table().at(index);
    // The page under the menu is already the entry's: the menu only closes,
    // so that the choice is seen to do something.
    if (nav->currentPageName() == entry.route) {
        nav->pop();
        return;
    }
    // Popping first puts the new page on top of the page that was under the menu. For the settings
    // entry the flag is false, so its page is pushed with the menu still on the stack.
    if (entry.closeMenuFirst)
        nav->pop();
    nav->pushNamed(entry.route);
}
