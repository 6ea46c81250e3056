// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/database_worker.h"

#include <QString>

#include <functional>
#include <vector>

struct sqlite3;

/// Saves what can be saved of a damaged database file that was set aside:
/// the rows never uploaded (their upload mark is set) would otherwise be
/// lost, since the next synchronisation brings back only what the backend
/// has. Rows are read past a damaged page from both ends of each table, and
/// carried with the rows they belong to or refer to, under their own ids,
/// so that references between them stay true and the synchronisation finds
/// the uploaded ones by their server ids.
namespace DamagedFileRescue {

/// Reads the file at `keptAt` (never writing to it) and inserts into
/// `target`, a new database of `schemaVersion`, in one transaction:
/// - every readable row whose upload mark is set;
/// - the rows that refer to a row carried for that reason (the buttons and
///   relation rows of a memory or an entry), in turn;
/// - the rows that any carried row refers to (its user, model, type);
/// - every readable row of an owners table (the users), so that each
///   carried row stays filed under the account that wrote it.
/// A carried row that refers to a user whose row could not be read is held
/// apart: that reference becomes the old id negated, which no account ever
/// gets (see DamagedFileReport::heldApart).
/// A file of an older version is read through its own tables and its rows
/// brought to `schemaVersion` by `upgrade` (as the file itself would have
/// been) before they are chosen. A file of a version `upgrade` does not know
/// gives nothing. Throws only what writing to `target` throws (a full disk),
/// after undoing its inserts.
DamagedFileReport carry(const QString &keptAt, sqlite3 *target, const std::vector<RescueTable> &tables,
                        int schemaVersion, const std::function<void(sqlite3 *, int fromVersion)> &upgrade);

} // namespace DamagedFileRescue
