// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/ordered_json.h"

#include <QJsonObject>
#include <QString>

#include <utility>
#include <vector>

/// Which firmware paths still exist on the backend (true) or are gone (false).
struct CheckFirmwareApiResponse {
    std::vector<std::pair<QString, bool>> paths;

    /// Reads "paths" from the object under the answer's "data"; every value
    /// must be a boolean. (Qt's JSON object orders keys by text, so the paths
    /// come in that order.)
    static CheckFirmwareApiResponse fromJson(const QJsonObject &json);
    /// Reads the whole answer {"data": {"paths": {...}}}.
    static CheckFirmwareApiResponse fromResponseBody(const QJsonObject &body);
    [[nodiscard]] OrderedJsonObject toJson() const;
};
