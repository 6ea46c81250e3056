// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/keep_awake/macos_keep_awake.h"

#if defined(Q_OS_MACOS)

#include "core/utils/logging.h"

#include <CoreFoundation/CoreFoundation.h>
#include <IOKit/pwr_mgt/IOPMLib.h>

// Holds one IOKit power assertion from a successful acquire() until release(), or until
// destruction when no release came. m_holding, not the id, tells whether there is one to give
// back.
MacKeepAwake::~MacKeepAwake()
{
    if (m_holding)
        IOPMAssertionRelease(m_assertion);
}

QCoro::Task<bool> MacKeepAwake::acquire()
{
    IOPMAssertionID id = 0;
    const IOReturn result = IOPMAssertionCreateWithName(kIOPMAssertionTypeNoDisplaySleep, kIOPMAssertionLevelOn,
                                                        CFSTR("Writing to a control board"), &id);
    if (result != kIOReturnSuccess) {
        qCInfo(lcCore) << "Keep-awake: the power assertion was refused:" << result;
        co_return false;
    }
    // Stored only on success, so a refusal leaves both members as they were.
    m_assertion = id;
    m_holding = true;
    co_return true;
}

QCoro::Task<void> MacKeepAwake::release()
{
    // Clearing the flag here keeps a second release() or the destructor from releasing the same id
    // again.
    if (std::exchange(m_holding, false))
        IOPMAssertionRelease(m_assertion);
    co_return;
}

#endif
