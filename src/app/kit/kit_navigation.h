// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/menu_model.h"
#include "kit/qml_singleton.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;

/// What the kit needs of the router. The application shell implements it
/// and registers it in the service container (a test registers its own
/// there); the kit never sees the router itself.
class KitNavigator {
public:
    virtual ~KitNavigator() = default;
    /// Whether the current page can go back (there is a page or sheet under it).
    [[nodiscard]] virtual bool canPop() const = 0;
    /// Whether the user's back is refused now (a screen runs an operation
    /// that must not be cut).
    [[nodiscard]] virtual bool backRefused() const { return false; }
    /// Removes the top page (or sheet), handing `result` to whoever pushed it.
    virtual void pop(const QVariant &result = {}) = 0;
    /// Route name of the current page, skipping sheets such as the menu.
    [[nodiscard]] virtual QString currentPageName() const = 0;
    /// Pushes a route that takes no arguments, by its name ("HomeRoute").
    virtual void pushNamed(const QString &routeName) = 0;
    /// Opens the navigation menu as a sheet on the page stack.
    virtual void showMenu() = 0;
};

/// QML face of the container's navigator. Bindings read `canPop`; the shell
/// calls notifyChanged() whenever its stack changes.
class KitNavigation : public QObject, public QmlSingleton<KitNavigation> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool canPop READ canPop NOTIFY changed)
    Q_PROPERTY(QString currentPageName READ currentPageName NOTIFY changed)

public:

    /// The KitNavigator registered in the service container; nullptr when
    /// none is.
    [[nodiscard]] static KitNavigator *navigator();
    void notifyChanged() { Q_EMIT changed(); }

    [[nodiscard]] bool canPop() const;
    [[nodiscard]] QString currentPageName() const;
    /// Whether the user's back is refused now (keys that go back do nothing).
    Q_INVOKABLE bool backRefused() const;
    Q_INVOKABLE void pop(const QVariant &result = {});
    void pushNamed(const QString &routeName);
    /// CustomMenu::show.
    Q_INVOKABLE void showMenu();

Q_SIGNALS:
    void changed();

private:
    // Private: QML must use create(), which hands out the one instance.
    friend class QmlSingleton<KitNavigation>;
    KitNavigation() = default;
};

/// The navigation menu's entries and what choosing one does.
class CustomMenuController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The menu, keyed by route; labels translated (they follow a language switch).
    Q_PROPERTY(MenuModel *entries READ entries CONSTANT)

public:
    struct Entry {
        QString textKey;
        QString icon;    ///< kit icon name, or empty when `picture` is set
        QString picture; ///< asset path of a picture
        QString route;
        bool closeMenuFirst;
    };
    static const QList<Entry> &table();

    explicit CustomMenuController(QObject *parent = nullptr);

    [[nodiscard]] MenuModel *entries() const { return m_entries; }
    /// Navigates to entry `index`: only closes the menu when its route is the
    /// page under the menu; else closes the menu first when the entry says
    /// so, then pushes the route.
    Q_INVOKABLE void choose(int index);
    /// Navigates to the entry of route `route` (the menu model's key).
    Q_INVOKABLE void chooseKey(const QString &route);

private:
    void translate();

    MenuModel *m_entries;
};
