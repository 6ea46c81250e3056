// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/api/dto/memory_api_dto.h"

#include "models/entities/remote.h"

using namespace ApiJson;

// Defined here, where the entity header with RemoteTypes is included, so json_fields.h needs only
// the declaration.
void ApiJson::JsonValue<RemoteType>::write(OrderedJsonObject &json, const QString &key, RemoteType value)
{
    json.insert(key, RemoteTypes::value(value));
}

// The answer has no enclosing object, so the list name given here stands in for a record name in
// errors.
std::vector<RemoteApiDTO> RemoteApiDTO::listFromJson(const QJsonArray &json)
{
    return readObjects<RemoteApiDTO>(json, QStringLiteral("RemoteApiDTO list"),
                                     [](const QJsonObject &item) { return RemoteApiDTO::fromJson(item); });
}
