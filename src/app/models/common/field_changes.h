// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <optional>
#include <tuple>
#include <utility>

// The values of an entity and the changes of its copyWith come from one
// declaration: a field struct template `XFieldsOf<W>` whose members are all
// `W<T> name` (scalars `W<T> name{}`). `XFieldsOf<Plain>` holds the values,
// `XFieldsOf<std::optional>` one change per member (unset ones keep their
// value), in the same order.

/// The wrapper of the values: the type itself.
template <typename T>
using Plain = T;

namespace FieldChanges {

/// The N members of an aggregate, as references.
template <std::size_t N, typename Aggregate>
auto members(Aggregate &s)
{
    if constexpr (N == 3) {
        auto &[a, b, c] = s;
        return std::tie(a, b, c);
    } else if constexpr (N == 5) {
        auto &[a, b, c, d, e] = s;
        return std::tie(a, b, c, d, e);
    } else if constexpr (N == 8) {
        auto &[a, b, c, d, e, f, g, h] = s;
        return std::tie(a, b, c, d, e, f, g, h);
    } else {
        static_assert(N == 10, "members<N>: add the count");
        auto &[a, b, c, d, e, f, g, h, i, j] = s;
        return std::tie(a, b, c, d, e, f, g, h, i, j);
    }
}

template <typename T>
void replace(T &member, const std::optional<T> &change)
{
    if (change)
        member = *change;
}

/// `fields` with each of its N members replaced where `changes` sets it (a
/// count or a type that does not match does not compile).
template <std::size_t N, typename Fields, typename Changes>
Fields applied(Fields fields, const Changes &changes)
{
    auto to = members<N>(fields);
    const auto from = members<N>(changes);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (replace(std::get<I>(to), std::get<I>(from)), ...);
    }(std::make_index_sequence<N>{});
    return fields;
}

} // namespace FieldChanges
