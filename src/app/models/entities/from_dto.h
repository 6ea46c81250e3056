// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>

#include <optional>

// Lists of entities built from the lists of a record's form, item by item
// with the entity's fromDTO.

template <typename Entity, typename Items>
QList<Entity> fromDTOs(const Items &items)
{
    QList<Entity> out;
    out.reserve(static_cast<qsizetype>(items.size()));
    for (const auto &item : items)
        out.append(Entity::fromDTO(item));
    return out;
}

/// None stays none (a form without the list), an empty list stays empty.
template <typename Entity, typename Items>
std::optional<QList<Entity>> fromDTOs(const std::optional<Items> &items)
{
    if (!items)
        return std::nullopt;
    return fromDTOs<Entity>(*items);
}
