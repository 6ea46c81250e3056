// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/firmware/presentation/cubit/firmware_entries_model.h"

#include "features/firmware/utils/firmware_entry_value.h"
#include "features/firmware/utils/firmware_rules.h"

#include <algorithm>

// Gives QML one row per firmware entry, answering each role from the stored entry and, for
// `installed`, from the board's name as well. setEntries() compares the new list with the old one
// and either updates the rows in place or resets the model, while setBoardName() leaves the rows
// and refreshes one role. Lookups check the row first, so a row outside the list gets an empty
// answer.
int FirmwareEntriesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant FirmwareEntriesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const FileSystemEntry &entry = m_entries.at(std::size_t(index.row()));
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return entry.name();
    case PathRole:
        return entry.path();
    case IsDirectoryRole:
        return entry.type() == FileSystemEntryType::directory;
    case DownloadedRole:
        return FirmwareRules::isDownloaded(entry);
    case InstalledRole:
        return FirmwareRules::isInstalled(entry, m_boardName);
    case EntryRole:
        return QVariant::fromValue(FirmwareEntryValue(entry));
    default:
        return {};
    }
}

QHash<int, QByteArray> FirmwareEntriesModel::roleNames() const
{
    return {
        {PathRole, "path"},
        {NameRole, "name"},
        {IsDirectoryRole, "isDirectory"},
        {DownloadedRole, "downloaded"},
        {InstalledRole, "installed"},
        {EntryRole, "entry"},
    };
}

void FirmwareEntriesModel::setEntries(const std::vector<FileSystemEntry> &entries)
{
    if (std::equal(m_entries.begin(), m_entries.end(), entries.begin(), entries.end())) {
        // Same rows: only what they show may have changed (a file now downloaded).
        const auto sameIds = [](const FileSystemEntry &a, const FileSystemEntry &b) { return a.id() == b.id(); };
        // Taken before the assignment overwrites the old rows: entries can compare equal and still
        // differ in id, as when a file gains one by being downloaded.
        const bool same = std::equal(m_entries.begin(), m_entries.end(), entries.begin(), entries.end(), sameIds);
        m_entries = entries;
        // Two empty lists count as the same, so row -1 is never asked for here.
        if (!same)
            Q_EMIT dataChanged(index(0), index(rowCount() - 1));
        return;
    }
    // A row added, removed, moved or replaced ends here, with countChanged() sent even when the
    // number of rows is the same.
    beginResetModel();
    m_entries = entries;
    endResetModel();
    Q_EMIT countChanged();
}

void FirmwareEntriesModel::setBoardName(const std::optional<QString> &boardName)
{
    if (boardName == m_boardName)
        return;
    m_boardName = boardName;
    // An empty list has no first or last row to name.
    if (!m_entries.empty())
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {InstalledRole});
}

std::optional<FileSystemEntry> FirmwareEntriesModel::entryAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    return m_entries.at(std::size_t(row));
}
