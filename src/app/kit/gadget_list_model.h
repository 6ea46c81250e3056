// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/counted_list_model.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

/// Named roles for list rows that are Q_GADGET values: one role per property
/// of the gadget, named as the property, and "item" for the whole value. QML
/// keeps the name `id` for itself, so a property `id` is also the role
/// "recordId". A delegate then declares what it shows by name:
///     delegate: Item { required property string name; required property int recordId }
namespace GadgetRoles {
inline constexpr int kItemRole = Qt::UserRole + 1;
/// "item", then every property of `gadget` in declaration order, then
/// "recordId" when it has a property `id`.
QHash<int, QByteArray> names(const QMetaObject *gadget);
/// The value of `role` of `row` (a QVariant holding a value of `gadget`).
QVariant read(const QMetaObject *gadget, const QVariant &row, int role);
} // namespace GadgetRoles

/// A list of Q_GADGET values for QML (rows a screen shows at once: settings,
/// channels, found devices). Roles are named after the gadget's properties.
/// A screen machine owns it and replaces its rows; QML never writes to it.
///
///     m_rows = GadgetListModel::of<RemoteRow>(this);
///     m_rows->setItems(rows); // QList<RemoteRow>
class GadgetListModel : public CountedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by a screen machine for its rows")

public:
    explicit GadgetListModel(const QMetaObject *gadget, QObject *parent = nullptr);

    template <typename T>
    static GadgetListModel *of(QObject *parent)
    {
        return new GadgetListModel(&T::staticMetaObject, parent);
    }

    template <typename T>
    void setItems(const QList<T> &items)
    {
        QVariantList rows;
        rows.reserve(items.size());
        for (const T &item : items)
            rows << QVariant::fromValue(item);
        setRows(std::move(rows));
    }
    /// Replaces every row (a model reset).
    void setRows(QVariantList rows);
    [[nodiscard]] const QVariantList &rows() const { return m_rows; }
    /// The row at `index` ({} outside).
    Q_INVOKABLE QVariant get(int index) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const QMetaObject *m_gadget;
    QVariantList m_rows;
};
