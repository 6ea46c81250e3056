// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/ordered_json.h"

#include <QStringList>

/// Asks which of the locally downloaded firmware paths the backend still offers.
struct CheckFirmwareApiRequest {
    QStringList paths;

    [[nodiscard]] OrderedJsonObject toJson() const
    {
        OrderedJsonArray list;
        for (const QString &p : paths)
            list.append(QJsonValue(p));
        OrderedJsonObject json;
        json.insert(QStringLiteral("paths"), list);
        return json;
    }
};

/// Asks the backend to create `count` virtual remotes.
struct CreateVirtualRemotesApiRequest {
    int count = 0;

    [[nodiscard]] OrderedJsonObject toJson() const
    {
        OrderedJsonObject json;
        json.insert(QStringLiteral("count"), count);
        return json;
    }
};
