// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"
#include "models/api/dto/memory_api_dto.h"
#include "models/database/dto/memory_db_dto.h"
#include "models/requests/find_all.h"
#include "models/responses/find_all.h"
#include "repositories/repository_pair.h"
#include "repositories/server_row_lookups.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

using MemoryTypeAbstractRepository = AbstractRepository<class MemoryTypeKind>;

/// Memory types on the backend.
class MemoryTypeOnlineRepository : public MemoryTypeAbstractRepository {
public:
    QCoro::Task<FindAllResponse<MemoryTypeApiDTO>> findAll(FindAllRequest request);
};

/// Memory types in the local database; rows come from the backend only.
class MemoryTypeOfflineRepository
    : public MemoryTypeAbstractRepository,
      public ServerRowLookups<&AppDatabase::memoryTypeDao, &AppDatabase::memoryType> {
public:
    /// By ascending size, page of ten (-1: all); filter "search".
    QCoro::Task<FindAllResponse<MemoryTypeDbDTO>> findAll(FindAllRequest request, Tx *tx = nullptr);
    /// DbNotFoundFailure "Memory type with size <n> not found in local database."
    QCoro::Task<MemoryTypeDbDTO> findOneBySize(qint64 size, Tx *tx = nullptr);
    QCoro::Task<qint64> createFromServer(MemoryTypeApiDTO dto, Tx *tx = nullptr);
    QCoro::Task<qint64> updateFromServer(MemoryTypeApiDTO dto, Tx *tx = nullptr);
    /// Stores pulled memory types as one batch (all or none): each updates the
    /// row with its document id, or is inserted.
    QCoro::Task<void> storeAllFromServer(std::vector<MemoryTypeApiDTO> dtos, Tx *tx = nullptr);
};

using MemoryTypeRepository = RepositoryPair<MemoryTypeOnlineRepository, MemoryTypeOfflineRepository>;
