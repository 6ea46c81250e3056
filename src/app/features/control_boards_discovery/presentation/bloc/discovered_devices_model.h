// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/bluetooth/custom_bluetooth_device.h"

#include <QAbstractListModel>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

/// Boards found by a Bluetooth scan, as the discovery lists show them, in
/// the order they were found. Each device also travels inside a QVariant as
/// std::shared_ptr<const CustomBluetoothDevice> (the completed screen's
/// route argument `devices`).
class DiscoveredDevicesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    /// The route argument form; the completed screen sets it.
    Q_PROPERTY(QVariantList devices READ deviceList WRITE setDeviceList NOTIFY countChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Roles {
        RemoteIdRole = Qt::UserRole + 1, ///< "remoteId": the Bluetooth device id
        NameRole,                        ///< "name": the advertised name ("Unknown Device" without one)
        SubtitleRole,                    ///< "subtitle": the board model's name, or "-"; where another
                                         ///< row shows the same name and model, also the address
                                         ///< ("Duo 230V · 5A:00:00:00:00:01")
        HasBoardRole,                    ///< "hasBoard": a control board is attached and was read
    };
    Q_ENUM(Roles)

    using DevicePtr = std::shared_ptr<const CustomBluetoothDevice>;

    explicit DiscoveredDevicesModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return int(m_devices.size()); }

    /// Shows `devices`: rows only ever added at the end are inserted, any
    /// other change resets the list.
    void setDevices(const QList<CustomBluetoothDevice> &devices);
    [[nodiscard]] const QList<DevicePtr> &devices() const { return m_devices; }

    /// The secondary text of a row: `model` alone, or with the device's
    /// address where a row that looks the same would otherwise not be told
    /// apart from it (`lookalike`).
    [[nodiscard]] static QString secondaryText(const QString &model, const QString &address, bool lookalike);

    [[nodiscard]] QVariantList deviceList() const;
    void setDeviceList(const QVariantList &devices);

    /// The ControlBoardsConnectionRoute arguments for the device in `row`
    /// (empty for a row that does not exist): the connection gate over
    /// Bluetooth, then the configuration summary of that device.
    Q_INVOKABLE QVariantMap connectionRouteArgs(int row) const;

Q_SIGNALS:
    void countChanged();

private:
    /// Whether another row shows the same name and model as `row`.
    [[nodiscard]] bool hasLookalike(qsizetype row) const;
    /// The rows before `first` show their texts again (a lookalike may have come).
    void refreshTexts(qsizetype first);

    QList<DevicePtr> m_devices;
};
