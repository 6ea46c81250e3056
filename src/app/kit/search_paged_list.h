// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/debouncer.h"
#include "kit/kit_clock.h"
#include "kit/paged_list_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

/// A top-level list of stored records with a search field: pages keyed 1, 2,
/// 3 … asked for with the search text of that moment, without surrounding
/// white space; typing reloads from the first page 500 ms after the last
/// change, finishing the entry (or pulling the list down) reloads at once,
/// and so does the return from a detail page the list opened.
///
/// A list page's machine owns one, made with its page fetcher and row type
/// (the rows of `records` are values of that Q_GADGET), and shows it as its
/// `list`.
class SearchPagedList : public QObject {
    Q_OBJECT
    // It opens pages for the page machine that owns it.
    Q_CLASSINFO("PagePart", "true")
    QML_ELEMENT
    QML_UNCREATABLE("A list page's machine makes its list")
    Q_PROPERTY(PagedListModel *records READ records CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

public:
    /// One page for `page` and the trimmed search text.
    using PageFetcher = std::function<QCoro::Task<QVariantList>(PageRequest page, QString search)>;

    /// `clock` drives the search delay (tests: a ManualClock that outlives this).
    SearchPagedList(PageFetcher fetcher, const QMetaObject *rowType, KitClock &clock, QObject *parent);

    [[nodiscard]] PagedListModel *records() const { return m_records; }
    [[nodiscard]] const QString &searchText() const { return m_searchText; }
    /// Every change restarts the search delay.
    void setSearchText(const QString &text);
    /// The text the pages are asked with.
    [[nodiscard]] QString searchTerm() const { return m_searchText.trimmed(); }

    /// Loads the first page (once).
    Q_INVOKABLE void start();
    /// The search entry was finished: reload now.
    Q_INVOKABLE void submitSearch();
    /// Pull-down or retry: drop every page and load again from the first.
    Q_INVOKABLE void refresh();
    /// A detail page this list opened has gone, whatever it did: its record
    /// may have changed or gone, so the list loads again from the first page.
    Q_INVOKABLE void detailClosed();
    /// A row was tapped: the detail page of the record `recordId`.
    Q_INVOKABLE void openDetail(int recordId);
    /// The detail page opened from here has gone (the router's answer).
    Q_INVOKABLE void returned(const QVariant &) { detailClosed(); }
    /// The route of a record's detail page, given {id}.
    void setDetailRoute(const QString &route) { m_detailRoute = route; }

Q_SIGNALS:
    void searchTextChanged();
    /// Pushes `route` with `args`; returned() once that page is gone.
    void navigateForResult(const QString &route, const QVariantMap &args);

private:
    PagedListModel *m_records;
    Debouncer *m_debouncer;
    QString m_searchText;
    QString m_detailRoute;
};
