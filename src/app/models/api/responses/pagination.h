#pragma once

#include "core/utils/ordered_json.h"

#include <QJsonObject>

/// Where a page lies in the whole list.
struct Pagination {
    qint64 total = 0;
    qint64 limit = 0;
    qint64 offset = 0;
    bool isLastPage = true;

    /// "total", "limit", "offset" numbers (fraction dropped), "isLastPage" boolean.
    static Pagination fromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const;

    friend bool operator==(const Pagination &, const Pagination &) = default;
};
