// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "repositories/file_system_repository/file_system_repository.h"

#include "core/database/daos/all_daos.h"
#include "core/utils/logging.h"
#include "repositories/firmware_repository/firmware_paths.h"
#include "repositories/db_forms/db_forms.h"
#include "repositories/repository_support.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

using namespace RepositorySupport;

// Maps rows of the file table to FileSystemEntryDbDTO values and keeps those rows in step with the
// firmware files on disk. Reads and saves go through the file DAO within the caller's transaction,
// if one is given. Deletion takes no transaction and treats each id on its own, so what was done
// for earlier ids stands when a later one fails.
QCoro::Task<std::vector<FileSystemEntryDbDTO>> FileSystemOfflineRepository::findAll(QString path, Tx *tx)
{
    QVariantMap filters;
    filters.insert(QStringLiteral("path"), path);
    filters.insert(QStringLiteral("scope"), QStringLiteral("firmware"));
    const auto rows = co_await db().fileDao().findAll(filters, tx);
    std::vector<FileSystemEntryDbDTO> out;
    for (const FileData &row : rows)
        out.push_back(DbForm<FileSystemEntryDbDTO>::fromDb(row));
    co_return out;
}

// The path is taken by value so that the coroutine frame owns it while the query is suspended.
QCoro::Task<std::optional<FileSystemEntryDbDTO>> FileSystemOfflineRepository::findOne(QString path, Tx *tx)
{
    const auto row = co_await db().fileDao().findOne(path, tx);
    if (!row)
        co_return std::nullopt;
    co_return DbForm<FileSystemEntryDbDTO>::fromDb(*row);
}

QCoro::Task<FileSystemEntryDbDTO> FileSystemOfflineRepository::save(QString path, Tx *tx)
{
    AppDatabase &database = db();
    const qint64 id = co_await database.fileDao().insert(path, tx);
    // The insert gives back only an id. The row is read within the same transaction, where an
    // insert not yet committed is visible.
    const auto row = co_await database.fileDao().findOneBy(id, database.file().id, tx);
    if (!row)
        throw std::runtime_error("The recorded firmware file could not be read back");
    co_return DbForm<FileSystemEntryDbDTO>::fromDb(*row);
}

QCoro::Task<void> FileSystemOfflineRepository::deleteMany(std::vector<qint64> ids)
{
    AppDatabase &database = db();
    for (const qint64 id : ids) {
        bool failed = false;
        try {
            const auto row = co_await database.fileDao().findOneBy(id, database.file().id);
            // An id listed twice ends up here on its second turn, once its row has been marked.
            if (!row || row->isDeleted) {
                qCWarning(lcData).noquote() << QStringLiteral("File not found in DB for id ") + QString::number(id);
                continue;
            }
            // A stored path that would lead outside the firmware folder is
            // refused here as well: nothing outside it is ever deleted.
            const QString file = FirmwarePaths::resolve(row->path);
            const QFileInfo info(file);
            // A file that is already gone is no failure: the removal is skipped and the row is
            // still marked.
            if ((info.exists() || info.isSymLink()) && !QFile::remove(file))
                throw std::runtime_error("the file could not be removed");
            // Marked only after the file is gone. If this step fails, the row stays live and a
            // later call can finish the work; the other order could leave a file on disk that no
            // live row points to.
            co_await database.fileDao().markAsDeleted(id);
        } catch (...) {
            failed = true;
        }
        if (failed)
            qCCritical(lcData).noquote() << QStringLiteral("An error has occured while deleting file with id: ")
                    + QString::number(id);
    }
}
