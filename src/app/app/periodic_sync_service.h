// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class LocalNotifications;
class SyncService;

/// Made once, eagerly, at the end of the container set-up: its creation
/// makes sure the synchronisation service and the notifications plugin exist
/// before the periodic worker first needs them. It keeps neither and offers
/// nothing.
class PeriodicSyncService {
public:
    PeriodicSyncService(SyncService &syncService, LocalNotifications &notifications);
};
