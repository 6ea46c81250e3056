// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/ordered_json.h"
#include "models/api/json_fields.h"

#include <QString>

#include <optional>

/// Body that creates an entry on the backend.
struct CreateControlBoardEntryApiRequest {
    QString name;
    QString address;
    /// External code of the board model (the board identifier), not a document id.
    QString controlBoardModel;
    /// Always none for a locally saved entry.
    std::optional<QString> gatewayId;
    QString configuration;
    QString firmwareVersion;

    static constexpr auto kJson = std::tuple{
        ApiJson::field("name", &CreateControlBoardEntryApiRequest::name),
        ApiJson::field("address", &CreateControlBoardEntryApiRequest::address),
        ApiJson::field("controlBoardModel", &CreateControlBoardEntryApiRequest::controlBoardModel),
        ApiJson::field("gatewayId", &CreateControlBoardEntryApiRequest::gatewayId),
        ApiJson::field("configuration", &CreateControlBoardEntryApiRequest::configuration),
        ApiJson::field("firmwareVersion", &CreateControlBoardEntryApiRequest::firmwareVersion),
    };
    [[nodiscard]] OrderedJsonObject toJson() const { return ApiJson::toJson(*this); }
};

/// Body that updates an entry; configuration and firmware are never sent.
struct UpdateControlBoardEntryApiRequest {
    /// Server document id (also the end of the request path).
    QString id;
    QString name;
    QString address;
    bool isDeleted = false;

    static constexpr auto kJson = std::tuple{
        ApiJson::field("id", &UpdateControlBoardEntryApiRequest::id),
        ApiJson::field("name", &UpdateControlBoardEntryApiRequest::name),
        ApiJson::field("address", &UpdateControlBoardEntryApiRequest::address),
        ApiJson::field("isDeleted", &UpdateControlBoardEntryApiRequest::isDeleted),
    };
    [[nodiscard]] OrderedJsonObject toJson() const { return ApiJson::toJson(*this); }
};
