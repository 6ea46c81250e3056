// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"
#include "models/api/dto/memory_api_dto.h"
#include "models/api/requests/memory_api_requests.h"
#include "models/database/dto/memory_db_dto.h"
#include "models/database/requests/memory_db_requests.h"
#include "models/requests/find_all.h"
#include "models/responses/find_all.h"
#include "repositories/repository_pair.h"
#include "repositories/rest_resource.h"
#include "repositories/server_row_lookups.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

using MemoryAbstractRepository = AbstractRepository<class MemoryKind>;

/// Receiver memories on the backend; a memory found by id comes with its
/// type, owner, remotes and buttons.
class MemoryOnlineRepository
    : public MemoryAbstractRepository,
      public RestRepository<MemorySimpleApiDTO, MemoryApiDTO, CreateMemoryApiRequest, UpdateMemoryApiRequest> {
public:
    MemoryOnlineRepository();
};

/// Receiver memories in the local database.
class MemoryOfflineRepository
    : public MemoryAbstractRepository,
      public ServerRowLookups<&AppDatabase::memoryDao, &AppDatabase::memory> {
public:
    /// What one upload of a memory sent, as read after `sentAt`: the memory,
    /// its remotes and their buttons in it.
    struct Sent {
        qint64 memoryId = 0;
        LocalEdits::Stamp sentAt = 0;
        std::vector<qint64> remoteIds;
        std::vector<qint64> buttonIds;

        static Sent of(const MemoryDbDTO &memory, LocalEdits::Stamp sentAt);
    };

    /// Page of ten (-1: all); filters "search", "userId", "remoteCodeSearch".
    QCoro::Task<FindAllResponse<MemorySimpleDbDTO>> findAll(FindAllRequest request, Tx *tx = nullptr);
    /// With type, owner, remotes and buttons. DbNotFoundFailure when missing.
    QCoro::Task<MemoryDbDTO> findOne(qint64 id, Tx *tx = nullptr);
    QCoro::Task<MemoryDbDTO> create(CreateMemoryDbRequest request, Tx *tx = nullptr);
    QCoro::Task<MemoryDbDTO> update(UpdateMemoryDbRequest request, Tx *tx = nullptr);
    /// The memory's remote links become exactly `remoteIds`.
    QCoro::Task<void> linkRemotes(qint64 memoryId, std::vector<qint64> remoteIds, Tx *tx = nullptr);
    /// Rows marked for upload; only those of `userId` when given.
    QCoro::Task<std::vector<MemorySimpleDbDTO>> findAllToExport(std::optional<qint64> userId = std::nullopt,
                                                                Tx *tx = nullptr);
    /// Clears the upload marks of what was sent and is still the version
    /// sent, in one transaction: each remote and button, and the memory only
    /// when all of its sent remotes and buttons were cleared too (a remote
    /// changed meanwhile goes up again with the memory). Gives the memories
    /// cleared.
    QCoro::Task<std::vector<qint64>> markAsExported(std::vector<Sent> sent, Tx *tx = nullptr);
    /// The backend's ids of an uploaded memory (its mark stays).
    QCoro::Task<void> updateServerMetadata(qint64 id, qint64 serverId, QString documentId, Tx *tx = nullptr);
    QCoro::Task<qint64> createFromServer(MemoryApiDTO dto, qint64 memoryTypeId, qint64 userId, Tx *tx = nullptr);
    QCoro::Task<qint64> updateFromServer(MemoryApiDTO dto, qint64 memoryTypeId, Tx *tx = nullptr);
};

using MemoryRepository = RepositoryPair<MemoryOnlineRepository, MemoryOfflineRepository>;
