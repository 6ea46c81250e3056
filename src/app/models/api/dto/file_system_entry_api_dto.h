// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/ordered_json.h"
#include "models/abstract/dto/file_system_entry_dto.h"
#include "models/api/json_fields.h"

#include <QJsonObject>

#include <optional>
#include <vector>

/// One entry of a backend firmware folder listing.
class FileSystemEntryApiDTO
    : public ApiJson::ApiRecord<FileSystemEntryApiDTO, FileSystemEntryFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "FileSystemEntryApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("id", &Fields::id),
        ApiJson::field("path", &Fields::path),
        ApiJson::field("type", &Fields::type),
    };
    /// The folder listing answer {"data": [entry...]} (no pagination).
    static std::vector<FileSystemEntryApiDTO> listFromJson(const QJsonObject &json)
    {
        const JsonReader r(json, QStringLiteral("FirmwareListing"));
        return ApiJson::objectArray<FileSystemEntryApiDTO>(r, QStringLiteral("data"));
    }
};
