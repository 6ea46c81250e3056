#pragma once

#include "core/utils/ordered_json.h"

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

    [[nodiscard]] OrderedJsonObject toJson() const
    {
        OrderedJsonObject json;
        json.insert(QStringLiteral("name"), name)
            .insert(QStringLiteral("address"), address)
            .insert(QStringLiteral("controlBoardModel"), controlBoardModel)
            .insertOptional(QStringLiteral("gatewayId"), gatewayId)
            .insert(QStringLiteral("configuration"), configuration)
            .insert(QStringLiteral("firmwareVersion"), firmwareVersion);
        return json;
    }
};

/// Body that updates an entry; configuration and firmware are never sent.
struct UpdateControlBoardEntryApiRequest {
    /// Server document id (also the end of the request path).
    QString id;
    QString name;
    QString address;
    bool isDeleted = false;

    [[nodiscard]] OrderedJsonObject toJson() const
    {
        OrderedJsonObject json;
        json.insert(QStringLiteral("id"), id)
            .insert(QStringLiteral("name"), name)
            .insert(QStringLiteral("address"), address)
            .insert(QStringLiteral("isDeleted"), isDeleted);
        return json;
    }
};
