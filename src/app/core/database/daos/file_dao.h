// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/daos/dao_base.h"

/// The local catalogue of downloaded firmware files; not uploaded.
class FileDao : public TableDao<FileTable> {
public:
    explicit FileDao(AppDatabase &db);

    /// Not soft-deleted files, newest first. "path": the stored path begins
    /// with this text (taken literally: % and _ are no wildcards); "scope":
    /// the scope's name, e.g. "firmware".
    QCoro::Task<std::vector<FileData>> findAll(QVariantMap filters = {}, Tx *tx = nullptr);
    /// The firmware file with exactly this path, not soft-deleted.
    QCoro::Task<std::optional<FileData>> findOne(QString path, Tx *tx = nullptr);
    /// Records a downloaded firmware file; refuses paths that could leave the firmware folder.
    QCoro::Task<qint64> insert(QString path, Tx *tx = nullptr);
    /// Soft-deletes the row; gives the number of rows changed.
    QCoro::Task<qint64> markAsDeleted(qint64 id, Tx *tx = nullptr);

    /// A relative path without empty, "." or ".." segments and without backslashes.
    static bool isSafeRelativePath(const QString &path);

private:
    // Files are recorded by insert only, which checks the path.
    using TableDao::insertAllFromServer;
    using TableDao::insertFromServer;
};
