// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"
#include "models/api/dto/memory_api_dto.h"
#include "models/api/requests/firmware_api_requests.h"
#include "models/database/dto/memory_db_dto.h"
#include "models/database/requests/memory_db_requests.h"
#include "models/requests/find_all.h"
#include "models/responses/find_all.h"
#include "repositories/repository_pair.h"
#include "repositories/server_row_lookups.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

using RemoteAbstractRepository = AbstractRepository<class RemoteKind>;

/// Remotes on the backend.
class RemoteOnlineRepository : public RemoteAbstractRepository {
public:
    QCoro::Task<FindAllResponse<RemoteApiDTO>> findAll(FindAllRequest request);
    /// POST /remotes/create-virtual; the answer is a plain array of remotes.
    QCoro::Task<std::vector<RemoteApiDTO>> createVirtuals(CreateVirtualRemotesApiRequest request);
};

/// Remotes in the local database.
class RemoteOfflineRepository
    : public RemoteAbstractRepository,
      public ServerRowLookups<&AppDatabase::remoteDao, &AppDatabase::remote> {
public:
    /// The remote with its buttons of every memory, or none.
    QCoro::Task<std::optional<RemoteDbDTO>> findOne(qint64 id, Tx *tx = nullptr);
    QCoro::Task<std::optional<RemoteDbDTO>> findOneByCode(QString code, Tx *tx = nullptr);
    /// Inserts a remote (marked for upload); the answer carries no buttons.
    QCoro::Task<RemoteDbDTO> create(CreateRemoteDbRequest request, Tx *tx = nullptr);
    /// Rewrites an existing remote; DbNotFoundFailure before writing when there is none.
    QCoro::Task<RemoteDbDTO> update(UpdateRemoteDbRequest request, Tx *tx = nullptr);
    QCoro::Task<bool> exists(qint64 id, Tx *tx = nullptr);
    QCoro::Task<bool> existsInMemory(QString code, qint64 memoryId, Tx *tx = nullptr);
    QCoro::Task<qint64> createFromServer(RemoteApiDTO dto, Tx *tx = nullptr);
    /// The backend's ids of a remote it created from a memory upload.
    QCoro::Task<void> updateServerMetadata(qint64 id, qint64 serverId, QString documentId, Tx *tx = nullptr);
    /// Writes only the name of the row with the record's document id.
    QCoro::Task<qint64> updateFromServer(RemoteApiDTO dto, Tx *tx = nullptr);
    /// Stores pulled remotes as one batch (all or none): each updates the row
    /// with its document id (as updateFromServer) or is inserted; a row whose
    /// local change waits for upload is kept as it is.
    QCoro::Task<void> storeAllFromServer(std::vector<RemoteApiDTO> dtos, Tx *tx = nullptr);
};

/// Buttons of a remote within one memory (no state, no object).
class RemoteButtonRepository {
public:
    /// Inserts the button and its two links in one transaction (a savepoint of `tx`).
    static QCoro::Task<RemoteButtonDbDTO> create(CreateRemoteButtonDbRequest request, Tx *tx = nullptr);
    /// DbNotFoundFailure "Remote button with id <id> not found"
    static QCoro::Task<RemoteButtonDbDTO> findOne(qint64 id, Tx *tx = nullptr);
    /// Hard delete.
    static QCoro::Task<void> deleteAllByRemoteAndMemory(qint64 remoteId, qint64 memoryId, Tx *tx = nullptr);
    static QCoro::Task<bool> existsFromServer(QString documentId, Tx *tx = nullptr);
    static QCoro::Task<qint64> createFromServer(RemoteButtonApiDTO dto, qint64 remoteId, qint64 memoryId,
                                                Tx *tx = nullptr);
};

using RemoteRepository = RepositoryPair<RemoteOnlineRepository, RemoteOfflineRepository>;
