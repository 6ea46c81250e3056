// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractListModel>

/// A list model with the `count` QML binds to (empty states, headers): the
/// count is rowCount(), and resetRows() replaces every row and reports a
/// changed count.
class CountedListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int count() const { return rowCount(); }

Q_SIGNALS:
    void countChanged();

protected:
    /// A model reset around `replace`, which swaps in the new rows.
    template <typename F>
    void resetRows(F replace)
    {
        const int before = count();
        beginResetModel();
        replace();
        endResetModel();
        if (count() != before)
            Q_EMIT countChanged();
    }
};
