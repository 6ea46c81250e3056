// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/api/api_json.h"
#include "models/api/responses/pagination.h"

#include <QJsonObject>

#include <concepts>
#include <functional>
#include <vector>

/// One page of results, from the backend or from a local read.
template <typename T>
struct FindAllResponse {
    std::vector<T> data;
    Pagination pagination;

    /// Reads {"data": [item...], "pagination": {...}}; other keys are ignored.
    /// Each item is an object handed to `itemReader`. Nothing of a page that
    /// fails to read is returned.
    static FindAllResponse fromJson(const QJsonObject &json,
                                    const std::function<T(const QJsonObject &)> &itemReader)
    {
        const JsonReader r(json, QStringLiteral("FindAllResponse"));
        std::vector<T> items = ApiJson::readObjects<T>(r.requireArray(QStringLiteral("data")),
                                                       QStringLiteral("FindAllResponse.data"), itemReader);
        Pagination pagination = ApiJson::object<Pagination>(r, QStringLiteral("pagination"));
        return {std::move(items), pagination};
    }

    /// Reads the items with T::fromJson.
    static FindAllResponse fromJson(const QJsonObject &json)
        requires requires(const QJsonObject &o) { T::fromJson(o); }
    {
        return fromJson(json, [](const QJsonObject &item) { return T::fromJson(item); });
    }

    friend bool operator==(const FindAllResponse &a, const FindAllResponse &b)
        requires std::equality_comparable<T>
    {
        return a.data == b.data && a.pagination == b.pagination;
    }
};
