// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/bluetooth_service/bluetooth_utils.h"

#include "core/config/app_crashlytics.h"
#include "core/di/service_container.h"
#include "core/exceptions/custom_exception.h"
#include "core/utils/async_primitives.h"
#include "models/bluetooth/bluetooth_failures.h"
#include "platform/bluetooth/ble_central.h"

#include <optional>
#include <stdexcept>

namespace BluetoothUtils {

namespace {

// Decides what follows a failed radio step. The thrown object is first sorted into a kind with its
// text; the kind, the error code and words in the text then tell whether another attempt can help.
// If so, the handler waits here and returns normally, which sends the retry loop in the header
// round again; otherwise it throws the final failure. The wait uses the registered sleeper, or the
// real timer when none is registered or the registered one is empty.
QCoro::Task<void> wait(std::chrono::milliseconds duration)
{
    ServiceContainer &container = ServiceContainer::instance();
    Sleeper sleeper = container.isRegistered<RetryWait>() ? container.get<RetryWait>().sleep : Sleeper();
    if (sleeper)
        co_await sleeper(duration);
    else
        co_await SleepFor(duration);
}

/// What the policy makes of a thrown object.
struct Classified {
    enum Kind {
        clientError, // an error of the Bluetooth LE client
        exception,   // a recoverable condition (time-out and the like)
        programError // a fault of the program, our own failures included
    };
    // The default matters: handlers in classify that leave the kind alone, including the one for
    // unknown objects, yield an error that is not retried.
    Kind kind = programError;
    QString text;
    // Set exactly when the kind is clientError; isRetryable dereferences it on that promise
    // without checking.
    std::optional<BleClientError> client;
    /// A link failure raised by our own code inside the step: it already says
    /// precisely what went wrong and is passed on as it is.
    std::optional<FailurePtr> linkFailure;
};

// Rethrows the error to sort it by type. The handler for std::logic_error has to stay ahead of the
// one for std::exception, its base class, or program faults would be taken for recoverable
// conditions.
Classified classify(std::exception_ptr error)
{
    Classified c;
    try {
        std::rethrow_exception(error);
    } catch (const BleClientError &e) {
        c.kind = Classified::clientError;
        c.text = e.text();
        c.client = e;
    } catch (const BluetoothOperationFailure &e) {
        c.text = e.toString();
        // Cloned because the caught object is only a reference here, while the failure is raised
        // again after this handler has ended.
        c.linkFailure = e.clone();
    } catch (const CustomException &e) {
        // Its text form is its translation key.
        c.text = e.toString();
    } catch (const std::logic_error &e) {
        c.text = QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        c.kind = Classified::exception;
        c.text = QString::fromUtf8(e.what());
    } catch (...) {
        c.text = QStringLiteral("unknown error");
    }
    return c;
}

// Only the text is lowered, so the words must be given in lower case to match.
bool containsAny(const QString &text, std::initializer_list<const char *> words)
{
    const QString lower = text.toLower();
    for (const char *w : words)
        if (lower.contains(QLatin1String(w)))
            return true;
    return false;
}

bool isRetryable(const Classified &c)
{
    switch (c.kind) {
    case Classified::clientError: {
        const int code = c.client->code();
        // Either the code or the text is enough: code 8 is retried whatever its text says, and
        // another code is retried if its text reads "GATT error".
        return code == 133 || code == 8 || code == 22 || code == 257 ||
               containsAny(c.text, {"timeout", "disconnected", "connection", "gatt"});
    }
    case Classified::exception:
        return containsAny(c.text, {"timeout", "connection", "disconnected", "device not found"});
    case Classified::programError:
        return false;
    }
    return false;
}

QString attemptText(int attempt)
{
    return QStringLiteral(" (Attempt %1/%2): ").arg(attempt).arg(maxAttempts);
}

CrashErrorOptions withReason(const QString &reason)
{
    return CrashErrorOptions{.fatal = false, .printDetails = true, .reason = reason};
}

} // namespace

namespace detail {

// Awaited once per step, ahead of the first attempt, so repeats add no further start to the trail.
QCoro::Task<void> started(const QString &name)
{
    co_await AppCrashlytics::instance().log(QStringLiteral("BLE: Starting ") + name);
}

QCoro::Task<void> completed(const QString &name)
{
    co_await AppCrashlytics::instance().log(QStringLiteral("BLE: Completed ") + name + QStringLiteral(" successfully"));
}

QCoro::Task<void> attemptFailed(std::exception_ptr error, const QString &name, int attempt,
                                const RetryCondition &mayRetry)
{
    auto &crashlytics = AppCrashlytics::instance();
    const Classified c = classify(error);

    // Leaves on whichever attempt it occurs, without asking mayRetry and without a wait.
    if (c.kind == Classified::programError) {
        co_await crashlytics.recordError(error, {}, withReason(QStringLiteral("BLE: Unexpected Error in ") + name));
        const QString exceptionText = QStringLiteral("Exception: ") + c.text;
        co_await crashlytics.recordError(exceptionText, {},
                                         withReason(QStringLiteral("BLE: Exhausted retries for ") + name));
        if (c.linkFailure)
            (*c.linkFailure)->raise();
        throw BluetoothOperationFailure(QStringLiteral("Operation \"%1\" failed after %2 attempts: %3")
                                            .arg(name)
                                            .arg(maxAttempts)
                                            .arg(exceptionText));
    }

    const bool retryable = isRetryable(c);
    if (retryable) {
        const QString trail = c.kind == Classified::clientError
                                  ? QStringLiteral("BLE: Error in ") + name + attemptText(attempt) + c.text
                                  : QStringLiteral("BLE: Generic Error in ") + name + attemptText(attempt) + c.text;
        co_await crashlytics.log(trail);
        // On the third attempt even a retryable error skips this block and is recorded and thrown
        // below, like one that is not retryable.
        if (attempt < maxAttempts) {
            const auto wanted = [&mayRetry] { return !mayRetry || mayRetry(); };
            if (wanted()) {
                // Grows with the attempt number: 500 ms * 1 = 500 ms after the first, 500 ms * 2 =
                // 1000 ms after the second.
                co_await wait(backoffUnit * attempt);
                // Asked again because the answer can change during the wait; returning here is
                // what starts the next attempt.
                if (wanted())
                    co_return;
            }
            // The caller no longer needs another attempt (the board answered
            // the write meanwhile, or the exchange ended): not a failure to report.
            co_await crashlytics.log(QStringLiteral("BLE: No further attempt of ") + name);
            throw BluetoothOperationFailure(c.text);
        }
    }
    co_await crashlytics.recordError(error, {}, withReason(QStringLiteral("BLE: Failed ") + name));
    throw BluetoothOperationFailure(c.text);
}

// Must throw on every path, since executeWithoutRetry has no result to return after it. A link
// failure keeps its own content; other errors are wrapped with their text.
QCoro::Task<void> singleAttemptFailed(std::exception_ptr error, const QString &name)
{
    const Classified c = classify(error);
    co_await AppCrashlytics::instance().recordError(error, {}, withReason(QStringLiteral("BLE: Failed ") + name));
    if (c.linkFailure)
        (*c.linkFailure)->raise();
    throw BluetoothOperationFailure(c.text);
}

} // namespace detail

} // namespace BluetoothUtils
