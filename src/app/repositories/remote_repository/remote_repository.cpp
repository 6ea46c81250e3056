// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "repositories/remote_repository/remote_repository.h"

#include "core/database/daos/all_daos.h"
#include "core/exceptions/custom_exception.h"
#include "core/utils/logging.h"
#include "models/entities/remote.h"
#include "repositories/db_forms/db_forms.h"
#include "repositories/repository_support.h"
#include "repositories/rest_resource.h"
#include "repositories/server_rows.h"

using namespace RepositorySupport;

// Handles remotes on the backend and in the local database, together with the local buttons that
// link a remote to a memory. Online calls turn HTTP answers into DTOs, and offline methods run DAO
// queries and convert the rows. Creating or updating writes first and then reads the row back, so
// the caller sees what was stored. Remotes pulled from the backend are converted with toDb and
// stored singly or as a batch, and the batch logs those whose local changes were kept.
QCoro::Task<FindAllResponse<RemoteApiDTO>> RemoteOnlineRepository::findAll(FindAllRequest request)
{
    // Built on the first call and shared by later ones; it has to live on after the return because
    // the task may still need it.
    static const RestResource<RemoteApiDTO> remotes(QStringLiteral("/remotes"), QStringLiteral("remotes"));
    return remotes.findAll(std::move(request));
}

QCoro::Task<std::vector<RemoteApiDTO>> RemoteOnlineRepository::createVirtuals(CreateVirtualRemotesApiRequest request)
{
    const HttpResponse response = co_await http().post(QStringLiteral("/remotes/create-virtual"), request.toJson());
    co_return RemoteApiDTO::listFromJson(array(response.data, QStringLiteral("virtual remotes")));
}

// A missing remote comes back as an empty optional, not as DbNotFoundFailure as in update, so
// callers must test the result.
QCoro::Task<std::optional<RemoteDbDTO>> RemoteOfflineRepository::findOne(qint64 id, Tx *tx)
{
    co_return DbForm<RemoteDbDTO>::fromRows(co_await db().remoteDao().findOne(id, tx));
}

QCoro::Task<std::optional<RemoteDbDTO>> RemoteOfflineRepository::findOneByCode(QString code, Tx *tx)
{
    co_return DbForm<RemoteDbDTO>::fromRows(co_await db().remoteDao().findOneByCode(code, tx));
}

QCoro::Task<RemoteDbDTO> RemoteOfflineRepository::create(CreateRemoteDbRequest request, Tx *tx)
{
    AppDatabase &database = db();
    const qint64 id = co_await database.remoteDao().insert(request.name, request.code, request.counter,
                                                           RemoteTypes::value(request.type), tx);
    // The insert yields only the id, so the row is fetched again, under the same tx to see it
    // before a commit.
    const auto row = co_await database.remoteDao().findOneBy(id, database.remote().id, tx);
    if (!row)
        throw DbNotFoundFailure(QStringLiteral("Failed to retrieve newly created remote."));
    co_return DbForm<RemoteDbDTO>::fromDb(*row);
}

QCoro::Task<RemoteDbDTO> RemoteOfflineRepository::update(UpdateRemoteDbRequest request, Tx *tx)
{
    AppDatabase &database = db();
    // Looked up before the write, so an unknown id fails with its own message and updateLocal is
    // not called. The second lookup, after the write, covers a row that is gone by then.
    const auto existing = co_await database.remoteDao().findOneBy(request.id, database.remote().id, tx);
    if (!existing)
        throw DbNotFoundFailure(QStringLiteral("Remote with id ") + QString::number(request.id)
                                + QStringLiteral(" not found in local database."));
    co_await database.remoteDao().updateLocal(request.id, request.name, request.code, request.counter,
                                              RemoteTypes::value(request.type), tx);
    const auto row = co_await database.remoteDao().findOneBy(request.id, database.remote().id, tx);
    if (!row)
        throw DbNotFoundFailure(QStringLiteral("Failed to retrieve updated remote."));
    co_return DbForm<RemoteDbDTO>::fromDb(*row);
}

QCoro::Task<bool> RemoteOfflineRepository::exists(qint64 id, Tx *tx)
{
    AppDatabase &database = db();
    const auto row = co_await database.remoteDao().findOneBy(id, database.remote().id, tx);
    co_return row.has_value();
}

QCoro::Task<bool> RemoteOfflineRepository::existsInMemory(QString code, qint64 memoryId, Tx *tx)
{
    co_return co_await db().remoteDao().existsInMemory(code, memoryId, tx);
}

QCoro::Task<qint64> RemoteOfflineRepository::createFromServer(RemoteApiDTO dto, Tx *tx)
{
    co_return co_await db().remoteDao().insertFromServer(toDb(dto), tx);
}

QCoro::Task<void> RemoteOfflineRepository::updateServerMetadata(qint64 id, qint64 serverId, QString documentId, Tx *tx)
{
    co_await db().remoteDao().updateServerMetadata(id, serverId, documentId, tx);
}

QCoro::Task<qint64> RemoteOfflineRepository::updateFromServer(RemoteApiDTO dto, Tx *tx)
{
    AppDatabase &database = db();
    // This is a plain function, not a coroutine: toDb(dto) runs during the call, and an exception
    // from it reaches the caller directly instead of through the awaited task.
    return ServerRows::update(database.remoteDao(), database.remote(), toDb(dto), dto.documentId(),
                              QStringLiteral("Remote"), tx);
}

QCoro::Task<void> RemoteOfflineRepository::storeAllFromServer(std::vector<RemoteApiDTO> dtos, Tx *tx)
{
    std::vector<RemoteCompanion> records;
    records.reserve(dtos.size());
    for (const RemoteApiDTO &dto : dtos)
        records.push_back(toDb(dto));
    auto store = db().remoteDao().storeAllFromServer(std::move(records), tx);
    const std::vector<StoredFromServer> stored = co_await std::move(store);
    // Results are matched to DTOs by position, which holds because records were built in the order
    // of dtos with none left out. If stored[1] says KeptLocalChange, dtos[1] supplies the document
    // id for the log. Both bounds are checked, so lists of different length are read only as far
    // as the shorter one.
    for (std::size_t i = 0; i < stored.size() && i < dtos.size(); ++i) {
        if (stored[i].write == StoredFromServer::Write::KeptLocalChange)
            qCInfo(lcData).noquote() << QStringLiteral("Keeping local changes of remote ") + dtos[i].documentId()
                    + QStringLiteral(" waiting for upload");
    }
}

// ---- buttons -------------------------------------------------------------------

QCoro::Task<RemoteButtonDbDTO> RemoteButtonRepository::create(CreateRemoteButtonDbRequest request, Tx *tx)
{
    AppDatabase &database = db();
    // The button and its links to remote and memory are written in one transaction, so a failure
    // in insertRelationships does not leave a button without links. The request is captured by
    // copy, so the lambda has its own.
    const qint64 id = co_await database.transaction(
        [&database, request](Tx &t) -> QCoro::Task<qint64> {
            const qint64 buttonId = co_await database.remoteButtonDao().insert(request.order, request.channel, &t);
            co_await database.remoteButtonDao().insertRelationships(buttonId, request.remote, request.memory, &t);
            co_return buttonId;
        },
        tx);
    // Runs after the inner transaction has ended, so it reads through the caller's tx, or none,
    // and not through t.
    co_return co_await findOne(id, tx);
}

QCoro::Task<RemoteButtonDbDTO> RemoteButtonRepository::findOne(qint64 id, Tx *tx)
{
    AppDatabase &database = db();
    const auto row = co_await database.remoteButtonDao().findOneBy(id, database.remoteButton().id, tx);
    if (!row)
        throw DbNotFoundFailure(QStringLiteral("Remote button with id ") + QString::number(id) + QStringLiteral(" not found"));
    co_return DbForm<RemoteButtonDbDTO>::fromDb(*row);
}

QCoro::Task<void> RemoteButtonRepository::deleteAllByRemoteAndMemory(qint64 remoteId, qint64 memoryId, Tx *tx)
{
    co_await db().remoteButtonDao().deleteAllByRemoteAndMemory(remoteId, memoryId, tx);
}

QCoro::Task<bool> RemoteButtonRepository::existsFromServer(QString documentId, Tx *tx)
{
    AppDatabase &database = db();
    // Matches the backend's document id, not the local row id, so a button without a document id
    // is not found.
    const auto row = co_await database.remoteButtonDao().findOneBy(documentId, database.remoteButton().serverDocumentId, tx);
    co_return row.has_value();
}

QCoro::Task<qint64> RemoteButtonRepository::createFromServer(RemoteButtonApiDTO dto, qint64 remoteId, qint64 memoryId,
                                                             Tx *tx)
{
    co_return co_await db().remoteButtonDao().insertFromServer(
        toDb(dto).copyWith([remoteId, memoryId](RemoteButtonCompanion &c) {
            // Both links are set on the record before the insert, so this path makes no separate
            // insertRelationships call as create does.
            c.remote = remoteId;
            c.memory = memoryId;
        }),
        tx);
}

// Compiles the template members for the remote DAO here; the button repository has no such
// instantiation and writes its own existsFromServer.
template class ServerSyncMark<&AppDatabase::remoteDao>;
template class ServerRowLookups<&AppDatabase::remoteDao, &AppDatabase::remote>;
