// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

/// Assembly of remotes and their buttons from the rows of a joined read. Each
/// row may carry a remote part and a button part (a left join that found
/// nothing gives none). The accessors return a pointer to the part, or null.
namespace RowGrouping {

template <typename RemoteRow, typename ButtonRow>
struct RemoteGroup {
    RemoteRow remote;
    /// None when the group found no button.
    std::optional<std::vector<ButtonRow>> buttons;
};

/// A memory's remotes: rows grouped by the remote's local id in order of first
/// appearance; each group's remote is that of its first row, its buttons those
/// of all its rows without duplicates (equal in every column), in order of
/// first appearance, none when there are none. No group at all gives none.
template <typename RemoteRow, typename ButtonRow, typename Row, typename RemoteOf, typename ButtonOf, typename IdOf>
std::optional<std::vector<RemoteGroup<RemoteRow, ButtonRow>>>
groupMemoryRemotes(const std::vector<Row> &rows, RemoteOf remoteOf, ButtonOf buttonOf, IdOf idOf)
{
    std::vector<RemoteRow> remotes;
    std::vector<std::vector<ButtonRow>> buttons;
    std::unordered_map<qint64, std::size_t> groupOf;
    for (const Row &row : rows) {
        const RemoteRow *remote = remoteOf(row);
        if (!remote)
            continue;
        const auto [it, created] = groupOf.try_emplace(idOf(*remote), remotes.size());
        if (created) {
            remotes.push_back(*remote);
            buttons.emplace_back();
        }
        if (const ButtonRow *button = buttonOf(row)) {
            std::vector<ButtonRow> &list = buttons[it->second];
            if (std::find(list.begin(), list.end(), *button) == list.end())
                list.push_back(*button);
        }
    }
    if (remotes.empty())
        return std::nullopt;
    std::vector<RemoteGroup<RemoteRow, ButtonRow>> groups;
    groups.reserve(remotes.size());
    for (std::size_t i = 0; i < remotes.size(); ++i) {
        std::optional<std::vector<ButtonRow>> list;
        if (!buttons[i].empty())
            list = std::move(buttons[i]);
        groups.push_back({std::move(remotes[i]), std::move(list)});
    }
    return groups;
}

/// One remote read with its buttons: the remote of the first row and the
/// buttons of all rows in row order, duplicates kept; a remote without buttons
/// gets an empty list. No row gives none. Rows without a remote part are
/// not expected (the remote is the main table of the read) and are skipped.
template <typename RemoteRow, typename ButtonRow, typename Row, typename RemoteOf, typename ButtonOf>
std::optional<RemoteGroup<RemoteRow, ButtonRow>> assembleRemote(const std::vector<Row> &rows, RemoteOf remoteOf,
                                                                ButtonOf buttonOf)
{
    const RemoteRow *first = nullptr;
    std::vector<ButtonRow> buttons;
    for (const Row &row : rows) {
        const RemoteRow *remote = remoteOf(row);
        if (!remote)
            continue;
        if (!first)
            first = remote;
        if (const ButtonRow *button = buttonOf(row))
            buttons.push_back(*button);
    }
    if (!first)
        return std::nullopt;
    return RemoteGroup<RemoteRow, ButtonRow>{*first, std::move(buttons)};
}

} // namespace RowGrouping
