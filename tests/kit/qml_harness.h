// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/kit_navigation.h"
#include "support/test_env.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

/// Loads a snippet of QML into an offscreen window (software renderer) with
/// the kit imported, and finds and clicks its items by object name.
class QmlHarness {
public:
    QmlHarness()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    /// `body` goes inside a Window with id `root`; returns that window.
    QQuickWindow *load(const QByteArray &body, const QByteArray &rootProperties = {})
    {
        const QByteArray qml = "import QtQuick\nimport QtQuick.Controls.Basic\nimport OrvApp\n"
                               "Window { id: root; width: 420; height: 820; visible: true\n"
            + rootProperties + "\n" + body + "\n}\n";
        QQmlComponent component(&m_engine);
        component.setData(qml, QUrl(QStringLiteral("file:///harness/Test.qml")));
        m_root.reset(component.create());
        if (!m_root) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        m_window = qobject_cast<QQuickWindow *>(m_root.get());
        if (m_window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window));
        }
        return m_window;
    }

    template <typename T = QQuickItem>
    T *find(const QString &objectName) const
    {
        if (!m_window)
            return nullptr;
        // Popups show their content in the window's overlay, a sibling of the
        // content item: search the whole visual tree from the top.
        QQuickItem *top = m_window->contentItem();
        while (top->parentItem())
            top = top->parentItem();
        return findIn<T>(top, objectName);
    }

    template <typename T>
    static T *findIn(QQuickItem *item, const QString &objectName)
    {
        if (item->objectName() == objectName) {
            if (auto *typed = qobject_cast<T *>(item))
                return typed;
        }
        for (QQuickItem *child : item->childItems()) {
            if (T *found = findIn<T>(child, objectName))
                return found;
        }
        return nullptr;
    }

    /// Clicks the middle of `item`.
    void click(QQuickItem *item)
    {
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }

    QQmlEngine &engine() { return m_engine; }
    QObject *root() const { return m_root.get(); }
    QQuickWindow *window() const { return m_window; }

private:
    QQmlEngine m_engine;
    std::unique_ptr<QObject> m_root;
    QQuickWindow *m_window = nullptr;
};

/// A router stand-in recording what the kit asks of it.
class FakeNavigator : public KitNavigator {
public:
    bool canPopValue = true;
    QString current = QStringLiteral("HomeRoute");
    QStringList calls;
    QVariantList popResults;

    bool canPop() const override { return canPopValue; }
    void pop(const QVariant &result) override
    {
        calls << QStringLiteral("pop");
        popResults << result;
    }
    QString currentPageName() const override { return current; }
    void pushNamed(const QString &routeName) override { calls << QStringLiteral("push ") + routeName; }
    void showMenu() override { calls << QStringLiteral("menu"); }
};
