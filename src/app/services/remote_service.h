// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"
#include "models/api/dto/memory_api_dto.h"
#include "models/entities/remote.h"

#include <QCoro/QCoroTask>

#include <vector>

/// Remote controls: written locally by the memory workflow, looked up by
/// code, created as virtual remotes on the backend and pulled from it.
class RemoteService {
public:
    /// Inserts the remote (marked for upload) in one transaction (a savepoint
    /// of `tx`); returns its local id.
    QCoro::Task<qint64> create(Remote remote, Tx *tx = nullptr);
    /// Rewrites name, code, counter and type; fails without an id or a row.
    QCoro::Task<qint64> update(Remote remote, Tx *tx = nullptr);
    /// The local remote with that code and its buttons; std::runtime_error
    /// "Remote with code <code> not found" when there is none.
    QCoro::Task<Remote> findOneByCode(QString code);
    QCoro::Task<bool> existsInMemory(QString code, qint64 memoryId);
    /// Asks the backend for `count` new virtual remotes and stores them all,
    /// or none ("Failed to create virtual remote: <error>").
    QCoro::Task<std::vector<Remote>> createVirtuals(int count);
    QCoro::Task<void> pull();
    /// Stores one backend remote (not its buttons); returns its local id.
    QCoro::Task<qint64> pullOne(RemoteApiDTO remote, Tx *tx = nullptr);
};
