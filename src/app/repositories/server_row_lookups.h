#pragma once

#include "core/database/app_database.h"

#include <QCoro/QCoroTask>

#include <optional>

/// The lookups by server document id of an offline repository whose rows
/// mirror a backend collection. `DaoOf` and `TableOf` name the database's data
/// access object and table of the rows. The members are defined in
/// repositories/server_rows.h and instantiated in the repository's own file
/// (where the data access objects are known).
template <auto DaoOf, auto TableOf>
class ServerRowLookups {
public:
    QCoro::Task<bool> existsFromServer(QString documentId, Tx *tx = nullptr);
    /// The local id of the row pulled as `documentId` while it waits for
    /// upload (a local change not yet sent), or none.
    QCoro::Task<std::optional<qint64>> findWaitingForUpload(QString documentId, Tx *tx = nullptr);
};
