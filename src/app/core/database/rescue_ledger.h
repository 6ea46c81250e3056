// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/database_worker.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

/// One damaged file set aside, from the moment before it is renamed until
/// its rows are safe in the new database, the user was told, and its rows
/// whose technician could not be read have waited for the next sign-in.
struct RescueRecord {
    enum class State {
        Pending, ///< its rows are still to be carried
        Carried, ///< its rows are in the new database (the carry committed)
    };
    /// The file's name, in the database's folder.
    QString file;
    State state = State::Pending;
    /// What the carry gave (Carried).
    DamagedFileReport report;
    /// The user was shown the report.
    bool noticeShown = false;
    /// The old local id of the one technician whose rows were held apart
    /// for the account that signs in next, when that is the one the stored
    /// session names; none once that sign-in came (or when there is no such
    /// single technician).
    std::optional<qint64> heldForNextSignIn;
    /// The local ids of the users carried with their rows: accounts that
    /// are known, so none of them is the technician held apart.
    QList<qint64> carriedUsers;

    /// Nothing more is to be done for it.
    [[nodiscard]] bool settled() const
    {
        return state == State::Carried && noticeShown && !heldForNextSignIn;
    }
};

/// The state of the rescues of damaged files, kept beside the database in
/// "<database>.rescue" so that a rescue survives any stop of the program:
/// written (atomically, and flushed to the disk with its folder) before the
/// damaged file is renamed, again once its rows are carried, and removed
/// once every rescue in it is settled.
namespace RescueLedger {

/// The ledger's path for the database at `databasePath`.
QString pathFor(const QString &databasePath);
/// The records of the ledger; records of files that no longer exist (a
/// rename that never happened) are left out. An unreadable ledger gives none.
std::vector<RescueRecord> load(const QString &databasePath);
/// Replaces the ledger with `records` (removes it when none is left
/// unsettled). Throws a storage failure when it cannot be written.
void save(const QString &databasePath, const std::vector<RescueRecord> &records);
/// Flushes the folder of `path` to the disk, so that a rename or a removal
/// in it survives a power cut.
void syncFolderOf(const QString &path);

} // namespace RescueLedger
