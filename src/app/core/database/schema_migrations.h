// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

struct sqlite3;

/// The upgrade of an older database file, one version at a time.
namespace SchemaMigrations {

/// The statements of the step from `version` to `version + 1`, for 2..15;
/// throws std::invalid_argument("Unknown migration from <version>") otherwise.
QStringList stepStatements(int version);

/// Runs the step from `version` and returns `version + 1`. The step's
/// statements and the new user_version are one transaction: a failed step
/// leaves the file as it was before it.
int step(sqlite3 *db, int version);

/// Runs the steps while the version is below `target`.
void upgrade(sqlite3 *db, int fromVersion, int target);

} // namespace SchemaMigrations
