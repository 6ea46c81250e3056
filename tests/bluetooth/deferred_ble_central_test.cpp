// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/config/first_frame_gate.h"
#include "platform/bluetooth/deferred_ble_central.h"
#include "support/simulated_board.h"
#include "support/test_env.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace std::chrono_literals;

/// A deferred central over a simulated one (adapter on), counting how often
/// the platform's central is made; the gate is held until the test opens it.
class DeferredBleCentralTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FirstFrameGate::hold(60s);
        deferred = std::make_unique<DeferredBleCentral>([this] {
            ++made;
            return simulated;
        });
    }
    void TearDown() override { FirstFrameGate::release(); }

    int made = 0;
    std::shared_ptr<SimulatedCentral> simulated = std::make_shared<SimulatedCentral>();
    std::unique_ptr<DeferredBleCentral> deferred;
    DeferredBleCentral &central() { return *deferred; }
};

TEST_F(DeferredBleCentralTest, ThePlatformsCentralIsMadeOnceTheFirstFrameIsShown)
{
    QSignalSpy states(deferred.get(), &BleCentral::adapterStateChanged);
    TestEnv::drainEvents();
    EXPECT_EQ(made, 0);
    EXPECT_EQ(central().adapterState(), BleAdapterState::unknown);
    EXPECT_FALSE(central().isScanning());
    EXPECT_FALSE(central().isConnected(QStringLiteral("AA:BB:CC:00:00:01")));

    FirstFrameGate::release();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return made == 1; }));
    EXPECT_EQ(central().adapterState(), BleAdapterState::on);
    ASSERT_EQ(states.size(), 1);
    EXPECT_EQ(states.at(0).at(0).value<BleAdapterState>(), BleAdapterState::on);

    // Its reports pass through.
    simulated->setAdapterState(BleAdapterState::off);
    EXPECT_EQ(states.size(), 2);
    EXPECT_EQ(central().adapterState(), BleAdapterState::off);
}

// A step that needs the stack before the first frame makes it at once, and
// only once.
TEST_F(DeferredBleCentralTest, AStepBeforeTheFirstFrameMakesItAtOnce)
{
    simulated->addBoard(QStringLiteral("AA:BB:CC:00:00:01"));
    const std::vector<std::pair<const char *, std::function<QCoro::Task<void>()>>> steps = {
        {"scan", [&] { return central().startScan(50ms); }},
        {"connect", [&] { return central().connectToDevice(QStringLiteral("AA:BB:CC:00:00:01"), 1s); }},
    };
    for (const auto &[name, step] : steps) {
        SCOPED_TRACE(name);
        TestEnv::run(step());
        EXPECT_EQ(made, 1);
    }
    EXPECT_TRUE(central().isConnected(QStringLiteral("AA:BB:CC:00:00:01")));
    FirstFrameGate::release();
    TestEnv::drainEvents();
    EXPECT_EQ(made, 1);
}

} // namespace
