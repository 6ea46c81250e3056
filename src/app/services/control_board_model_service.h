// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"
#include "models/api/dto/control_board_model_api_dto.h"
#include "models/entities/control_board_model.h"

#include <QCoro/QCoroTask>

/// Board models: looked up locally by board id for the board workflows, and
/// brought from the backend by the synchronisation.
class ControlBoardModelService {
public:
    /// The local model whose external code is `boardId`, with its settings.
    /// DbNotFoundFailure "Control board model with boardId <id> not found in local database."
    QCoro::Task<ControlBoardModel> findOneByBoardId(QString boardId);
    QCoro::Task<bool> existsFromServer(QString documentId);

    /// Pulls every model changed since the table's newest local change, page
    /// by page; an item that fails is logged and skipped; a page that fails
    /// fails the pull with nothing stored.
    QCoro::Task<void> pull();
    /// Stores one backend model (inside `tx` when given); returns its local
    /// id. A model known by document id or by external code updates that row.
    QCoro::Task<qint64> pullOne(ControlBoardModelApiDTO model, Tx *tx = nullptr);
};
