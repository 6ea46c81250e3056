// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"
#include "models/api/dto/memory_api_dto.h"
#include "models/entities/remote.h"

#include <QCoro/QCoroTask>

/// Buttons of a remote within one memory.
class RemoteButtonService {
public:
    /// Inserts a button of `remoteId` within `memoryId`; returns its local id.
    QCoro::Task<qint64> create(RemoteButton button, qint64 remoteId, qint64 memoryId, Tx *tx = nullptr);
    /// Removes (hard delete) all buttons of the remote within the memory.
    QCoro::Task<void> deleteAllByRemoteAndMemory(qint64 remoteId, qint64 memoryId, Tx *tx = nullptr);
    /// Stores one backend button in one transaction: when the button is known
    /// locally, the remote's buttons within the memory are deleted first.
    QCoro::Task<qint64> pullOne(RemoteButtonApiDTO button, qint64 remoteId, qint64 memoryId, Tx *tx = nullptr);
};
