#include "core/di/injection.h"

#include "core/database/app_database.h"
#include "services/app_service.h"

// Registrations in the application's fixed order. Each later subsystem adds
// its rows at its place.
QCoro::Task<void> registerServices(ServiceContainer &container)
{
    // 2: the local database (eager; no SQL until the first statement).
    container.registerSingleton<AppDatabase>(std::make_unique<AppDatabase>());
    // 11: in-memory application switches.
    container.registerLazySingleton<AppService>([] { return std::make_unique<AppService>(); });
    co_return;
}

QCoro::Task<void> configureDependencies()
{
    co_await registerServices(ServiceContainer::instance());
}
