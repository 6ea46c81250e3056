// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/board_changes.h"

BoardChanges &BoardChanges::instance()
{
    static BoardChanges *changes = new BoardChanges;
    return *changes;
}

void BoardChanges::announceFirmwareStart(Enums::ConnectionType link, const QString &deviceId)
{
    Q_EMIT firmwareStarted(link, deviceId);
}
