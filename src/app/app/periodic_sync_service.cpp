#include "app/periodic_sync_service.h"

PeriodicSyncService::PeriodicSyncService(SyncService &, LocalNotifications &)
{
}
