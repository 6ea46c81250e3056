// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/keep_awake/keep_awake.h"

#include <QtGlobal>

#if defined(Q_OS_MACOS)

/// Keep-awake on macOS: an IOKit power assertion that keeps the display (and
/// so the machine) from sleeping while it is held.
class MacKeepAwake : public KeepAwake {
public:
    ~MacKeepAwake() override;

protected:
    QCoro::Task<bool> acquire() override;
    QCoro::Task<void> release() override;

private:
    quint32 m_assertion = 0;
    bool m_holding = false;
};

#endif
