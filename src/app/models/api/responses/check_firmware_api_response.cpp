// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/api/responses/check_firmware_api_response.h"

#include "models/api/api_json.h"

CheckFirmwareApiResponse CheckFirmwareApiResponse::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("CheckFirmwareApiResponse"));
    const QJsonObject paths = r.requireObject(QStringLiteral("paths"));
    CheckFirmwareApiResponse out;
    for (auto it = paths.constBegin(); it != paths.constEnd(); ++it) {
        // The type is checked first because toBool() turns a non-boolean into false, which would
        // read as firmware that is gone.
        if (!it.value().isBool())
            r.fail(QStringLiteral("paths.") + it.key(), QStringLiteral("must be a boolean"));
        out.paths.emplace_back(it.key(), it.value().toBool());
    }
    return out;
}

CheckFirmwareApiResponse CheckFirmwareApiResponse::fromResponseBody(const QJsonObject &body)
{
    const JsonReader r(body, QStringLiteral("CheckFirmwareApiResponse"));
    // Unwraps the "data" envelope; the reader over the whole body supplies the context for errors
    // at this outer level.
    return ApiJson::object<CheckFirmwareApiResponse>(r, QStringLiteral("data"));
}

OrderedJsonObject CheckFirmwareApiResponse::toJson() const
{
    OrderedJsonObject map;
    // Writes the pairs back as one object keyed by path. The result has no "data" wrapper, so it
    // matches what fromJson reads, not fromResponseBody.
    for (const auto &[path, exists] : paths)
        map.insert(path, exists);
    OrderedJsonObject json;
    json.insert(QStringLiteral("paths"), map);
    return json;
}
