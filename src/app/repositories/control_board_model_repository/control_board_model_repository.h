// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"
#include "models/api/dto/control_board_model_api_dto.h"
#include "models/database/dto/control_board_db_dto.h"
#include "models/requests/find_all.h"
#include "models/responses/find_all.h"
#include "repositories/repository_pair.h"
#include "repositories/server_row_lookups.h"

#include <QCoro/QCoroTask>

#include <optional>

/// What the board model stores have in common (nothing is called through it).
using ControlBoardModelAbstractRepository = AbstractRepository<class ControlBoardModelKind>;

/// Board models on the backend.
class ControlBoardModelOnlineRepository : public ControlBoardModelAbstractRepository {
public:
    /// GET /control-board-models with the page query.
    QCoro::Task<FindAllResponse<ControlBoardModelSimpleApiDTO>> findAll(FindAllRequest request);
    /// GET /control-board-models/board-id/<boardId>: the model with its settings.
    QCoro::Task<ControlBoardModelApiDTO> findOneByBoardId(QString boardId);
};

/// Board models in the local database; rows come from the backend only.
class ControlBoardModelOfflineRepository : public ControlBoardModelAbstractRepository,
                                           public ServerSyncMark<&AppDatabase::controlBoardModelDao> {
public:
    /// DbNotFoundFailure "Control board model with boardId <id> not found in local database."
    QCoro::Task<ControlBoardModelDbDTO> findOneByBoardId(QString boardId, Tx *tx = nullptr);
    /// The local row id of the model with that board id, or none.
    QCoro::Task<std::optional<qint64>> findIdByBoardId(QString boardId, Tx *tx = nullptr);
    QCoro::Task<bool> existsFromServer(QString documentId, Tx *tx = nullptr);
    QCoro::Task<bool> existsByBoardId(QString boardId, Tx *tx = nullptr);
    QCoro::Task<qint64> createFromServer(ControlBoardModelApiDTO dto, Tx *tx = nullptr);
    /// Updates the row with the record's document id, or else the row with its
    /// external code (a model re-created on the backend keeps its code).
    QCoro::Task<qint64> updateFromServer(ControlBoardModelApiDTO dto, Tx *tx = nullptr);
};

/// Hands out a new board model repository per use.
using ControlBoardModelRepository = RepositoryPair<ControlBoardModelOnlineRepository, ControlBoardModelOfflineRepository>;
