// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link_fixture.h"

#include <functional>

namespace {

using Thrower = std::function<void(int attempt)>;

/// An operation that runs `thrower` on every attempt and returns the attempt
/// number when it does not throw.
QCoro::Task<int> flaky(Thrower thrower, int &attempts)
{
    // Counted before the thrower runs, so an attempt that throws is counted too. The counter is
    // held by reference, not copied into the coroutine, and must therefore outlive the task.
    ++attempts;
    // An exception thrown here is kept by the coroutine's task and surfaces where the task is
    // awaited, not at the call to flaky.
    thrower(attempts);
    co_return attempts;
}

// One row of the table below: what the operation throws, and every trace the retry logic must
// leave behind for it.
struct Case {
    const char *name;
    Thrower thrower;
    // Serves twice: as the number of runs and, when the row succeeds, as the returned value,
    // because flaky returns its attempt number.
    int attempts;
    // Back-offs in order, one between two attempts: three attempts give 500 ms and 1000 ms, a
    // single attempt gives none.
    std::vector<std::chrono::milliseconds> waits;
    QStringList breadcrumbs;           // without "BLE: Starting connect"
    QStringList reasons;               // of the error reports
    std::optional<QString> failureMessage; // none: succeeds
};

// The text expected for clientError(133, "GATT ERROR", "connect"): the operation comes before the
// code and the message last, unlike the argument order.
const QString k133 = QStringLiteral("BleClientError | connect | sim-code: 133 | GATT ERROR");

} // namespace

TEST(RetryPolicy, ClassifiesWhatIsThrownAndLeavesATrail)
{
    // Rows differ in one respect where possible. Code 5 appears with two texts, and only "Remote
    // Disconnected" is retried, so the text decides there; "CONNECTION" in capitals shows that
    // case does not matter. std::out_of_range derives from std::logic_error, unlike the
    // std::runtime_error rows, and takes the path with two reports. A retried error leaves a
    // breadcrumb for each failed attempt, the last included, while an error that is not retried
    // leaves none.
    const std::vector<Case> cases = {
        {"client error 133 twice, then success",
         [](int n) { if (n < 3) throw clientError(133, QStringLiteral("GATT ERROR"), QStringLiteral("connect")); },
         3, {500ms, 1000ms},
         {"BLE: Error in connect (Attempt 1/3): " + k133, "BLE: Error in connect (Attempt 2/3): " + k133,
          "BLE: Completed connect successfully"},
         {}, std::nullopt},
        {"client error code 5 without a transient word fails at once",
         [](int) { throw clientError(5, QStringLiteral("insufficient authentication"), QStringLiteral("connect")); },
         1, {}, {}, {"BLE: Failed connect"},
         QStringLiteral("BleClientError | connect | sim-code: 5 | insufficient authentication")},
        {"client error retried by its text, exhausted",
         [](int) { throw clientError(5, QStringLiteral("Remote Disconnected"), QStringLiteral("connect")); },
         3, {500ms, 1000ms},
         {"BLE: Error in connect (Attempt 1/3): BleClientError | connect | sim-code: 5 | Remote Disconnected",
          "BLE: Error in connect (Attempt 2/3): BleClientError | connect | sim-code: 5 | Remote Disconnected",
          "BLE: Error in connect (Attempt 3/3): BleClientError | connect | sim-code: 5 | Remote Disconnected"},
         {"BLE: Failed connect"}, QStringLiteral("BleClientError | connect | sim-code: 5 | Remote Disconnected")},
        {"exception mentioning a CONNECTION is retried",
         [](int) { throw std::runtime_error("Lost CONNECTION to peer"); },
         3, {500ms, 1000ms},
         {"BLE: Generic Error in connect (Attempt 1/3): Lost CONNECTION to peer",
          "BLE: Generic Error in connect (Attempt 2/3): Lost CONNECTION to peer",
          "BLE: Generic Error in connect (Attempt 3/3): Lost CONNECTION to peer"},
         {"BLE: Failed connect"}, QStringLiteral("Lost CONNECTION to peer")},
        {"time-out exception recovers on the second attempt",
         [](int n) { if (n == 1) throw TimeoutError("timeout after 5000 ms"); },
         2, {500ms},
         {"BLE: Generic Error in connect (Attempt 1/3): timeout after 5000 ms", "BLE: Completed connect successfully"},
         {}, std::nullopt},
        {"other exception is not retried",
         [](int) { throw std::runtime_error("malformed answer"); },
         1, {}, {}, {"BLE: Failed connect"}, QStringLiteral("malformed answer")},
        {"the adapter being off is a failure of our own: no retry, two reports",
         [](int) { throw BluetoothNotAvailableFailure(); },
         1, {}, {}, {"BLE: Unexpected Error in connect", "BLE: Exhausted retries for connect"},
         QStringLiteral("Operation \"connect\" failed after 3 attempts: Exception: failures.bluetooth_not_available")},
        {"a program error is not retried",
         [](int) { throw std::out_of_range("index 30 out of range"); },
         1, {}, {}, {"BLE: Unexpected Error in connect", "BLE: Exhausted retries for connect"},
         QStringLiteral("Operation \"connect\" failed after 3 attempts: Exception: index 30 out of range")},
        {"a link failure of our own keeps its message",
         [](int) { throw BluetoothOperationFailure(QStringLiteral("Characteristic not found")); },
         1, {}, {}, {"BLE: Unexpected Error in connect", "BLE: Exhausted retries for connect"},
         QStringLiteral("Characteristic not found")},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each row, so the waits, breadcrumbs and reports of one row cannot leak
        // into the next.
        CrashAndWaitRecorder recorder;
        int attempts = 0;
        // Each call starts a fresh task but shares the one counter, so the thrower sees 1, 2, 3
        // over the retries. In the first row it throws at 1 and 2, and the third task returns 3.
        const auto op = [&] { return flaky(c.thrower, attempts); };
        // Stays empty when nothing is thrown, so the single comparison with failureMessage checks
        // both the outcome and the text.
        std::optional<QString> failure;
        try {
            const int result = TestEnv::run(BluetoothUtils::executeWithRetry(op, QStringLiteral("connect")));
            // Reached only on success; a failing row has its attempts checked after the catch
            // instead.
            EXPECT_EQ(result, c.attempts);
        } catch (const BluetoothOperationFailure &f) {
            failure = f.message();
        }
        EXPECT_EQ(attempts, c.attempts);
        EXPECT_EQ(recorder.waits, c.waits);
        EXPECT_EQ(failure, c.failureMessage);
        // The table leaves out this first breadcrumb because every row starts with it.
        QStringList expectedTrail{QStringLiteral("BLE: Starting connect")};
        expectedTrail += c.breadcrumbs;
        EXPECT_EQ(recorder.reporter->breadcrumbs, expectedTrail);
        EXPECT_EQ(recorder.reasons(), c.reasons);
    }
}

TEST(RetryPolicy, ProgramErrorSecondReportCarriesTheExceptionText)
{
    CrashAndWaitRecorder recorder;
    int attempts = 0;
    EXPECT_THROW(TestEnv::run(BluetoothUtils::executeWithRetry(
                     [&] { return flaky([](int) { throw BluetoothNotAvailableFailure(); }, attempts); },
                     QStringLiteral("read_characteristic"))),
                 BluetoothOperationFailure);
    // Must stop the test on a mismatch, since the lines below index both reports.
    ASSERT_EQ(recorder.reporter->reports.size(), 2);
    EXPECT_EQ(recorder.reporter->reports[0].error,
              QStringLiteral("BluetoothNotAvailableFailure(message: Bluetooth is not available)"));
    // The second report carries the wrapped text, which is also the tail of the failure message in
    // the table above, whereas the first names the original type.
    EXPECT_EQ(recorder.reporter->reports[1].error, QStringLiteral("Exception: failures.bluetooth_not_available"));
    EXPECT_TRUE(recorder.reporter->reports[1].stackTrace.isEmpty());
    EXPECT_FALSE(recorder.reporter->reports[1].fatal);
}

TEST(RetryPolicy, WithoutRetryRunsOnce)
{
    // Shared by both halves of the test, so its breadcrumbs accumulate.
    CrashAndWaitRecorder recorder;
    int attempts = 0;
    const auto op = [&] {
        // The same kind of error is retried in the table above, so a single attempt here is due to
        // executeWithoutRetry and not to the error.
        return flaky([](int) { throw clientError(133, QStringLiteral("GATT ERROR"), QStringLiteral("disconnect")); },
                     attempts);
    };
    try {
        TestEnv::run(BluetoothUtils::executeWithoutRetry(op, QStringLiteral("disconnect")));
        // Without this, a call that wrongly succeeded would skip the catch and its message check
        // unnoticed.
        ADD_FAILURE() << "expected a failure";
    } catch (const BluetoothOperationFailure &f) {
        EXPECT_EQ(f.message(), QStringLiteral("BleClientError | disconnect | sim-code: 133 | GATT ERROR"));
    }
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(recorder.waits.empty());
    // Unlike the retrying variant, the failed attempt adds no error breadcrumb; only the report
    // tells of it.
    EXPECT_EQ(recorder.reporter->breadcrumbs, QStringList{QStringLiteral("BLE: Starting disconnect")});
    EXPECT_EQ(recorder.reasons(), QStringList{QStringLiteral("BLE: Failed disconnect")});

    // Reset so that the successful run returns 1 again.
    attempts = 0;
    const auto ok = [&] { return flaky([](int) {}, attempts); };
    EXPECT_EQ(TestEnv::run(BluetoothUtils::executeWithoutRetry(ok, QStringLiteral("stop_scan"))), 1);
    // Skips "BLE: Starting disconnect", left by the first half.
    EXPECT_EQ(recorder.reporter->breadcrumbs.mid(1),
              (QStringList{QStringLiteral("BLE: Starting stop_scan"), QStringLiteral("BLE: Completed stop_scan successfully")}));
}

TEST(RetryPolicy, AnAttemptNoLongerWantedIsNotMade)
{
    // Checked before the back-off (no wait at all) and after it.
    for (const bool wantedUntilTheWait : {false, true}) {
        SCOPED_TRACE(wantedUntilTheWait);
        CrashAndWaitRecorder recorder;
        // In the first pass this is false from the start, yet one attempt is still expected: the
        // condition guards further attempts, not the first.
        bool wanted = wantedUntilTheWait;
        // Withdraws the wish during the back-off, so in the second pass only the check after the
        // wait can notice it. The coroutine uses the closure's captured reference, so the closure
        // has to stay alive, here inside the recorder, until the wait is over.
        recorder.duringWait = [&wanted]() -> QCoro::Task<void> {
            wanted = false;
            co_return;
        };
        int attempts = 0;
        const auto op = [&] {
            return flaky([](int) { throw clientError(133, QStringLiteral("GATT ERROR"), QStringLiteral("connect")); },
                         attempts);
        };
        try {
            TestEnv::run(BluetoothUtils::executeWithRetry(op, QStringLiteral("connect"), [&wanted] { return wanted; }));
            ADD_FAILURE() << "expected a failure";
        } catch (const BluetoothOperationFailure &f) {
            // The caller gets the error of the attempt that was made, not a message about giving
            // up.
            EXPECT_EQ(f.message(), k133);
        }
        EXPECT_EQ(attempts, 1);
        // Tells the two checks apart: no wait when the first one stops the retry, one wait when
        // the second does.
        EXPECT_EQ(recorder.waits.size(), wantedUntilTheWait ? 1u : 0u);
        // Identical in both passes, so the trail does not depend on which check stopped the retry.
        EXPECT_EQ(recorder.reporter->breadcrumbs,
                  (QStringList{"BLE: Starting connect", "BLE: Error in connect (Attempt 1/3): " + k133,
                               "BLE: No further attempt of connect"}));
        // Not a failure of the link: nothing to report.
        EXPECT_TRUE(recorder.reasons().isEmpty());
    }
}
