// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/debouncer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Runs the debouncer on a clock moved by hand, so no test sleeps. The clock is declared first and
// so outlives the debouncer that uses it.
struct DebouncerTest : ::testing::Test {
    ManualClock clock;
    Debouncer debouncer;
    QSignalSpy fired{&debouncer, &Debouncer::triggered};
    void SetUp() override { debouncer.setClock(&clock); }
};

TEST_F(DebouncerTest, FiresOnce500msAfterTheLastChange)
{
    EXPECT_EQ(debouncer.interval(), 500);
    debouncer.trigger();      // t = 0
    clock.advance(200ms);
    debouncer.trigger();      // t = 200
    clock.advance(200ms);
    debouncer.trigger();      // t = 400
    // Each trigger starts the 500 ms afresh, so the last one at 400 is due at 900 and 899 must
    // still be silent. Without the restart it would have fired at 500.
    clock.advance(499ms);     // t = 899
    EXPECT_EQ(fired.count(), 0);
    EXPECT_TRUE(debouncer.isPending());
    clock.advance(1ms);       // t = 900
    EXPECT_EQ(fired.count(), 1);
    EXPECT_FALSE(debouncer.isPending());
    clock.advance(5000ms);
    EXPECT_EQ(fired.count(), 1);
}

TEST_F(DebouncerTest, CancelDropsThePendingRunAndLaterTriggersStillWork)
{
    debouncer.trigger();
    clock.advance(300ms);
    debouncer.cancel();
    // The run was due 200 ms after the cancel; 1000 ms goes well past that.
    clock.advance(1000ms);
    EXPECT_EQ(fired.count(), 0);
    debouncer.trigger();
    clock.advance(500ms);
    EXPECT_EQ(fired.count(), 1);
}

TEST_F(DebouncerTest, DestroyedWhilePendingLeavesNoTimerBehind)
{
    {
        Debouncer shortLived;
        shortLived.setClock(&clock);
        shortLived.trigger();
        // Proves that a timer was really pending, so the zero after the scope is the destructor's
        // doing.
        EXPECT_EQ(clock.pendingCount(), 1u);
    }
    EXPECT_EQ(clock.pendingCount(), 0u);
    clock.advance(1000ms); // nothing runs into the destroyed object
}

} // namespace
