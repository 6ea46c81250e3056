// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/periodic_sync_service.h"

PeriodicSyncService::PeriodicSyncService(SyncService &, LocalNotifications &)
{
}
