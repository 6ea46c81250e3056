// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"

#include <QString>

#include <optional>

// Local write requests of memories, remotes and buttons. Every id is a local
// row id.

struct CreateMemoryDbRequest {
    QString name;
    std::optional<QString> address;
    qint64 memoryType = 0;
    qint64 user = 0;
    bool isBlocked = false;
};

/// No user (the owner never changes) and no remotes (written through their own
/// requests and the memory's remote links).
struct UpdateMemoryDbRequest {
    qint64 id = 0;
    QString name;
    std::optional<QString> address;
    qint64 memoryType = 0;
    bool isBlocked = false;
};

struct CreateRemoteDbRequest {
    QString name;
    QString code;
    /// Never null: an absent counter is written as "".
    QString counter;
    RemoteType type = RemoteType::physical;
};

struct UpdateRemoteDbRequest {
    qint64 id = 0;
    QString name;
    QString code;
    QString counter;
    RemoteType type = RemoteType::physical;
};

struct CreateRemoteButtonDbRequest {
    qint64 order = 0;
    qint64 channel = 0;
    qint64 remote = 0;
    qint64 memory = 0;
};
