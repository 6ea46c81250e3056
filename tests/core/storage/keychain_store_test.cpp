// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/secure_storage/keychain_secure_store.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

// Where no secret service answers (as on a headless machine) the store keeps
// working for the run, in memory; with a keychain it works the same way.
TEST(KeychainSecureStore, WorksForTheRunWithoutAKeychain)
{
    const QString service = QStringLiteral("OrvAppTest-%1").arg(QCoreApplication::applicationPid());
    KeychainSecureStore store({QStringLiteral("TOKEN"), QStringLiteral("CURRENT_USER")}, service);
    EXPECT_EQ(TestEnv::run(store.read("TOKEN")), std::nullopt);
    TestEnv::run(store.write("TOKEN", "t"));
    TestEnv::run(store.write("EXTRA", "e"));
    EXPECT_EQ(TestEnv::run(store.read("TOKEN")), "t");
    TestEnv::run(store.remove("CURRENT_USER"));
    TestEnv::run(store.removeAll());
    EXPECT_EQ(TestEnv::run(store.read("TOKEN")), std::nullopt);
    EXPECT_EQ(TestEnv::run(store.read("EXTRA")), std::nullopt);
}

} // namespace
