// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>

#include <stdexcept>

/// Splitting of long values into the pieces one radio write can carry.
namespace DataChunking {

/// Consecutive pieces of at most `size` elements in order, the last one
/// shorter; none for an empty list.
template <typename T>
QList<QList<T>> chunked(const QList<T> &items, qsizetype size)
{
    if (size <= 0)
        throw std::invalid_argument("chunk size must be positive");
    QList<QList<T>> pieces;
    pieces.reserve((items.size() + size - 1) / size);
    for (qsizetype i = 0; i < items.size(); i += size)
        pieces.append(items.mid(i, size));
    return pieces;
}

} // namespace DataChunking
