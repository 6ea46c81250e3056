// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/network/http_client.h"
#include "models/entities/file_system_entry.h"

#include <QCoro/QCoroTask>

#include <vector>

/// Firmware files: a folder listed from the downloaded files and the
/// backend's tree, files downloaded once and recorded, and downloaded files
/// that the backend no longer offers removed.
class FirmwareService {
public:
    /// Every file and sub-folder directly inside `path` ("" is the top):
    /// downloaded ones first (newest first), then, when online, the backend's
    /// listing; an entry equal to an earlier one is left out.
    QCoro::Task<std::vector<FileSystemEntry>> findAll(QString path);
    /// Makes sure the file `path` is downloaded and recorded. A recorded file
    /// still on disk is not downloaded again; offline without it:
    /// FirmwareDownloadFailure "No internet connection".
    QCoro::Task<void> download(QString path, HttpClient::ProgressCallback onProgress = {});
    /// Deletes the downloaded files the backend reports as gone and marks
    /// their rows deleted.
    QCoro::Task<void> checkOrphans();
};
