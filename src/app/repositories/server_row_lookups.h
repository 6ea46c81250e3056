// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <optional>

/// The pull mark of a table that mirrors a backend collection; `DaoOf` names
/// the database's data access object of its rows. Defined in
/// repositories/server_rows.h and instantiated in the repository's own file.
template <auto DaoOf>
class ServerSyncMark {
public:
    /// The backend's time of the newest record of the last completed pull
    /// (the next pull's "ts"), or none when nothing was pulled yet.
    QCoro::Task<std::optional<QDateTime>> getLastSyncDate(Tx *tx = nullptr);
    /// Moves the pull mark to `newest` (the newest backend updatedAt a pull
    /// received); none leaves the mark as it is.
    QCoro::Task<void> updateServerSyncDate(std::optional<QDateTime> newest, Tx *tx = nullptr);
};

/// The lookups by server document id (and the pull mark) of an offline
/// repository whose rows mirror a backend collection. `DaoOf` and `TableOf` name the database's data
/// access object and table of the rows. The members are defined in
/// repositories/server_rows.h and instantiated in the repository's own file
/// (where the data access objects are known).
template <auto DaoOf, auto TableOf>
class ServerRowLookups : public ServerSyncMark<DaoOf> {
public:
    QCoro::Task<bool> existsFromServer(QString documentId, Tx *tx = nullptr);
    /// The local id of the row pulled as `documentId` while it waits for
    /// upload (a local change not yet sent), or none.
    QCoro::Task<std::optional<qint64>> findWaitingForUpload(QString documentId, Tx *tx = nullptr);
};
