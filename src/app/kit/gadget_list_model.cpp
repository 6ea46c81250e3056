// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/gadget_list_model.h"

#include <QMetaProperty>

namespace GadgetRoles {

// Role numbers follow the property indexes. For a gadget with the properties id and name,
// kItemRole is "item", + 1 is id, + 2 is name and + 3 is "recordId". read() undoes this
// arithmetic, so the two must change together.
QHash<int, QByteArray> names(const QMetaObject *gadget)
{
    QHash<int, QByteArray> roles{{kItemRole, "item"}};
    if (!gadget)
        return roles;
    for (int i = 0; i < gadget->propertyCount(); ++i)
        roles.insert(kItemRole + 1 + i, gadget->property(i).name());
    if (gadget->indexOfProperty("id") >= 0)
        roles.insert(kItemRole + 1 + gadget->propertyCount(), "recordId");
    return roles;
}

QVariant read(const QMetaObject *gadget, const QVariant &row, int role)
{
    // A row has no one text to display: views read it by its named roles.
    if (role == kItemRole)
        return row;
    int index = role - kItemRole - 1;
    if (gadget && index == gadget->propertyCount())
        index = gadget->indexOfProperty("id"); // "recordId"
    // Standard roles such as Qt::DisplayRole lie below kItemRole, give a negative index and end
    // here. The type check matters because readOnGadget takes a raw pointer and would read a value
    // of another type as this gadget.
    if (!gadget || index < 0 || index >= gadget->propertyCount() || row.metaType().metaObject() != gadget)
        return {};
    return gadget->property(index).readOnGadget(row.constData());
}

} // namespace GadgetRoles

GadgetListModel::GadgetListModel(const QMetaObject *gadget, QObject *parent)
    : CountedListModel(parent)
    , m_gadget(gadget)
{
}

void GadgetListModel::setRows(QVariantList rows)
{
    resetRows([&] { m_rows = std::move(rows); });
}

QVariant GadgetListModel::get(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index) : QVariant();
}

int GadgetListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant GadgetListModel::data(const QModelIndex &index, int role) const
{
    // An index kept from a longer list may point past the end, where at() must not be called.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    return GadgetRoles::read(m_gadget, m_rows.at(index.row()), role);
}

QHash<int, QByteArray> GadgetListModel::roleNames() const
{
    // Taken from the type and not from the rows, so an empty list has its roles too.
    return GadgetRoles::names(m_gadget);
}
