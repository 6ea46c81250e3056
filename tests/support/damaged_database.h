// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

/// A database file of the current schema, damaged as a disk damages one: a
/// page in the middle of its board entries holds bytes that are no page.
/// What it holds: user 1, board model 1, memory type 1; entries 1 to 60 of
/// about a quarter of a page each (each with its user and model relations),
/// of which only 2 and 59 were never uploaded (the damaged page lies between
/// them); memory 1 never uploaded (button 1, remote 1) and memory 2 uploaded
/// (button 2, remote 2).
namespace DamagedDatabase {

/// Writes it at `path` (its folder is made); false when it could not.
bool write(const QString &path);
/// The same file, whole.
bool writeWhole(const QString &path);
/// Damages the file written by writeWhole(), as a disk would while a
/// program has it open (its change counter moves, so the program reads the
/// damaged page again rather than its copy in memory): a page in the middle
/// of `table`.
bool damage(const QString &path, const QString &table = QStringLiteral("control_board_entry"));

/// A file of schema `version` (2..16) with the tables as the release of that
/// version wrote them, damaged in the middle of `damagedTable`. What it
/// holds: user 1, board model 1; entries 1 to 60 of about a quarter of a page
/// each (each with its user and model relations), of which only 2 and 59
/// were never uploaded; from version 3, gateways 1 to 60 of the same size,
/// of which only 2 and 59 were never uploaded.
bool writeAtVersion(const QString &path, int version, const QString &damagedTable);

/// Two technicians' work on one computer (signing out keeps the database):
/// marco@orvapp.test at local id 1 and demo@orvapp.test at local id 2 (the
/// backend's "u-marco" and "u-demo"), board model 1 ("12.2"), memory type 1.
/// demo's board entries 1 to `demoEntries` and memory 1 (its button and
/// remote 1) were never uploaded; marco's entries after them were never
/// uploaded when `marcoUnsent`, else uploaded, like his memory 2. With no
/// entries of marco's, marco never signed in there: demo is the one user,
/// at local id 1. The page of `damagedTable` is damaged: for "user", the
/// users' only page.
bool writeTwoTechnicians(const QString &path, int demoEntries, int marcoEntries, bool marcoUnsent,
                         const QString &damagedTable);

} // namespace DamagedDatabase
