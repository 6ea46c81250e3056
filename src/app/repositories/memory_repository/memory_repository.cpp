// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "repositories/memory_repository/memory_repository.h"

#include "core/database/daos/all_daos.h"
#include "core/exceptions/custom_exception.h"
#include "repositories/db_forms/db_forms.h"
#include "repositories/repository_support.h"
#include "repositories/rest_resource.h"
#include "repositories/server_rows.h"

using namespace RepositorySupport;

namespace {
// Gives access to receiver memories on the backend, through the REST resource set up here, and in
// the local database, through the memory DAO. Local writes are followed by findOne, so callers get
// the state as stored. For uploads, findAllToExport lists the marked rows, Sent::of notes which
// ids went out, and markAsExported clears marks by those ids and their time stamp. Memories pulled
// from the backend are converted with toDb and completed with ids the caller supplies.
const RestResource<MemorySimpleApiDTO, MemoryApiDTO> kMemories(QStringLiteral("/memories"), QStringLiteral("memories"),
                                                               QStringLiteral("memory"));
}

MemoryOnlineRepository::MemoryOnlineRepository()
    : RestRepository(kMemories)
{
}

// ---- offline -------------------------------------------------------------------

QCoro::Task<FindAllResponse<MemorySimpleDbDTO>> MemoryOfflineRepository::findAll(FindAllRequest request, Tx *tx)
{
    const std::optional<QString> search = searchFilter(request);
    const bool remoteCodes = boolFilter(request, QStringLiteral("remoteCodeSearch"));
    const auto rows = co_await db().memoryDao().findAll(page(request), search, daoFilters(request), remoteCodes, tx);
    FindAllResponse<MemorySimpleDbDTO> out;
    for (const MemoryJoinedRow &row : rows)
        out.data.push_back(DbForm<MemorySimpleDbDTO>::fromDb(row.memory, row.memoryType));
    const auto n = static_cast<qint64>(rows.size());
    // The first two values are the number of rows just read, not a total over all pages: ten rows
    // with a request offset of 2 give {10, 10, 2, true}.
    out.pagination = Pagination{n, n, request.offset(), true};
    co_return out;
}

QCoro::Task<MemoryDbDTO> MemoryOfflineRepository::findOne(qint64 id, Tx *tx)
{
    // fromRows folds the DAO's rows into one memory and gives an empty optional when there is
    // none, which is turned into an exception here.
    std::optional<MemoryDbDTO> memory = DbForm<MemoryDbDTO>::fromRows(co_await db().memoryDao().findOne(id, tx));
    if (!memory)
        throw DbNotFoundFailure(QStringLiteral("Memory with id ") + QString::number(id)
                                + QStringLiteral(" not found in local database."));
    co_return std::move(*memory);
}

QCoro::Task<MemoryDbDTO> MemoryOfflineRepository::create(CreateMemoryDbRequest request, Tx *tx)
{
    // The insert gives back only an id. Reading with the same tx lets findOne see the new row
    // before the transaction is committed.
    const qint64 id = co_await db().memoryDao().insert(request.name, request.address, request.memoryType, request.user,
                                                       request.isBlocked, tx);
    co_return co_await findOne(id, tx);
}

QCoro::Task<MemoryDbDTO> MemoryOfflineRepository::update(UpdateMemoryDbRequest request, Tx *tx)
{
    co_await db().memoryDao().updateLocal(request.id, request.name, request.address, request.memoryType,
                                          request.isBlocked, tx);
    co_return co_await findOne(request.id, tx);
}

QCoro::Task<void> MemoryOfflineRepository::linkRemotes(qint64 memoryId, std::vector<qint64> remoteIds, Tx *tx)
{
    co_await db().memoryDao().insertRemotes(memoryId, std::move(remoteIds), tx);
}

QCoro::Task<std::vector<MemorySimpleDbDTO>> MemoryOfflineRepository::findAllToExport(std::optional<qint64> userId, Tx *tx)
{
    const auto rows = co_await db().memoryDao().findAllToExport(tx);
    std::vector<MemorySimpleDbDTO> out;
    for (const MemoryExportRow &row : rows) {
        // The DAO query takes no user, so the owner is compared here, after all marked rows have
        // been read.
        if (!userId || row.user.id == *userId)
            out.push_back(DbForm<MemorySimpleDbDTO>::fromDb(row.memory, row.memoryType));
    }
    co_return out;
}

MemoryOfflineRepository::Sent MemoryOfflineRepository::Sent::of(const MemoryDbDTO &memory, LocalEdits::Stamp sentAt)
{
    Sent sent{memory.id(), sentAt, {}, {}};
    // A memory loaded without remotes, or a remote without buttons, counts as having none. Remotes
    // 4 and 7, with buttons 11 and 12 on remote 4, give remoteIds {4, 7} and buttonIds {11, 12}.
    for (const RemoteDbDTO &remote : memory.remotes().value_or(std::vector<RemoteDbDTO>{})) {
        sent.remoteIds.push_back(remote.id());
        for (const RemoteButtonDbDTO &button : remote.remoteButtons().value_or(std::vector<RemoteButtonDbDTO>{}))
            sent.buttonIds.push_back(button.id());
    }
    return sent;
}

QCoro::Task<std::vector<qint64>> MemoryOfflineRepository::markAsExported(std::vector<Sent> sent, Tx *tx)
{
    if (sent.empty())
        co_return std::vector<qint64>{};
    AppDatabase &database = db();
    // The lambda holds database and sent by reference, so the task has to be awaited in this
    // coroutine, whose frame keeps sent alive. Returning the task unawaited would leave those
    // references dangling.
    auto clearing = database.transaction(
        [&database, &sent](Tx &t) -> QCoro::Task<std::vector<qint64>> {
            std::vector<qint64> cleared;
            for (const Sent &s : sent) {
                auto remotes = database.remoteDao().markAsExported(s.remoteIds, s.sentAt, &t);
                const std::vector<qint64> remotesCleared = co_await std::move(remotes);
                auto buttons = database.remoteButtonDao().markAsExported(s.buttonIds, s.sentAt, &t);
                const std::vector<qint64> buttonsCleared = co_await std::move(buttons);
                // Fewer ids back than sent means that some row kept its mark. With remotes {4, 7}
                // sent and only 4 cleared, the sizes are 1 and 2, so the memory stays marked,
                // while the mark cleared on 4 stays cleared and the loop goes on. A memory sent
                // without remotes or buttons compares 0 with 0 and passes.
                if (remotesCleared.size() != s.remoteIds.size() || buttonsCleared.size() != s.buttonIds.size())
                    continue;
                auto memory = database.memoryDao().markAsExported({s.memoryId}, s.sentAt, &t);
                const std::vector<qint64> memoryCleared = co_await std::move(memory);
                cleared.insert(cleared.end(), memoryCleared.begin(), memoryCleared.end());
            }
            co_return cleared;
        },
        tx);
    co_return co_await std::move(clearing);
}

QCoro::Task<void> MemoryOfflineRepository::updateServerMetadata(qint64 id, qint64 serverId, QString documentId, Tx *tx)
{
    co_await db().memoryDao().updateServerMetadata(id, serverId, documentId, tx);
}

QCoro::Task<qint64> MemoryOfflineRepository::createFromServer(MemoryApiDTO dto, qint64 memoryTypeId, qint64 userId, Tx *tx)
{
    co_return co_await db().memoryDao().insertFromServer(
        toDb(dto).copyWith([memoryTypeId, userId](MemoryCompanion &c) {
            // The type and owner columns take the ids passed in, whatever toDb derived from the
            // DTO.
            c.memoryType = memoryTypeId;
            c.user = userId;
        }),
        tx);
}

QCoro::Task<qint64> MemoryOfflineRepository::updateFromServer(MemoryApiDTO dto, qint64 memoryTypeId, Tx *tx)
{
    AppDatabase &database = db();
    MemoryCompanion record = toDb(dto);
    // Only the type is set by hand here; unlike createFromServer, this call is given no owner.
    record.memoryType = memoryTypeId;
    return ServerRows::update(database.memoryDao(), database.memory(), std::move(record), dto.documentId(),
                              QStringLiteral("Memory"), tx);
}

// These explicit instantiations compile the template members for the memory DAO in this source
// file, where the DAO headers are included. ServerRowLookups is a base of MemoryOfflineRepository.
template class ServerSyncMark<&AppDatabase::memoryDao>;
template class ServerRowLookups<&AppDatabase::memoryDao, &AppDatabase::memory>;
