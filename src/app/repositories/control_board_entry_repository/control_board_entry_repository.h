// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"
#include "models/api/dto/control_board_entry_api_dto.h"
#include "models/api/requests/control_board_entry_api_requests.h"
#include "models/database/dto/control_board_db_dto.h"
#include "models/database/requests/control_board_entry_db_requests.h"
#include "models/requests/find_all.h"
#include "models/responses/find_all.h"
#include "repositories/repository_pair.h"
#include "repositories/rest_resource.h"
#include "repositories/server_row_lookups.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

/// What the saved-entry stores have in common (nothing is called through it).
using ControlBoardEntryAbstractRepository = AbstractRepository<class ControlBoardEntryKind>;

/// Saved board configurations on the backend.
class ControlBoardEntryOnlineRepository
    : public ControlBoardEntryAbstractRepository,
      public RestRepository<ControlBoardEntrySimpleApiDTO, ControlBoardEntryApiDTO, CreateControlBoardEntryApiRequest,
                            UpdateControlBoardEntryApiRequest> {
public:
    ControlBoardEntryOnlineRepository();
};

/// Saved board configurations in the local database.
class ControlBoardEntryOfflineRepository
    : public ControlBoardEntryAbstractRepository,
      public ServerRowLookups<&AppDatabase::controlBoardDao, &AppDatabase::controlBoardEntry> {
public:
    /// Page of ten (offset -1: all); filters "search", "boardId", "userId".
    QCoro::Task<FindAllResponse<ControlBoardEntrySimpleDbDTO>> findAll(FindAllRequest request, Tx *tx = nullptr);
    QCoro::Task<ControlBoardEntryDbDTO> findOne(qint64 id, Tx *tx = nullptr);
    /// Reads the model of the board id first, then inserts the entry (marked
    /// for upload) with its links to the user `userId` and the model in one
    /// transaction.
    QCoro::Task<ControlBoardEntryDbDTO> create(CreateControlBoardEntryDbRequest request, qint64 userId);
    QCoro::Task<ControlBoardEntryDbDTO> update(UpdateControlBoardEntryDbRequest request, Tx *tx = nullptr);
    /// Soft delete, marked for upload.
    QCoro::Task<void> remove(qint64 id, Tx *tx = nullptr);
    /// Rows marked for upload, deleted ones included; only those of
    /// `userId` when given.
    QCoro::Task<std::vector<ControlBoardEntryDbDTO>> findAllToExport(std::optional<qint64> userId = std::nullopt,
                                                                     Tx *tx = nullptr);
    /// Clears the upload mark of the rows among `ids` still at the version
    /// read after `sentAt` (RepositorySupport::localVersion() taken before
    /// the read): a row changed while its upload ran keeps its mark. Gives the
    /// rows cleared.
    QCoro::Task<std::vector<qint64>> markAsExported(std::vector<qint64> ids, LocalEdits::Stamp sentAt, Tx *tx = nullptr);
    /// The backend's ids of an uploaded row (its mark stays).
    QCoro::Task<void> updateServerMetadata(qint64 id, qint64 serverId, QString documentId, Tx *tx = nullptr);
    QCoro::Task<void> linkUser(qint64 entryId, qint64 userId, Tx *tx = nullptr);
    QCoro::Task<void> linkModel(qint64 entryId, qint64 modelId, Tx *tx = nullptr);
    QCoro::Task<qint64> createFromServer(ControlBoardEntryApiDTO dto, Tx *tx = nullptr);
    QCoro::Task<qint64> updateFromServer(ControlBoardEntryApiDTO dto, Tx *tx = nullptr);
};

/// Hands out a new saved-entry repository per use.
using ControlBoardEntryRepository = RepositoryPair<ControlBoardEntryOnlineRepository, ControlBoardEntryOfflineRepository>;
