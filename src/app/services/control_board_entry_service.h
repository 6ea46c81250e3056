// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"
#include "models/api/dto/control_board_entry_api_dto.h"
#include "models/database/dto/control_board_db_dto.h"
#include "models/entities/control_board_entry.h"
#include "models/requests/find_all.h"

#include <QCoro/QCoroTask>

#include <vector>

/// Saved board configurations of the signed-in user: listed, opened, saved,
/// renamed and deleted locally by the screens; pulled from and uploaded to
/// the backend by the synchronisation.
class ControlBoardEntryService {
public:
    /// Page `offset` of ten (-1: all) of the signed-in user's entries, newest
    /// first; filters "search" (name) and "boardId" (model code).
    QCoro::Task<std::vector<ControlBoardEntrySimple>> findAll(FindAllRequest request);
    QCoro::Task<ControlBoardEntry> findOne(qint64 id);
    /// Stores a new entry for the signed-in user and the local model of its
    /// board id, marked for upload; returns the new local id.
    QCoro::Task<qint64> create(ControlBoardEntry entry);
    /// Writes name and address; std::invalid_argument without an id.
    QCoro::Task<qint64> update(ControlBoardEntry entry);
    /// Soft-deletes the entry and marks it for upload.
    QCoro::Task<void> remove(qint64 id);

    /// Brings the backend's entries changed since the newest local change
    /// into the local database (see ControlBoardModelService::pull for the rules).
    QCoro::Task<void> pull();
    /// Stores one backend entry with its owner and model in one transaction
    /// (a savepoint of `tx` when given); returns its local id.
    QCoro::Task<qint64> pullOne(ControlBoardEntryApiDTO entry, Tx *tx = nullptr);
    /// Sends the signed-in user's entries marked for upload; each that
    /// succeeds loses its mark unless it was changed while the upload ran,
    /// each that fails is logged and kept. An entry
    /// deleted before it ever reached the backend is not sent; its mark is cleared.
    QCoro::Task<void> upload();
    /// Sends one entry (create without a document id, else update) and
    /// stores the server's ids, in one transaction.
    QCoro::Task<void> uploadOne(ControlBoardEntryDbDTO entry);
};
