// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/common/utc_date_time.h"

#include <QString>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

/// A value of a page filter; std::monostate is null (the filter counts as absent).
using FilterValue = std::variant<std::monostate, QString, qint64, bool, UtcDateTime>;
/// Filters in the order given (the query keeps it).
using FilterMap = std::vector<std::pair<QString, FilterValue>>;
/// A query parameter value (never null).
using QueryValue = std::variant<QString, qint64, bool, UtcDateTime>;
/// Query parameters in order.
using QueryParameters = std::vector<std::pair<QString, QueryValue>>;

/// One page request, for the backend and for local reads alike. For the
/// backend `offset` is a page index (0, 1, ...); local reads page by ten rows,
/// -1 meaning all rows.
class FindAllRequest {
public:
    explicit FindAllRequest(qint64 offset, std::optional<int> limit = std::nullopt,
                            std::optional<FilterMap> filters = std::nullopt)
        : m_offset(offset)
        , m_limit(limit)
        , m_filters(std::move(filters))
    {
    }

    [[nodiscard]] qint64 offset() const { return m_offset; }
    [[nodiscard]] const std::optional<int> &limit() const { return m_limit; }
    [[nodiscard]] const std::optional<FilterMap> &filters() const { return m_filters; }
    /// The filter's value; none when the filter is absent or null.
    [[nodiscard]] std::optional<FilterValue> filter(const QString &key) const;
    /// Typed lookups for local reads: none when absent or null; a value of
    /// another kind throws std::invalid_argument naming the filter.
    [[nodiscard]] std::optional<QString> textFilter(const QString &key) const;
    [[nodiscard]] std::optional<qint64> integerFilter(const QString &key) const;
    [[nodiscard]] std::optional<bool> boolFilter(const QString &key) const;

    /// The query parameters: "offset", then "limit" when set, then every
    /// non-null filter in order; a filter named "offset" or "limit" replaces
    /// that parameter in place.
    [[nodiscard]] QueryParameters toJson() const;
    /// The URL query text of toJson() (without "?"): keys and texts
    /// percent-encoded with a space as "+", date-times in their plain form
    /// with the space as "%20".
    [[nodiscard]] QString toQuery() const { return renderQuery(toJson()); }

    static QString renderQuery(const QueryParameters &parameters);
    /// One value as it appears in a query.
    static QString renderValue(const QueryValue &value);

private:
    qint64 m_offset;
    std::optional<int> m_limit;
    std::optional<FilterMap> m_filters;
};
