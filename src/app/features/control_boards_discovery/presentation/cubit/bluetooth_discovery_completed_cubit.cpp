// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_discovery/presentation/cubit/bluetooth_discovery_completed_cubit.h"

#include "navigation/route_table.h"

#include <algorithm>

BluetoothDiscoveryCompletedCubit::BluetoothDiscoveryCompletedCubit(QObject *parent)
    : PageMachine(parent)
    , m_found(new DiscoveredDevicesModel(this))
{
}

void BluetoothDiscoveryCompletedCubit::setDevices(const QVariantList &devices)
{
    // The list is filled before setupChanged(), so whoever reacts to the signal reads the new
    // rows. Entries that do not hold a device pointer are dropped by the model.
    m_found->setDeviceList(devices);
    Q_EMIT setupChanged();
}

void BluetoothDiscoveryCompletedCubit::pick(int row)
{
    // The row counts within the filtered list of the model, not within the argument passed to
    // setDevices().
    Q_EMIT replace(Routes::ControlBoardsConnectionRoute, m_found->connectionRouteArgs(row));
}

void BluetoothDiscoveryCompletedCubit::scanAgain()
{
    replaceWith(Routes::plain(Routes::ControlBoardsDiscoveryBluetoothRoute));
}

void BluetoothDiscoveryCompletedCubit::setUnknownModels(int count)
{
    // A negative count from the route becomes 0: -3 gives 0, 2 stays 2.
    setArgument(m_unknownModels, std::max(count, 0));
}

void BluetoothDiscoveryCompletedCubit::synchronise()
{
    m_synchronisation.request(this, [this] { replaceAllWith({Routes::plain(Routes::SyncRoute)}); });
}
