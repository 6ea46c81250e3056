// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/firmware_service.h"

#include "core/exceptions/custom_exception.h"
#include "platform/connectivity/network_info.h"
#include "core/utils/logging.h"
#include "repositories/file_system_repository/file_system_repository.h"
#include "repositories/firmware_repository/firmware_paths.h"
#include "repositories/firmware_repository/firmware_repository.h"

#include <QFileInfo>

#include <algorithm>

namespace {

/// Insertion-ordered set of entries (equal by path and type).
void addOnce(std::vector<FileSystemEntry> &entries, FileSystemEntry entry)
{
    if (std::find(entries.begin(), entries.end(), entry) == entries.end())
        entries.push_back(std::move(entry));
}

QStringList segmentsOf(const QString &path)
{
    // Empty parts are dropped, so "/a//b/" gives a and b, and "" gives an empty list. The depth
    // arithmetic in findAll relies on this.
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

QCoro::Task<std::vector<FileSystemEntry>> FirmwareService::findAll(QString path)
{
    const bool online = co_await NetworkInfo().checkConnection();
    const QStringList folder = segmentsOf(path);
    // The number of segments a direct child has. For the folder "a/b" it is 3, and for the top
    // folder it is 1.
    const qsizetype depth = folder.size() + 1;
    qCInfo(lcData).noquote() << QStringLiteral("Retrieving all the firmware files and directories, online: ")
            + (online ? QStringLiteral("true") : QStringLiteral("false"));

    std::vector<FileSystemEntry> entries;
    const auto rows = co_await FileSystemRepository::offline().findAll(path);
    for (const FileSystemEntryDbDTO &row : rows) {
        const QStringList segments = segmentsOf(row.path());
        // The text prefix match of the table also finds siblings whose name
        // merely begins like the folder ("ab" for "a"): keep only rows below it.
        if (segments.size() < depth || segments.mid(0, folder.size()) != folder)
            continue;
        // With the folder "a/b", the row "a/b/c.bin" has exactly 3 segments and is listed as a
        // file. "a/b/d/e.bin" has 4, so it is cut to "a/b/d" and listed as a directory. Further
        // files below "a/b/d" give an equal entry, which addOnce drops, so the directory keeps the
        // id of the first row that led to it.
        if (segments.size() == depth)
            addOnce(entries, FileSystemEntry(row.id(), row.path(), FileSystemEntryType::file));
        else
            addOnce(entries, FileSystemEntry(row.id(), segments.mid(0, depth).join(QLatin1Char('/')),
                                             FileSystemEntryType::directory));
    }
    // The backend's items come second on purpose: where path and type are equal, the downloaded
    // entry with its local id stays. A listing that fails is not caught here, so it fails the
    // whole call even if local entries were found.
    if (online) {
        const auto listing = co_await FirmwareRepository::online().findAll(path);
        for (const FileSystemEntryApiDTO &item : listing)
            addOnce(entries, FileSystemEntry::fromDTO(item));
    }
    co_return entries;
}

QCoro::Task<void> FirmwareService::download(QString path, HttpClient::ProgressCallback onProgress)
{
    const bool online = co_await NetworkInfo().checkConnection();
    // Refuses a path that would lead outside the firmware folder before anything else.
    const QString file = FirmwarePaths::resolve(path);
    const std::optional<FileSystemEntryDbDTO> recorded = co_await FileSystemRepository::offline().findOne(path);
    // Both the record and the file are needed to stop here. A file without a record is downloaded
    // again and then recorded; a record without its file is downloaded again and keeps its row.
    if (recorded && QFileInfo(file).isFile()) {
        qCInfo(lcData) << "Firmware file already downloaded, id" << *recorded->id();
        co_return;
    }
    qCWarning(lcData) << "Firmware file not downloaded yet";
    if (!online) {
        qCCritical(lcData) << "No internet connection for the firmware download";
        throw FirmwareDownloadFailure(QStringLiteral("No internet connection"));
    }
    // The row is saved only after the download has returned, so one that throws leaves no new
    // record behind.
    co_await FirmwareRepository::online().download(path, std::move(onProgress));
    // A record whose file had gone keeps its row; only a new file gets one.
    if (!recorded)
        co_await FileSystemRepository::offline().save(path);
}

QCoro::Task<void> FirmwareService::checkOrphans()
{
    // The empty path selects the rows of all folders, not just those of one.
    const auto rows = co_await FileSystemRepository::offline().findAll(QString());
    std::vector<FileSystemEntry> local;
    QStringList paths;
    for (const FileSystemEntryDbDTO &row : rows) {
        local.push_back(FileSystemEntry::fromDTO(row));
        // Each path is sent once, even if several rows share it.
        if (!paths.contains(row.path()))
            paths << row.path();
    }
    // With nothing recorded, the backend is not asked at all.
    if (paths.isEmpty()) {
        qCInfo(lcData) << "No downloaded firmware to check";
        co_return;
    }
    const CheckFirmwareApiResponse answer = co_await FirmwareRepository::online().check(paths);
    std::vector<qint64> toDelete;
    for (const auto &[path, available] : answer.paths) {
        const auto it = std::find_if(local.begin(), local.end(), [&](const FileSystemEntry &e) { return e.path() == path; });
        // The loop follows the backend's answer, so a path in it that has no local row is passed
        // over instead of dereferencing end().
        if (it == local.end()) {
            qCWarning(lcData).noquote() << QStringLiteral("Local firmware entry with path ") + path
                    + QStringLiteral(" not found, skipping");
            continue;
        }
        if (available)
            continue;
        qCWarning(lcData).noquote() << QStringLiteral("Local firmware entry with path ") + path
                + QStringLiteral(" not found online, deleting local entry");
        // Ids are gathered first and deleted in one call after the whole answer has been gone
        // through. If the check itself throws, nothing is deleted.
        if (it->id())
            toDelete.push_back(*it->id());
    }
    if (!toDelete.empty())
        co_await FileSystemRepository::offline().deleteMany(toDelete);
}
