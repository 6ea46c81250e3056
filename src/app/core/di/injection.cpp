#include "core/di/injection.h"

#include "features/control_boards_configuration/utils/hex_configuration_codec.h"
#include "features/firmware/utils/firmware_codec.h"
#include "features/memory_configuration/utils/memory_codec.h"
#include "features/memory_configuration/utils/remote_codec.h"
#include "services/app_service.h"
#include "services/bluetooth_service/board_model_lookup.h"
#include "services/bluetooth_service/bluetooth_service.h"

// Registrations in the application's fixed order. Each later subsystem adds
// its rows at its place.
QCoro::Task<void> registerServices(ServiceContainer &container)
{
    // 6: the working copy of the board's parameter images, empty.
    container.registerLazySingleton<HexConfigurationCodec>([] { return std::make_unique<HexConfigurationCodec>(); });
    // 7: firmware files and names.
    container.registerLazySingleton<FirmwareCodec>([] { return std::make_unique<FirmwareCodec>(); });
    // 8: memory-type block, memory password and lock.
    container.registerLazySingleton<MemoryCodec>([] { return std::make_unique<MemoryCodec>(); });
    // 10: memory records, live remote frames and virtual-remote links.
    container.registerLazySingleton<RemoteCodec>([] { return std::make_unique<RemoteCodec>(); });
    // 11: in-memory application switches.
    container.registerLazySingleton<AppService>([] { return std::make_unique<AppService>(); });
    // 12: the Bluetooth LE link, initialised before anything can look it up.
    std::function<QCoro::Task<std::unique_ptr<BluetoothService>>()> createBluetooth = [] {
        return BluetoothService::initialize(boardModelLookupFromLocalDatabase());
    };
    auto bluetoothRegistered = container.registerSingletonAsync<BluetoothService>(std::move(createBluetooth));
    co_await std::move(bluetoothRegistered);
    co_return;
}

QCoro::Task<void> configureDependencies()
{
    co_await registerServices(ServiceContainer::instance());
}
