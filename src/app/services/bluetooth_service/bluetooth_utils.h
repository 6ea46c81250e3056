#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

/// The retry policy every radio step runs under. Links to boards in the
/// field drop packets and time out: transient errors are retried (at most
/// three attempts, waiting 500 ms then 1000 ms), each attempt leaves a
/// breadcrumb in the crash reports, and every final failure leaves as a
/// BluetoothOperationFailure with an error report.
namespace BluetoothUtils {

constexpr int maxAttempts = 3;
constexpr std::chrono::milliseconds backoffUnit{500};

/// How the policy waits between attempts. Tests put a recorder in place so
/// the waits are checked without being waited.
using Sleeper = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;
/// Installs `sleeper` (an empty one restores the real timer); returns the
/// previous one.
Sleeper setSleeper(Sleeper sleeper);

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
/// Runs `operation` until an attempt succeeds and returns its result, with
/// the breadcrumbs of the policy. After a failed attempt
/// `failed(error, name, attempt)` returns when another attempt is made and
/// throws the final failure otherwise.
template <typename Operation, typename Failed>
QCoro::Task<ResultOf<Operation>> attempts(Operation operation, QString operationName, Failed failed)
{
    co_await started(operationName);
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr error;
        try {
            if constexpr (std::is_void_v<ResultOf<Operation>>) {
                co_await operation();
                co_await completed(operationName);
                co_return;
            } else {
                auto result = co_await operation();
                co_await completed(operationName);
                co_return result;
            }
        } catch (...) {
            error = std::current_exception();
        }
        co_await failed(error, operationName, attempt);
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
    return detail::attempts(std::move(operation), std::move(operationName),
                            [mayRetry = std::move(mayRetry)](std::exception_ptr error, const QString &name,
                                                             int attempt) {
                                return detail::attemptFailed(std::move(error), name, attempt, mayRetry);
                            });
}

/// Runs `operation` once with the same breadcrumbs; a failure leaves as a
/// BluetoothOperationFailure (singleAttemptFailed always throws).
template <typename Operation>
QCoro::Task<ResultOf<Operation>> executeWithoutRetry(Operation operation, QString operationName)
{
    return detail::attempts(std::move(operation), std::move(operationName),
                            [](std::exception_ptr error, const QString &name, int) {
                                return detail::singleAttemptFailed(std::move(error), name);
                            });
}

} // namespace BluetoothUtils
