// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

/// The tables of the database file as earlier releases wrote them, for files
/// of older versions made in tests: every default in parentheses, table
/// constraints verbatim, columns in the order the upgrades left them.
namespace HistoricalSchema {

/// The CREATE TABLE statements of a file written at `version` (2..15) by the
/// release of that version; at 16, the tables as the upgrades leave them.
QStringList tablesAt(int version);

} // namespace HistoricalSchema
