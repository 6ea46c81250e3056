// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memory_configuration/presentation/cubit/memory_remotes_list_model.h"

#include "kit/text_translator.h"

#include <algorithm>

MemoryConfigurationRemotesListModel::MemoryConfigurationRemotesListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

// Given physical A, virtual V, physical B in that order, reversing yields B, V, A and sorting by
// type yields B, A, V. The sort has to be stable, or the last-given-first order within a type
// would be lost.
QList<Remote> MemoryConfigurationRemotesListModel::ordered(const QList<Remote> &remotes)
{
    QList<Remote> rows(remotes.crbegin(), remotes.crend());
    std::stable_sort(rows.begin(), rows.end(), [](const Remote &a, const Remote &b) {
        return RemoteTypes::toString(a.type()) < RemoteTypes::toString(b.type());
    });
    return rows;
}

void MemoryConfigurationRemotesListModel::setRemotes(const QList<Remote> &remotes)
{
    QList<Remote> next = ordered(remotes);
    // Negative when remotes went away, which leads to the rebuild below.
    const qsizetype added = next.size() - m_rows.size();
    // Same remotes, same order: only names may differ (an edited remote).
    const auto sameRemotes = [](const QList<Remote> &a, const QList<Remote> &b) {
        // Equality of remotes leaves the name out, and the type is compared separately because it
        // decides the row order.
        return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                          [](const Remote &x, const Remote &y) { return x == y && x.type() == y.type(); });
    };
    if (added == 0 && sameRemotes(next, m_rows)) {
        // The rows are replaced although they compare equal, since the new ones may carry new
        // names. Only the title is announced, so ticks and row positions in a view stay as they
        // are.
        m_rows = std::move(next);
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {TitleRole});
        return;
    }
    // From rows B, A to C, B, A, `added` is 1 and mid(1) is B, A, which equals the old rows, so
    // only row 0 is inserted. A new virtual remote below physical ones fails this test and resets
    // the model.
    if (added > 0 && sameRemotes(next.mid(added), m_rows)) {
        // Qt requires the begin call before the rows change and the end call after; the last row
        // is inclusive, hence the minus 1.
        beginInsertRows({}, 0, int(added) - 1);
        m_rows = std::move(next);
        endInsertRows();
    } else {
        beginResetModel();
        m_rows = std::move(next);
        endResetModel();
    }
    Q_EMIT countChanged();
}

std::optional<Remote> MemoryConfigurationRemotesListModel::remoteAt(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_rows.at(row);
}

void MemoryConfigurationRemotesListModel::setSelectionMode(bool on)
{
    if (on == m_selectionMode)
        return;
    m_selectionMode = on;
    // The ticks are cleared before selectionChanged goes out below, so listeners already read a
    // selectedCount of 0.
    if (!on)
        m_selected.clear();
    selectedRowsChanged();
    Q_EMIT selectionChanged();
}

void MemoryConfigurationRemotesListModel::toggle(int row)
{
    if (!m_selectionMode || row < 0 || row >= m_rows.size())
        return;
    const Remote &remote = m_rows.at(row);
    // Ticks are kept as remotes, not row numbers, so they survive inserted rows. Rows holding
    // equal remotes are ticked and unticked together.
    if (m_selected.contains(remote))
        m_selected.removeAll(remote);
    else
        m_selected.append(remote);
    selectedRowsChanged();
    Q_EMIT selectionChanged();
}

void MemoryConfigurationRemotesListModel::tap(int row)
{
    if (m_selectionMode)
        toggle(row);
    else if (m_openable && row >= 0 && row < m_rows.size())
        Q_EMIT opened(row);
}

void MemoryConfigurationRemotesListModel::selectedRowsChanged()
{
    // All rows are reported, because leaving selection mode can untick several at once. An empty
    // list has no valid first index to report.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {SelectedRole});
}

int MemoryConfigurationRemotesListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MemoryConfigurationRemotesListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Remote &remote = m_rows.at(index.row());
    switch (role) {
    case TitleRole:
        if (!m_titleIsCode)
            return remote.name();
        // A remote without a name yet: its code, said to be one.
        return TextTranslator::current().tr(
            QStringLiteral("features.memory_configuration.presentation.widgets.remote_card.text.code"),
            {{QStringLiteral("code"), remote.code()}});
    case CodeRole:
        return remote.code();
    case IsVirtualRole:
        return remote.type() == RemoteType::virtualRemote;
    case SelectedRole:
        return m_selected.contains(remote);
    default:
        return {};
    }
}

QHash<int, QByteArray> MemoryConfigurationRemotesListModel::roleNames() const
{
    // These are the names QML delegates bind to; renaming one breaks them without a compile error.
    return {{TitleRole, "title"}, {CodeRole, "code"}, {IsVirtualRole, "isVirtual"}, {SelectedRole, "selected"}};
}
