// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"
#include "models/database/dto/memory_db_dto.h"
#include "repositories/repository_pair.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

using FileSystemAbstractRepository = AbstractRepository<class FileSystemKind>;

/// The catalogue of downloaded firmware files (scope firmware).
class FileSystemOfflineRepository : public FileSystemAbstractRepository {
public:
    /// Not deleted firmware rows whose path begins with `path`, newest first.
    QCoro::Task<std::vector<FileSystemEntryDbDTO>> findAll(QString path, Tx *tx = nullptr);
    /// The not deleted firmware row with exactly this path, or none.
    QCoro::Task<std::optional<FileSystemEntryDbDTO>> findOne(QString path, Tx *tx = nullptr);
    /// Records a downloaded file.
    QCoro::Task<FileSystemEntryDbDTO> save(QString path, Tx *tx = nullptr);
    /// For each id: deletes the file (when present) and soft-deletes its row;
    /// a missing row or a failure is logged and the next id handled.
    QCoro::Task<void> deleteMany(std::vector<qint64> ids);
};

class FileSystemRepository {
public:
    static FileSystemOfflineRepository offline() { return {}; }
};
