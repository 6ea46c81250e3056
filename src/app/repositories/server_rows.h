// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"
#include "core/exceptions/custom_exception.h"
#include "repositories/repository_support.h"
#include "repositories/server_row_lookups.h"

#include <QCoro/QCoroTask>

#include <optional>

/// The local rows of a table that mirrors a backend collection, found by the
/// server document id: what every offline repository of a synchronised record
/// asks the same way. `dao` and `table` are the database's own (they outlive
/// every call).
namespace ServerRows {

template <typename Dao, typename Table>
QCoro::Task<bool> exists(Dao &dao, const Table &table, QString documentId, Tx *tx)
{
    const auto row = co_await dao.findOneBy(documentId, table.serverDocumentId, tx);
    co_return row.has_value();
}

/// The local id of the row with the document id when it still waits for upload.
template <typename Dao, typename Table>
QCoro::Task<std::optional<qint64>> waitingForUpload(Dao &dao, const Table &table, QString documentId, Tx *tx)
{
    const auto row = co_await dao.findOneBy(documentId, table.serverDocumentId, tx);
    if (!row || !row->toExport)
        co_return std::nullopt;
    co_return row->id;
}

/// Writes `record` over the row with the document id and gives its id;
/// DbNotFoundFailure "<what> with documentId <id> not found in local database."
/// when there is none.
template <typename Dao, typename Table, typename Companion>
QCoro::Task<qint64> update(Dao &dao, const Table &table, Companion record, QString documentId, QString what, Tx *tx)
{
    const auto row = co_await dao.findOneBy(documentId, table.serverDocumentId, tx);
    if (!row)
        throw DbNotFoundFailure(what + QStringLiteral(" with documentId ") + documentId
                                + QStringLiteral(" not found in local database."));
    record.id = row->id;
    co_return co_await dao.updateFromServer(std::move(record), tx);
}

} // namespace ServerRows

template <auto DaoOf, auto TableOf>
QCoro::Task<bool> ServerRowLookups<DaoOf, TableOf>::existsFromServer(QString documentId, Tx *tx)
{
    AppDatabase &database = RepositorySupport::db();
    return ServerRows::exists((database.*DaoOf)(), (database.*TableOf)(), std::move(documentId), tx);
}

template <auto DaoOf, auto TableOf>
QCoro::Task<std::optional<qint64>> ServerRowLookups<DaoOf, TableOf>::findWaitingForUpload(QString documentId, Tx *tx)
{
    AppDatabase &database = RepositorySupport::db();
    return ServerRows::waitingForUpload((database.*DaoOf)(), (database.*TableOf)(), std::move(documentId), tx);
}

template <auto DaoOf>
QCoro::Task<std::optional<QDateTime>> ServerSyncMark<DaoOf>::getLastSyncDate(Tx *tx)
{
    co_return co_await (RepositorySupport::db().*DaoOf)().getServerSyncDate(tx);
}

template <auto DaoOf>
QCoro::Task<void> ServerSyncMark<DaoOf>::updateServerSyncDate(std::optional<QDateTime> newest, Tx *tx)
{
    if (!newest)
        co_return;
    co_await (RepositorySupport::db().*DaoOf)().updateServerSyncDate(newest->toUTC(), tx);
}
