// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/utils/async_primitives.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include <vector>

namespace {

using namespace std::chrono_literals;

QCoro::Task<void> sleepThenNote(std::chrono::milliseconds duration, int mark, std::vector<int> &order)
{
    co_await SleepFor(duration);
    order.push_back(mark);
}

} // namespace

// The retries of the Bluetooth link pause with SleepFor: a pause never ends
// inside the call that starts it, and pauses end by their length, not by the
// order they began in.
TEST(SleepFor, PausesEndOnTheEventLoopShortestFirst)
{
    std::vector<int> order;
    auto longPause = sleepThenNote(60ms, 1, order);
    auto shortPause = sleepThenNote(0ms, 2, order);
    auto negative = sleepThenNote(-5ms, 3, order); // taken as no pause at all
    EXPECT_TRUE(order.empty());

    ASSERT_TRUE(TestEnv::waitUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order.back(), 1);
    TestEnv::run(std::move(longPause));
    TestEnv::run(std::move(shortPause));
    TestEnv::run(std::move(negative));
}
