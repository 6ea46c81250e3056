// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "repositories/memory_type_repository/memory_type_repository.h"

#include "core/database/daos/all_daos.h"
#include "core/exceptions/custom_exception.h"
#include "repositories/db_forms/db_forms.h"
#include "repositories/repository_support.h"
#include "repositories/rest_resource.h"
#include "repositories/server_rows.h"

using namespace RepositorySupport;

// Lists memory types from the backend or the local table, and stores pulled ones locally. The
// online side passes the request to a REST resource, while the offline side reads rows through the
// DAO and converts them to DTOs. In the other direction toDb builds the records, which go straight
// to the DAO for an insert or a batch, and through ServerRows with the document id for a single
// update.
QCoro::Task<FindAllResponse<MemoryTypeApiDTO>> MemoryTypeOnlineRepository::findAll(FindAllRequest request)
{
    // Static, so the resource outlives this function: the task returned below may still be using
    // it after the return.
    static const RestResource<MemoryTypeApiDTO> types(QStringLiteral("/memory-types"), QStringLiteral("memory types"));
    return types.findAll(std::move(request));
}

QCoro::Task<FindAllResponse<MemoryTypeDbDTO>> MemoryTypeOfflineRepository::findAll(FindAllRequest request, Tx *tx)
{
    const auto rows = co_await db().memoryTypeDao().findAll(page(request), searchFilter(request), tx);
    FindAllResponse<MemoryTypeDbDTO> out;
    for (const MemoryTypeData &row : rows)
        out.data.push_back(DbForm<MemoryTypeDbDTO>::fromDb(row));
    const auto n = static_cast<qint64>(rows.size());
    // Counts only the rows read, so a search without a match gives {0, 0, offset, true}.
    out.pagination = Pagination{n, n, request.offset(), true};
    co_return out;
}

QCoro::Task<MemoryTypeDbDTO> MemoryTypeOfflineRepository::findOneBySize(qint64 size, Tx *tx)
{
    AppDatabase &database = db();
    // The column argument makes this a lookup by size instead of by row id.
    const auto row = co_await database.memoryTypeDao().findOneBy(size, database.memoryType().size, tx);
    if (!row)
        throw DbNotFoundFailure(QStringLiteral("Memory type with size ") + QString::number(size)
                                + QStringLiteral(" not found in local database."));
    co_return DbForm<MemoryTypeDbDTO>::fromDb(*row);
}

QCoro::Task<qint64> MemoryTypeOfflineRepository::createFromServer(MemoryTypeApiDTO dto, Tx *tx)
{
    co_return co_await db().memoryTypeDao().insertFromServer(toDb(dto), tx);
}

QCoro::Task<qint64> MemoryTypeOfflineRepository::updateFromServer(MemoryTypeApiDTO dto, Tx *tx)
{
    AppDatabase &database = db();
    return ServerRows::update(database.memoryTypeDao(), database.memoryType(), toDb(dto), dto.documentId(),
                              QStringLiteral("Memory type"), tx);
}

QCoro::Task<void> MemoryTypeOfflineRepository::storeAllFromServer(std::vector<MemoryTypeApiDTO> dtos, Tx *tx)
{
    // Every DTO is converted before the DAO is called, so a failing conversion writes nothing and
    // the DAO receives the whole batch in one call.
    std::vector<MemoryTypeCompanion> records;
    records.reserve(dtos.size());
    for (const MemoryTypeApiDTO &dto : dtos)
        records.push_back(toDb(dto));
    auto store = db().memoryTypeDao().storeAllFromServer(std::move(records), tx);
    co_await std::move(store);
}

template class ServerSyncMark<&AppDatabase::memoryTypeDao>;
template class ServerRowLookups<&AppDatabase::memoryTypeDao, &AppDatabase::memoryType>;
