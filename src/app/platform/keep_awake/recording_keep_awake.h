// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/keep_awake/keep_awake.h"

#include <QStringList>

/// Keep-awake in memory (tests): records every request the platform would
/// get, in order ("on", "off"), and can be made to refuse.
class RecordingKeepAwake : public KeepAwake {
public:
    /// False: the platform cannot keep the machine awake (each "on" is refused).
    bool available = true;
    QStringList requests;

protected:
    QCoro::Task<bool> acquire() override
    {
        requests.append(available ? QStringLiteral("on") : QStringLiteral("on refused"));
        co_return available;
    }
    QCoro::Task<void> release() override
    {
        requests.append(QStringLiteral("off"));
        co_return;
    }
};
