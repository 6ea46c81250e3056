// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The process's system bus is a private D-Bus daemon, from before the first
// test: Qt keeps the system bus connection it makes first for the whole
// process, so a test that started the application without BlueZ must not be
// the one to make it.
#include "support/bluez_emulation.h"

#include <gtest/gtest.h>

namespace {

class PrivateSystemBus : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!BluezEmulation::systemBus())
            std::printf("no private system bus, the real central's tests skip: %s\n", qPrintable(BluezEmulation::skipReason()));
    }
};

const ::testing::Environment *const kPrivateSystemBus = ::testing::AddGlobalTestEnvironment(new PrivateSystemBus);

} // namespace
