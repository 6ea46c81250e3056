// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"
#include "models/api/dto/memory_api_dto.h"
#include "models/database/dto/memory_db_dto.h"
#include "models/entities/memory.h"
#include "models/requests/find_all.h"

#include <QCoro/QCoroTask>

#include <vector>

/// Receiver memories with their remotes and buttons: listed, opened and saved
/// locally by the memory screens; pulled from and uploaded to the backend by
/// the synchronisation.
class MemoryService {
public:
    /// Page `offset` of ten (-1: all) of the signed-in user's memories (a
    /// "userId" filter is replaced by theirs), newest first; filters "search"
    /// and "remoteCodeSearch".
    QCoro::Task<std::vector<MemorySimple>> findAll(FindAllRequest request);
    QCoro::Task<Memory> findOne(qint64 id);
    /// Stores a new memory (marked for upload) with its remotes, their buttons
    /// within it and its remote links, all in one transaction; returns its id.
    QCoro::Task<qint64> create(Memory memory);
    /// Writes name, address, type and lock, and (unless `skipRemotes`, and
    /// only when `remotes` is not empty) its remotes as create does, in one
    /// transaction. std::invalid_argument without an id.
    QCoro::Task<qint64> update(Memory memory, bool skipRemotes = false);
    QCoro::Task<bool> existsFromServer(QString documentId);

    /// Brings the backend's memories changed since the newest local change,
    /// with type, owner, remotes and buttons, into the local database.
    QCoro::Task<void> pull();
    /// Stores one backend memory in one transaction (a savepoint of `tx`):
    /// its type, owner, remotes, buttons (replacing those the memory held
    /// for each remote) and remote links; returns its local id.
    QCoro::Task<qint64> pullOne(MemoryApiDTO memory, Tx *tx = nullptr);
    /// Sends the signed-in user's memories marked for upload, each with its
    /// remotes and their buttons in it. What was sent loses its mark unless
    /// it was changed while the upload ran; a memory that fails is logged
    /// and keeps its mark.
    QCoro::Task<void> upload();
    /// Sends one memory (create without a document id, else update, both
    /// with its remotes) and stores the server's ids of the memory and of
    /// the remotes the backend created.
    QCoro::Task<void> uploadOne(MemoryDbDTO memory);

private:
    static QCoro::Task<void> storeRemotes(const QList<Remote> &remotes, qint64 memoryId, Tx &tx);
};
