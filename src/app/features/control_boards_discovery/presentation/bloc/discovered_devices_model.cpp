// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_discovery/presentation/bloc/discovered_devices_model.h"

#include "features/control_boards_discovery/utils/board_routes.h"

namespace {

// The dash stands in for a missing model everywhere in this file, so two devices without a model
// count as having the same model in hasLookalike().
QString modelName(const CustomBluetoothDevice &device)
{
    return device.model() ? device.model()->name() : QStringLiteral("-");
}

} // namespace

DiscoveredDevicesModel::DiscoveredDevicesModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int DiscoveredDevicesModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_devices.size());
}

QVariant DiscoveredDevicesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_devices.size())
        return {};
    const CustomBluetoothDevice &device = *m_devices.at(index.row());
    switch (role) {
    case RemoteIdRole:
        return device.remoteId();
    case NameRole:
        return device.name();
    case SubtitleRole:
        // Depends on the other rows as well as this one, and is worked out on each read. That is
        // why refreshTexts() must announce this role when rows are added.
        return secondaryText(modelName(device), device.remoteId(), hasLookalike(index.row()));
    case HasBoardRole:
        return device.boardInfo().has_value();
    default:
        return {};
    }
}

QString DiscoveredDevicesModel::secondaryText(const QString &model, const QString &address, bool lookalike)
{
    return lookalike ? model + QStringLiteral(" · ") + address : model;
}

bool DiscoveredDevicesModel::hasLookalike(qsizetype row) const
{
    const CustomBluetoothDevice &device = *m_devices.at(row);
    const QString model = modelName(device);
    for (qsizetype i = 0; i < m_devices.size(); ++i) {
        // Two rows named "Pump" with model "Duo 230V" both get their address; a third "Pump" with
        // another model does not.
        if (i != row && m_devices.at(i)->name() == device.name() && modelName(*m_devices.at(i)) == model)
            return true;
    }
    return false;
}

void DiscoveredDevicesModel::refreshTexts(qsizetype first)
{
    // With `first` 3, rows 0 to 2 are announced. With 0 there are no earlier rows, and the range
    // would end at -1.
    if (first > 0)
        Q_EMIT dataChanged(index(0), index(int(first) - 1), {SubtitleRole});
}

QHash<int, QByteArray> DiscoveredDevicesModel::roleNames() const
{
    return {{RemoteIdRole, "remoteId"}, {NameRole, "name"}, {SubtitleRole, "subtitle"}, {HasBoardRole, "hasBoard"}};
}

void DiscoveredDevicesModel::setDevices(const QList<CustomBluetoothDevice> &devices)
{
    // True when the old rows are a prefix of the new list, compared by id. A, B to A, B, C inserts
    // row 2; A, B to B, C resets, which makes views rebuild their rows.
    bool grows = devices.size() >= m_devices.size();
    for (qsizetype i = 0; grows && i < m_devices.size(); ++i)
        grows = devices.at(i).remoteId() == m_devices.at(i)->remoteId();
    if (grows) {
        // Same ids in the same order: nothing is signalled, and other changed fields of a listed
        // device are not taken over.
        if (devices.size() == m_devices.size())
            return;
        const qsizetype before = m_devices.size();
        // Both bounds are inclusive: growing from 2 to 4 devices inserts rows 2 to 3. Equal sizes
        // have returned above, so the range is never empty.
        beginInsertRows({}, int(before), int(devices.size()) - 1);
        for (qsizetype i = before; i < devices.size(); ++i)
            m_devices.append(std::make_shared<const CustomBluetoothDevice>(devices.at(i)));
        endInsertRows();
        // Has to follow the insertion, as the subtitles read again must already see the new rows.
        refreshTexts(before);
    } else {
        beginResetModel();
        m_devices.clear();
        for (const CustomBluetoothDevice &d : devices)
            m_devices.append(std::make_shared<const CustomBluetoothDevice>(d));
        endResetModel();
    }
    Q_EMIT countChanged();
}

QVariantList DiscoveredDevicesModel::deviceList() const
{
    QVariantList out;
    for (const DevicePtr &d : m_devices)
        out.append(QVariant::fromValue(d));
    return out;
}

void DiscoveredDevicesModel::setDeviceList(const QVariantList &devices)
{
    beginResetModel();
    m_devices.clear();
    for (const QVariant &v : devices) {
        // Values of another type and null pointers are left out, so the list can be shorter than
        // the argument. Together with make_shared in setDevices() this keeps m_devices free of
        // nulls, which the other methods rely on when they dereference.
        if (v.metaType() == QMetaType::fromType<DevicePtr>()) {
            if (DevicePtr d = v.value<DevicePtr>())
                m_devices.append(std::move(d));
        }
    }
    endResetModel();
    // Sent even if the count is the same, since the `devices` property uses this signal too.
    Q_EMIT countChanged();
}

QVariantMap DiscoveredDevicesModel::connectionRouteArgs(int row) const
{
    if (row < 0 || row >= m_devices.size())
        return {};
    const CustomBluetoothDevice &d = *m_devices.at(row);
    const QVariantMap summary =
        BoardRoutes::summaryArgs(d.boardInfo(), d.model(), ConnectionType::bluetooth, d.remoteId(), d.eeprom());
    // A board is attached when its memory-type block says so, whether or not
    // its status block could be read with a known model: such a board is
    // never let through without its password.
    const bool boardAttached = d.boardInfo().has_value() || d.eeprom().isBoardConnected();
    return BoardRoutes::connectionArgs(ConnectionType::bluetooth, d.remoteId(), modelName(d), boardAttached, summary);
}
