// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/network/http_client.h"
#include "models/api/dto/file_system_entry_api_dto.h"
#include "models/api/responses/check_firmware_api_response.h"
#include "repositories/repository_pair.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <vector>

using FirmwareAbstractRepository = AbstractRepository<class FirmwareKind>;

/// The backend's firmware tree.
class FirmwareOnlineRepository : public FirmwareAbstractRepository {
public:
    /// GET /firmware?path=<folder>: the folder's files and sub-folders.
    QCoro::Task<std::vector<FileSystemEntryApiDTO>> findAll(QString path);
    /// POST /firmware/check: which of `paths` the backend still offers.
    QCoro::Task<CheckFirmwareApiResponse> check(QStringList paths);
    /// GET /firmware/download?path=<path> into the firmware folder at the same
    /// relative path (folders created). The file appears only complete: an
    /// error status or a broken stream leaves no file under that name, and a
    /// body that is no whole Intel HEX text is not kept
    /// (DamagedFirmwareFileFailure, its reason as the detail). A path
    /// that is absolute, holds "." or ".." or leads outside the folder is
    /// refused (FirmwareDownloadFailure) before anything is sent or written.
    /// Returns "firmware" + separator + `path`.
    QCoro::Task<QString> download(QString path, HttpClient::ProgressCallback onProgress = {});
};

class FirmwareRepository {
public:
    static FirmwareOnlineRepository online() { return {}; }
};
