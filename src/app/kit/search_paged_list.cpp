// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/search_paged_list.h"

SearchPagedList::SearchPagedList(PageFetcher fetcher, const QMetaObject *rowType, KitClock &clock, QObject *parent)
    : QObject(parent)
    , m_records(new PagedListModel(this))
    , m_debouncer(new Debouncer(this))
{
    m_debouncer->setClock(&clock);
    m_debouncer->setInterval(Debouncer::kSearchDelayMs);
    connect(m_debouncer, &Debouncer::triggered, this, &SearchPagedList::refresh);
    m_records->setItemType(rowType);
    // The request is made from the text of the moment the page is asked for.
    m_records->setFetcher([this, fetcher = std::move(fetcher)](PageRequest page) { return fetcher(page, searchTerm()); });
}

void SearchPagedList::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    m_debouncer->trigger();
}

void SearchPagedList::start()
{
    m_records->start();
}

void SearchPagedList::submitSearch()
{
    m_debouncer->cancel();
    refresh();
}

void SearchPagedList::refresh()
{
    m_records->refresh();
}

void SearchPagedList::detailClosed()
{
    m_debouncer->cancel(); // the reload asks with the text of now
    refresh();
}

void SearchPagedList::openDetail(int recordId)
{
    if (!m_detailRoute.isEmpty())
        Q_EMIT navigateForResult(m_detailRoute, {{QStringLiteral("id"), recordId}});
}
