// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/menu_model.h"

// Holds a menu's entries as the rows of a flat list model, one role for each field. setItems()
// replaces the whole list through resetRows(), while append() announces a single inserted row.
MenuModel::MenuModel(QObject *parent)
    : CountedListModel(parent)
{
}

void MenuModel::setItems(QList<MenuItem> items)
{
    if (items == m_items)
        return;
    resetRows([&] { m_items = std::move(items); });
}

void MenuModel::append(const QString &key, const QString &label, const QString &icon)
{
    // The new row's number is the count before the insertion, and it must be announced before
    // m_items grows.
    const int row = count();
    beginInsertRows({}, row, row);
    m_items.append(MenuItem{key, label, icon, {}, true});
    endInsertRows();
    Q_EMIT countChanged();
}

int MenuModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant MenuModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size())
        return {};
    const MenuItem &item = m_items.at(index.row());
    switch (role) {
    case KeyRole:
        return item.key;
    case LabelRole:
        return item.label;
    case IconRole:
        return item.icon;
    case PictureRole:
        return item.picture;
    case EnabledRole:
        return item.enabled;
    default:
        return {};
    }
}

QHash<int, QByteArray> MenuModel::roleNames() const
{
    // These names are what QML delegates bind to; renaming one breaks them without a compile
    // error.
    return {{KeyRole, "key"}, {LabelRole, "label"}, {IconRole, "iconName"}, {PictureRole, "picture"}, {EnabledRole, "isEnabled"}};
}
