// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/home/presentation/cubit/home_cubit.h"

#include "core/di/service_container.h"
#include "platform/connectivity/network_info.h"
#include "kit/screen_request.h"
#include "navigation/route_table.h"
#include "features/home/exceptions/home_exceptions.h"
#include "services/bluetooth_service/bluetooth_service.h"

HomeCubit::HomeCubit(QObject *parent)
    : Cubit(HomeState{}, parent)
{
    on<InternetChosen>(&HomeCubit::onInternet, EventPolicy::droppable);
    on<BluetoothChosen>(&HomeCubit::onBluetooth, EventPolicy::droppable);
    // The route is read from the state at success, so each handler's work has to fill in the
    // destination before it finishes.
    onSuccess(this, [this] { navigateTo(Routes::plain(state().destination)); });
}

QCoro::Task<void> HomeCubit::onInternet(const InternetChosen &, Emitter<HomeState> &emit)
{
    // The lambda captures nothing and gets the state as a parameter, so its coroutine does not
    // depend on the closure object staying alive.
    auto work = [](HomeState &result) -> QCoro::Task<void> {
        NetworkInfo network; // lives while its check runs
        auto check = network.isOnline();
        const bool online = co_await std::move(check);
        if (!online)
            throw InternetNotAvailableWarning(QStringLiteral("No internet connection"));
        // Reached only when online; the throw above leaves the coroutine before a destination is
        // written.
        result.destination = Routes::ControlBoardsDiscoveryInternetRoute;
    };
    auto task = runScreenRequest(emit, std::move(work));
    co_await std::move(task);
}

QCoro::Task<void> HomeCubit::onBluetooth(const BluetoothChosen &, Emitter<HomeState> &emit)
{
    auto work = [](HomeState &result) -> QCoro::Task<void> {
        // The registration test comes first and short-circuits, so the service is fetched only
        // where one is registered. Without one the choice ends in the same warning as a
        // switched-off adapter.
        ServiceContainer &container = ServiceContainer::instance();
        // The last known adapter state: false while none is known.
        const bool available = container.isRegistered<BluetoothService>()
            && container.get<BluetoothService>().isBluetoothAvailable();
        if (!available)
            throw BluetoothNotAvailableWarning(QStringLiteral("Bluetooth is not available"));
        result.destination = Routes::ControlBoardsDiscoveryBluetoothRoute;
        // Nothing is awaited in this body, so this statement is what makes the lambda a coroutine;
        // without it, it would be a plain function that returns no task.
        co_return;
    };
    auto task = runScreenRequest(emit, std::move(work));
    co_await std::move(task);
}
