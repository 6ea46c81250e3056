// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <type_traits>

/// The retry policy every radio step runs under. Links to boards in the
/// field drop packets and time out: transient errors are retried (at most
/// three attempts, waiting 500 ms then 1000 ms), each attempt leaves a
/// breadcrumb in the crash reports, and every final failure leaves as a
/// BluetoothOperationFailure with an error report.
namespace BluetoothUtils {

constexpr int maxAttempts = 3;
constexpr std::chrono::milliseconds backoffUnit{500};

using Sleeper = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;
/// How the policy waits between attempts: the real timer, unless a RetryWait
/// is registered in the service container (a test's recorder, so the waits
/// are checked without being waited).
struct RetryWait {
    Sleeper sleep;
};

/// Asked before and after each back-off whether another attempt is still
/// wanted (empty: always). A write the board has answered already must not
/// go out again, even though its own confirmation was lost.
using RetryCondition = std::function<bool()>;

namespace detail {
QCoro::Task<void> started(const QString &name);
QCoro::Task<void> completed(const QString &name);
/// Handles the failure of attempt `attempt`: returns normally when the
/// policy makes another attempt (after its wait), throws the final failure
/// otherwise.
QCoro::Task<void> attemptFailed(std::exception_ptr error, const QString &name, int attempt,
                                const RetryCondition &mayRetry);
/// Reports a failure of a single attempt and throws the final failure.
QCoro::Task<void> singleAttemptFailed(std::exception_ptr error, const QString &name);
} // namespace detail

template <typename Operation>
using ResultOf = typename std::invoke_result_t<Operation &>::value_type;

namespace detail {
/// One attempt: runs `operation` and leaves the completion breadcrumb.
template <typename Operation>
QCoro::Task<ResultOf<Operation>> attempt(Operation &operation, const QString &name)
{
    if constexpr (std::is_void_v<ResultOf<Operation>>) {
        co_await operation();
        co_await completed(name);
    } else {
        auto result = co_await operation();
        co_await completed(name);
        co_return result;
    }
}
} // namespace detail

/// Runs `operation` (a callable returning a QCoro::Task) under the policy
/// and returns its result. A failed attempt is made again only while
/// `mayRetry` allows it; otherwise its failure is the final one.
template <typename Operation>
QCoro::Task<ResultOf<Operation>> executeWithRetry(Operation operation, QString operationName,
                                                  RetryCondition mayRetry = {})
{
    co_await detail::started(operationName);
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr error;
        try {
            co_return co_await detail::attempt(operation, operationName);
        } catch (...) {
            error = std::current_exception();
        }
        co_await detail::attemptFailed(error, operationName, attempt, mayRetry);
    }
}

/// Runs `operation` once with the same breadcrumbs; a failure leaves as a
/// BluetoothOperationFailure.
template <typename Operation>
QCoro::Task<ResultOf<Operation>> executeWithoutRetry(Operation operation, QString operationName)
{
    co_await detail::started(operationName);
    std::exception_ptr error;
    try {
        co_return co_await detail::attempt(operation, operationName);
    } catch (...) {
        error = std::current_exception();
    }
    co_await detail::singleAttemptFailed(error, operationName);
    throw std::logic_error("unreachable"); // singleAttemptFailed always throws
}

} // namespace BluetoothUtils
