// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/state_machine.h"

void StateMachineBase::close()
{
    if (m_closed)
        return;
    // Set before the signal, so a listener that calls close() again returns at once.
    m_closed = true;
    Q_EMIT closedChanged();
}

void StateMachineBase::disposeWhenIdle()
{
    close();
    m_disposeWhenIdle = true;
    if (m_running == 0)
        deleteLater();
}

void StateMachineBase::handlerFinished()
{
    if (m_running > 0)
        --m_running;
    // With two handlers running, the first finish leaves 1; the second reaches 0 and triggers any
    // postponed deletion.
    if (m_running == 0) {
        Q_EMIT idle();
        if (m_disposeWhenIdle)
            deleteLater();
    }
}
