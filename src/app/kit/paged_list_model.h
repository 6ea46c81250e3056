// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exceptions/custom_exception.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

/// One page to fetch: page keys run 1, 2, 3 …; the stored-record services
/// take the page index key − 1 as their offset.
struct PageRequest {
    int pageKey = 1;
    [[nodiscard]] int offset() const { return pageKey - 1; }
};

/// An endlessly scrolling list that loads page after page on demand. Rows
/// reach views as named roles (one per property of the row gadget, see
/// setItemType), so delegates declare `required property` values. The next
/// page is asked for when a row within `threshold` of the end of the loaded
/// rows is built, that is when a view first reads its roles (on the next turn
/// of the event loop: never while the view builds the row); an empty page
/// ends the list. Failures stop paging
/// until retry; refresh drops every page and starts again at key 1 (answers
/// of requests made before a refresh are ignored).
class PagedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the screen's C++ side with its page fetcher")
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(int count READ rowCountProperty NOTIFY countChanged)
    Q_PROPERTY(int threshold READ threshold WRITE setThreshold NOTIFY thresholdChanged)
    /// The last failure as the user reads it (screenErrorText), for the
    /// retry panel; set while the status is an error.
    Q_PROPERTY(QString errorText READ errorText NOTIFY statusChanged)

public:
    enum Status {
        Idle,             ///< nothing asked yet
        FirstPageLoading,
        FirstPageError,
        Empty,            ///< the first page was empty
        Ongoing,          ///< rows shown, more may come
        NextPageLoading,
        NextPageError,
        Completed,        ///< an empty page ended the list
    };
    Q_ENUM(Status)

    /// "item"; with an item type, the gadget's properties follow by name.
    enum Roles { ItemRole = Qt::UserRole + 1 };

    using Fetcher = std::function<QCoro::Task<QVariantList>(PageRequest)>;

    explicit PagedListModel(QObject *parent = nullptr);
    PagedListModel(Fetcher fetcher, QObject *parent = nullptr);

    void setFetcher(Fetcher fetcher);
    /// Rows are values of this Q_GADGET: besides "item", one role per
    /// property, named as it (see GadgetRoles). Set before the view reads it.
    void setItemType(const QMetaObject *gadget) { m_itemType = gadget; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] Status status() const { return m_status; }
    [[nodiscard]] int threshold() const { return m_threshold; }
    void setThreshold(int rows);
    /// The key the next request will use.
    [[nodiscard]] int nextPageKey() const { return m_nextKey; }
    /// The failure of the last failed request (kept until the next success).
    [[nodiscard]] FailurePtr error() const { return m_error; }
    [[nodiscard]] QString errorText() const;
    [[nodiscard]] QVariantList items() const { return m_items; }

    /// Loads the first page when nothing was asked yet.
    Q_INVOKABLE void start();
    /// Row `index` is built: asks for the next page when the row is within
    /// the threshold of the end. Views need not call it: reading a row's
    /// roles does (see rowRead).
    Q_INVOKABLE void itemBuilt(int index);
    /// Repeats the request that failed (first or next page).
    Q_INVOKABLE void retryLastFailedRequest();
    /// Drops every page and loads again from key 1.
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void statusChanged();
    void countChanged();
    void thresholdChanged();

private:
    /// A view read row `row`: when it is near the end, itemBuilt(row) runs on
    /// the next turn of the event loop (once for the rows read meanwhile).
    void rowRead(int row);
    void fetch(int key);
    static QCoro::Task<void> runFetch(QPointer<PagedListModel> self, Fetcher fetcher, int key, quint64 generation);
    void finishFetch(int key, quint64 generation, QVariantList rows, FailurePtr failure);
    void setStatus(Status s);
    int rowCountProperty() const { return int(m_items.size()); }

    Fetcher m_fetcher;
    QVariantList m_items;
    const QMetaObject *m_itemType = nullptr;
    Status m_status = Idle;
    FailurePtr m_error;
    int m_nextKey = 1;
    int m_threshold = 3;
    quint64 m_generation = 0;
    /// The highest near-the-end row read and not yet handed to itemBuilt; -1: none.
    int m_pendingRow = -1;
};
