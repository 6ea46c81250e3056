// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: LicenseRef-proprietary

#include "app/periodic_sync_service.h"

PeriodicSyncService::PeriodicSyncService(SyncService &, LocalNotifications &)
{
}
