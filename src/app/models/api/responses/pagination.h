// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/ordered_json.h"
#include "models/api/json_fields.h"

#include <QJsonObject>

/// Where a page lies in the whole list.
struct Pagination {
    qint64 total = 0;
    qint64 limit = 0;
    qint64 offset = 0;
    bool isLastPage = true;

    static constexpr const char *kName = "Pagination";
    /// "total", "limit", "offset" numbers (fraction dropped), "isLastPage" boolean.
    static constexpr auto kJson = std::tuple{
        ApiJson::field("total", &Pagination::total),
        ApiJson::field("limit", &Pagination::limit),
        ApiJson::field("offset", &Pagination::offset),
        ApiJson::field("isLastPage", &Pagination::isLastPage),
    };
    static Pagination fromJson(const QJsonObject &json) { return ApiJson::fromJson<Pagination>(json); }
    [[nodiscard]] OrderedJsonObject toJson() const { return ApiJson::toJson(*this); }

    friend bool operator==(const Pagination &, const Pagination &) = default;
};
