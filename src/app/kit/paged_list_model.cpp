// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/paged_list_model.h"

#include "kit/gadget_list_model.h"
#include "kit/screen_state.h"

#include "core/utils/async.h"
#include "core/utils/error_utils.h"

#include <QPointer>

#include <utility>

PagedListModel::PagedListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

PagedListModel::PagedListModel(Fetcher fetcher, QObject *parent)
    : QAbstractListModel(parent)
    , m_fetcher(std::move(fetcher))
{
}

QString PagedListModel::errorText() const
{
    return screenErrorText(m_error.get());
}

void PagedListModel::setFetcher(Fetcher fetcher)
{
    m_fetcher = std::move(fetcher);
}

int PagedListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is one of its rows, and a row has no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant PagedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size())
        return {};
    // A view reads the named roles of the rows it builds: that is what pages on.
    if (role >= ItemRole)
        const_cast<PagedListModel *>(this)->rowRead(index.row());
    return GadgetRoles::read(m_itemType, m_items.at(index.row()), role);
}

QHash<int, QByteArray> PagedListModel::roleNames() const
{
    return GadgetRoles::names(m_itemType);
}

void PagedListModel::setThreshold(int rows)
{
    if (rows == m_threshold)
        return;
    // A negative value becomes 0. With 0 no loaded row counts as near the end, so reading rows
    // asks for no further page.
    m_threshold = std::max(0, rows);
    Q_EMIT thresholdChanged();
}

void PagedListModel::setStatus(Status s)
{
    if (s == m_status)
        return;
    m_status = s;
    Q_EMIT statusChanged();
}

void PagedListModel::start()
{
    if (m_status == Idle)
        fetch(1);
}

void PagedListModel::itemBuilt(int index)
{
    // Paging goes on from Ongoing alone. fetch() leaves that status at once, so further rows built
    // during a request start no second one, and an error waits for a retry.
    if (m_status != Ongoing)
        return;
    // With 20 rows and a threshold of 3, row 17 is the first to ask. A list no longer than the
    // threshold asks at any row.
    if (index >= int(m_items.size()) - m_threshold)
        fetch(m_nextKey);
}

void PagedListModel::rowRead(int row)
{
    if (m_status != Ongoing || row < int(m_items.size()) - m_threshold)
        return;
    // A pending row means a call is already queued. Later reads only raise the row that call will
    // hand on.
    const bool queued = m_pendingRow >= 0;
    m_pendingRow = std::max(m_pendingRow, row);
    if (queued)
        return;
    // Not now: the view is building the row, and the request changes the status.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before itemBuilt() runs, so that later reads can queue a new call. It is
            // already -1 when a refresh came in between, and then nothing is asked.
            const int pending = std::exchange(m_pendingRow, -1);
            if (pending >= 0)
                itemBuilt(pending);
        },
        Qt::QueuedConnection);
}

void PagedListModel::retryLastFailedRequest()
{
    // The key moves on only after a page with rows, so it is still the key of the request that
    // failed.
    if (m_status == FirstPageError || m_status == NextPageError)
        fetch(m_nextKey);
}

void PagedListModel::refresh()
{
    ++m_generation; // answers still on their way belong to the old list
    m_pendingRow = -1; // so do the rows read of it
    if (!m_items.isEmpty()) {
        beginResetModel();
        m_items.clear();
        endResetModel();
        Q_EMIT countChanged();
    }
    m_nextKey = 1;
    m_error.reset();
    // Set without a signal. Whatever status fetch() sets next differs from Idle, so statusChanged
    // is emitted even when a refresh interrupts the first page's loading.
    m_status = Idle;
    fetch(1);
}

void PagedListModel::fetch(int key)
{
    if (!m_fetcher) {
        m_error = std::make_shared<UnknownFailure>(QStringLiteral("Paged list has no page fetcher"));
        setStatus(m_items.isEmpty() ? FirstPageError : NextPageError);
        return;
    }
    setStatus(m_items.isEmpty() ? FirstPageLoading : NextPageLoading);
    // The coroutine is static and gets copies of all it needs, because the model may be deleted
    // while the page is on its way; the QPointer is then null and the answer is dropped.
    fireAndForget(runFetch(QPointer<PagedListModel>(this), m_fetcher, key, m_generation));
}

QCoro::Task<void> PagedListModel::runFetch(QPointer<PagedListModel> self, Fetcher fetcher, int key, quint64 generation)
{
    QVariantList rows;
    FailurePtr failure;
    co_await ErrorUtils::runWithErrorHandling(
        [&]() -> QCoro::Task<void> { rows = co_await fetcher(PageRequest{key}); },
        [&](const CustomException &f, const HttpClientError *) { failure = f.clone(); });
    if (self)
        self->finishFetch(key, generation, std::move(rows), std::move(failure));
}

void PagedListModel::finishFetch(int key, quint64 generation, QVariantList rows, FailurePtr failure)
{
    // The key alone can't tell the answers apart: a request for page 1 made before a refresh and
    // the one made by it share key 1, but not the generation.
    if (generation != m_generation || key != m_nextKey)
        return;
    const bool first = m_items.isEmpty();
    if (failure) {
        m_error = std::move(failure);
        setStatus(first ? FirstPageError : NextPageError);
        return;
    }
    m_error.reset();
    if (rows.isEmpty()) {
        setStatus(first ? Empty : Completed);
        return;
    }
    const int from = int(m_items.size());
    // With 20 rows loaded and 5 arriving, the new rows are 20 to 24. The range must be announced
    // before the list grows.
    beginInsertRows({}, from, from + int(rows.size()) - 1);
    m_items.append(rows);
    endInsertRows();
    ++m_nextKey;
    Q_EMIT countChanged();
    // Ongoing comes last, as it permits the next request: by then the rows and the next key are in
    // place.
    setStatus(Ongoing);
}
