#pragma once

#include "core/enums/enums.h"
#include "core/utils/ordered_json.h"

#include <QString>

#include <optional>
#include <vector>

// Upload bodies of a memory with its remotes and buttons. The buttons key is
// "buttons" here ("remoteButtons" in the records the backend sends).

struct UpdateRemoteButtonApiRequest {
    qint64 order = 0;
    qint64 channel = 0;

    [[nodiscard]] OrderedJsonObject toJson() const;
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

    [[nodiscard]] OrderedJsonObject toJson() const;
};

struct CreateMemoryApiRequest {
    QString name;
    std::optional<QString> address;
    /// Server document id of the memory's type.
    QString memoryType;
    std::optional<std::vector<UpsertRemoteApiRequest>> remotes;
    bool isBlocked = false;

    [[nodiscard]] OrderedJsonObject toJson() const;
};

struct UpdateMemoryApiRequest {
    /// Server document id (also the end of the request path).
    QString id;
    QString name;
    std::optional<QString> address;
    bool isDeleted = false;
    std::optional<std::vector<UpsertRemoteApiRequest>> remotes;
    bool isBlocked = false;

    [[nodiscard]] OrderedJsonObject toJson() const;
};
