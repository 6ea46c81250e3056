// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/counted_list_model.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// One entry of a menu: `key` is what the machine is told when it is chosen;
/// `label` is shown as it is (translated by the machine); `icon` names a kit
/// icon, `picture` an image (one of the two, or neither).
struct MenuItem {
    QString key;
    QString label;
    QString icon;
    QString picture;
    bool enabled = true;

    bool operator==(const MenuItem &) const = default;
};

/// A menu as a list model (roles key, label, iconName, picture, isEnabled: an
/// Item has its own `enabled` and a button its own `icon`), built by
/// a machine in C++; the kit's ActionList and CustomPopupMenu show it and
/// hand the chosen key back. A new list equal to the shown one changes
/// nothing, so the view keeps its rows.
class MenuModel : public CountedListModel {
    Q_OBJECT
    QML_ELEMENT

public:
    enum Roles { KeyRole = Qt::UserRole + 1, LabelRole, IconRole, PictureRole, EnabledRole };

    explicit MenuModel(QObject *parent = nullptr);

    void setItems(QList<MenuItem> items);
    [[nodiscard]] const QList<MenuItem> &items() const { return m_items; }
    /// Adds an entry at the end (menus written in QML: the kit's own tests).
    Q_INVOKABLE void append(const QString &key, const QString &label, const QString &icon = {});

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<MenuItem> m_items;
};
