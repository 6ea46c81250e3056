#include "features/control_boards_discovery/presentation/cubit/bluetooth_discovery_completed_cubit.h"

#include "core/routing/route_table.h"

BluetoothDiscoveryCompletedCubit::BluetoothDiscoveryCompletedCubit(QObject *parent)
    : PageMachine(parent)
    , m_found(new DiscoveredDevicesModel(this))
{
}

void BluetoothDiscoveryCompletedCubit::setDevices(const QVariantList &devices)
{
    m_found->setDeviceList(devices);
    Q_EMIT setupChanged();
}

void BluetoothDiscoveryCompletedCubit::pick(int row)
{
    Q_EMIT replace(Routes::ControlBoardsConnectionRoute, m_found->connectionRouteArgs(row));
}

void BluetoothDiscoveryCompletedCubit::scanAgain()
{
    replaceWith(Routes::plain(Routes::ControlBoardsDiscoveryBluetoothRoute));
}
