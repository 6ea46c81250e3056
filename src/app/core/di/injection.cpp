#include "core/di/injection.h"

#include "services/app_service.h"

// Registrations in the application's fixed order. Each later subsystem adds
// its rows at its place.
QCoro::Task<void> registerServices(ServiceContainer &container)
{
    // 11: in-memory application switches.
    container.registerLazySingleton<AppService>([] { return std::make_unique<AppService>(); });
    co_return;
}

QCoro::Task<void> configureDependencies()
{
    co_await registerServices(ServiceContainer::instance());
}
