// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exceptions/custom_exception.h"
#include "core/exceptions/http_client_error.h"
#include "core/utils/logging.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

/// The shared error wrapper of every workflow handler.
namespace ErrorUtils {

using Action = std::function<QCoro::Task<void>()>;
/// Receives the failure and, when an HTTP request failed, that request's error.
using OnError = std::function<void(const CustomException &failure, const HttpClientError *httpError)>;
using OnFinally = std::function<void()>;

/// Runs `action`; every failure of it reaches `onError` as a CustomException
/// (an HTTP-client error or any other error becomes UnknownFailure; one the
/// server answered with a 4xx or 5xx status carries a detail naming it).
/// `onFinally` runs once afterwards. Only an error raised by `onError` itself
/// escapes, after `onFinally` has run.
QCoro::Task<void> runWithErrorHandling(Action action, OnError onError, OnFinally onFinally = {});

/// Runs `action` inside the wrapper above; the failure it ended with, or
/// none. The one shape every workflow step takes: a failure becomes state.
QCoro::Task<FailurePtr> attempt(Action action);

/// How much of a failure `textOf` tells: the message shown to the user, the
/// text for the logs (with the failure's kind and detail), or the text of a
/// crash report (the debug text; "unknown error" for an error of no known kind).
enum class FailureText { message, debug, report };

/// The text of any failure: a CustomException's message or debug text, an
/// HTTP-client error's description, any other error's own text; "null" for
/// no failure.
QString textOf(std::exception_ptr error, FailureText text);

/// Turns the exception currently being handled into a CustomException.
std::shared_ptr<const CustomException> failureFromCurrentException();

/// How a failure is told before it goes on to its caller: logged as
/// "<logText><error>" in `category` at `level`, and reported to the crash
/// reports (not fatal) when a `reason` is given.
struct FailureReport {
    QString logText;
    std::optional<QString> reason;
    const QLoggingCategory &(*category)() = lcCore;
    QtMsgType level = QtCriticalMsg;
};

/// Logs and reports `error` as `report` says.
QCoro::Task<void> reportFailure(std::exception_ptr error, FailureReport report);

template <typename Operation>
using OperationResult = typename std::invoke_result_t<Operation &>::value_type;

/// Runs `operation` (a callable returning a QCoro::Task) and returns its
/// result; a failure of it is told as `report` says and passed on unchanged.
template <typename Operation>
QCoro::Task<OperationResult<Operation>> reported(Operation operation, FailureReport report)
{
    std::exception_ptr error;
    if constexpr (std::is_void_v<OperationResult<Operation>>) {
        try {
            auto task = operation();
            co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            co_await reportFailure(error, std::move(report));
            std::rethrow_exception(error);
        }
    } else {
        std::optional<OperationResult<Operation>> result;
        try {
            auto task = operation();
            result.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            co_await reportFailure(error, std::move(report));
            std::rethrow_exception(error);
        }
        co_return std::move(*result);
    }
}

} // namespace ErrorUtils
