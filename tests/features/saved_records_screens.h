// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/paged_list_model.h"
#include "features/screen_test.h"
#include "services/sync_service/sync_service.h"

#include <QQuickItem>
#include <QTest>

/// The saved-record screens through the real application in the sandbox
/// world: signed in on the home screen, with the helpers those screens share.
class SavedRecordScreens : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        signInToHome();
    }

    /// From the current page through the menu's entry `tile` ("tile1": the
    /// saved configurations, "tile2": the memories).
    void openFromMenu(const QString &tile)
    {
        ASSERT_TRUE(app->click("menuButton"));
        ASSERT_TRUE(app->waitForItem("menuList"));
        ASSERT_TRUE(app->click(tile));
    }

    /// The paged model of the list page `pageName`.
    PagedListModel *records(const QString &pageName) const
    {
        QQuickItem *list = app->find(pageName + ".list");
        return list ? list->property("pagedModel").value<PagedListModel *>() : nullptr;
    }
    bool listSettled(const QString &pageName) const
    {
        return app->waitUntil([&] {
            PagedListModel *m = records(pageName);
            return m && m->status() != PagedListModel::Idle && m->status() != PagedListModel::FirstPageLoading
                && m->status() != PagedListModel::NextPageLoading;
        });
    }
    /// Scrolls the list to its end until no page is left; the names of every row.
    QStringList scrollToEnd(const QString &pageName)
    {
        QQuickItem *view = app->find(pageName + ".list")->findChild<QQuickItem *>(QStringLiteral("pagedList"));
        for (int i = 0; i < 20 && listSettled(pageName) && records(pageName)->status() == PagedListModel::Ongoing; ++i) {
            QMetaObject::invokeMethod(view, "positionViewAtEnd");
            QCoreApplication::processEvents();
        }
        QStringList names;
        for (const QVariant &row : records(pageName)->items())
            names << rowName(row);
        return names;
    }
    /// Waits until the list of `pageName` holds the rows named `names` (all of them loaded).
    bool waitForRows(const QString &pageName, const QStringList &names)
    {
        return app->waitUntil([&] {
            PagedListModel *m = records(pageName);
            if (!m || (m->status() != PagedListModel::Completed && m->status() != PagedListModel::Empty))
                return false;
            QStringList shown;
            for (const QVariant &row : m->items())
                shown << rowName(row);
            return shown == names;
        });
    }
    static QString rowName(const QVariant &row)
    {
        const QMetaType type = row.metaType();
        const QMetaObject *meta = type.metaObject();
        const int index = meta ? meta->indexOfProperty("name") : -1;
        return index < 0 ? QString() : meta->property(index).readOnGadget(row.constData()).toString();
    }
    /// Types into the list's search field and finishes the entry.
    void search(const QString &pageName, const QString &text)
    {
        ASSERT_TRUE(app->type(pageName + ".search", text));
        QTest::keyClick(app->window(), Qt::Key_Return);
        ASSERT_TRUE(listSettled(pageName));
    }
    /// "METHOD path" of every request the backend received.
    QStringList requestLines() const
    {
        QStringList out;
        for (const RecordedRequest &r : world.backend.requests())
            out << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
        return out;
    }
    /// The text of the field `objectName`, empty while the page has not made
    /// it (the form comes once the record is loaded).
    QString fieldText(const QString &objectName) const
    {
        QQuickItem *field = app->find(objectName);
        return field ? field->property("text").toString() : QString();
    }
    void synchronise() { TestEnv::run(service<SyncService>().syncAll()); }
    bool showsText(const QString &text) const { return app->visibleTexts().contains(text); }
};
