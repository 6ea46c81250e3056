#pragma once

#include "core/exceptions/custom_exception.h"
#include "core/network/http_client_error.h"

#include <QCoro/QCoroTask>

#include <functional>

/// The shared error wrapper of every workflow handler.
namespace ErrorUtils {

using Action = std::function<QCoro::Task<void>()>;
/// Receives the failure and, when an HTTP request failed, that request's error.
using OnError = std::function<void(const CustomException &failure, const HttpClientError *httpError)>;
using OnFinally = std::function<void()>;

/// Runs `action`; every failure of it reaches `onError` as a CustomException
/// (an HTTP-client error or any other error becomes UnknownFailure).
/// `onFinally` runs once afterwards. Only an error raised by `onError` itself
/// escapes, after `onFinally` has run.
QCoro::Task<void> runWithErrorHandling(Action action, OnError onError, OnFinally onFinally = {});

/// Turns the exception currently being handled into a CustomException.
std::shared_ptr<const CustomException> failureFromCurrentException();

/// The text to show for `failure`: its translation key, or its debug form
/// while the debug switch of the settings is on. A missing failure reads as
/// UnknownFailure("Unknown error").
QString getErrorMessage(const CustomException *failure);

} // namespace ErrorUtils
