// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/requests/find_all.h"

#include <QString>

#include <algorithm>
#include <vector>

/// What the services' list calls share.
namespace ServiceLists {

/// The entities of stored records, in order.
template <typename Entity, typename Record>
std::vector<Entity> entitiesOf(const std::vector<Record> &records)
{
    std::vector<Entity> out;
    out.reserve(records.size());
    for (const Record &record : records)
        out.push_back(Entity::fromDTO(record));
    return out;
}

/// `request` narrowed to the rows of the user `userId`: a "userId" filter it
/// carries is replaced, so another account on this machine never sees them.
inline FindAllRequest ofUser(const FindAllRequest &request, qint64 userId)
{
    FilterMap filters = request.filters().value_or(FilterMap{});
    std::erase_if(filters, [](const auto &f) { return f.first == QStringLiteral("userId"); });
    filters.emplace_back(QStringLiteral("userId"), FilterValue(userId));
    return FindAllRequest(request.offset(), request.limit(), std::move(filters));
}

} // namespace ServiceLists
