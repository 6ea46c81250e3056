// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "core/utils/ordered_json.h"
#include "models/api/json_fields.h"

#include <QString>

#include <optional>
#include <vector>

// Upload bodies of a memory with its remotes and buttons. The buttons key is
// "buttons" here ("remoteButtons" in the records the backend sends).

struct UpdateRemoteButtonApiRequest {
    qint64 order = 0;
    qint64 channel = 0;

    static constexpr auto kJson = std::tuple{
        ApiJson::field("order", &UpdateRemoteButtonApiRequest::order),
        ApiJson::field("channel", &UpdateRemoteButtonApiRequest::channel),
    };
    [[nodiscard]] OrderedJsonObject toJson() const { return ApiJson::toJson(*this); }
};

struct UpsertRemoteApiRequest {
    /// Server document id; none for a remote the backend does not know yet.
    std::optional<QString> id;
    QString name;
    QString code;
    std::optional<QString> counter;
    RemoteType type = RemoteType::physical;
    /// Never null on the wire: [] when there are none.
    std::vector<UpdateRemoteButtonApiRequest> buttons;

    static constexpr auto kJson = std::tuple{
        ApiJson::field("id", &UpsertRemoteApiRequest::id),
        ApiJson::field("name", &UpsertRemoteApiRequest::name),
        ApiJson::field("code", &UpsertRemoteApiRequest::code),
        ApiJson::field("counter", &UpsertRemoteApiRequest::counter),
        ApiJson::field("type", &UpsertRemoteApiRequest::type),
        ApiJson::field("buttons", &UpsertRemoteApiRequest::buttons),
    };
    [[nodiscard]] OrderedJsonObject toJson() const { return ApiJson::toJson(*this); }
};

struct CreateMemoryApiRequest {
    QString name;
    std::optional<QString> address;
    /// Server document id of the memory's type.
    QString memoryType;
    std::optional<std::vector<UpsertRemoteApiRequest>> remotes;
    bool isBlocked = false;

    static constexpr auto kJson = std::tuple{
        ApiJson::field("name", &CreateMemoryApiRequest::name),
        ApiJson::field("address", &CreateMemoryApiRequest::address),
        ApiJson::field("memoryType", &CreateMemoryApiRequest::memoryType),
        ApiJson::field("remotes", &CreateMemoryApiRequest::remotes),
        ApiJson::field("isBlocked", &CreateMemoryApiRequest::isBlocked),
    };
    [[nodiscard]] OrderedJsonObject toJson() const { return ApiJson::toJson(*this); }
};

struct UpdateMemoryApiRequest {
    /// Server document id (also the end of the request path).
    QString id;
    QString name;
    std::optional<QString> address;
    bool isDeleted = false;
    std::optional<std::vector<UpsertRemoteApiRequest>> remotes;
    bool isBlocked = false;

    static constexpr auto kJson = std::tuple{
        ApiJson::field("id", &UpdateMemoryApiRequest::id),
        ApiJson::field("name", &UpdateMemoryApiRequest::name),
        ApiJson::field("address", &UpdateMemoryApiRequest::address),
        ApiJson::field("isDeleted", &UpdateMemoryApiRequest::isDeleted),
        ApiJson::field("remotes", &UpdateMemoryApiRequest::remotes),
        ApiJson::field("isBlocked", &UpdateMemoryApiRequest::isBlocked),
    };
    [[nodiscard]] OrderedJsonObject toJson() const { return ApiJson::toJson(*this); }
};
