// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/utils/error_utils.h"

#include "core/utils/failure_reports.h"

namespace ErrorUtils {

namespace {
/// An HTTP-client error as the user is told it: an UnknownFailure that, when
/// the server answered, names what its status says (a fault of the server
/// or a refusal of the request) and the status itself.
std::shared_ptr<const CustomException> failureOfHttp(const HttpClientError &e)
{
    // An error without a message gives an empty text, not a missing one.
    auto failure = std::make_shared<UnknownFailure>(e.message().value_or(QString()));
    const int status = e.statusCode();
    const QVariantMap arguments{{QStringLiteral("status"), status}};
    // 503 is told as a server error and 404 as a refusal. A status outside 400-599 gets no detail,
    // so the failure then carries the message alone.
    if (status >= 500 && status <= 599)
        failure->setDetail(QStringLiteral("failures.http.server_error"), arguments);
    else if (status >= 400 && status <= 499)
        failure->setDetail(QStringLiteral("failures.http.refused"), arguments);
    return failure;
}

// Holds the HTTP error by value so that it outlives the catch block it was caught in and can be
// pointed to later.
struct Classified {
    std::shared_ptr<const CustomException> failure;
    std::optional<HttpClientError> httpError;
};

// Rethrows `error` to recover its type. It must not be null, since rethrowing a null pointer is
// undefined. The caught object is cloned or copied because the result outlives the handler.
Classified classify(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CustomException &e) {
        return {e.clone(), std::nullopt};
    } catch (const HttpClientError &e) {
        return {failureOfHttp(e), e};
    } catch (const std::exception &e) {
        return {std::make_shared<UnknownFailure>(QString::fromUtf8(e.what())), std::nullopt};
    } catch (...) {
        return {std::make_shared<UnknownFailure>(QStringLiteral("Unknown error")), std::nullopt};
    }
}
} // namespace

// Call it only inside a catch block: elsewhere there is no current exception, and classify needs
// one.
std::shared_ptr<const CustomException> failureFromCurrentException()
{
    return classify(std::current_exception()).failure;
}

QCoro::Task<void> runWithErrorHandling(Action action, OnError onError, OnFinally onFinally)
{
    // Keeps the error past the catch block, so onError runs after the action's own handler has
    // ended.
    std::exception_ptr failed;
    try {
        co_await action();
    } catch (...) {
        failed = std::current_exception();
    }
    if (failed) {
        try {
            const Classified c = classify(failed);
            // The HTTP error pointer leads into `c`, so it is valid only while onError runs.
            if (onError)
                onError(*c.failure, c.httpError ? &*c.httpError : nullptr);
        } catch (...) {
            // The rethrow below leaves before the call at the end is reached, so onFinally runs
            // once on this path too.
            if (onFinally)
                onFinally();
            throw;
        }
    }
    if (onFinally)
        onFinally();
}

QCoro::Task<FailurePtr> attempt(Action action)
{
    FailurePtr failure;
    // The lambda writes to a local of this coroutine, which stays alive because the task is
    // awaited before returning. The clone is needed since the wrapper's failure ends with its
    // call.
    auto run = runWithErrorHandling(std::move(action),
                                    [&failure](const CustomException &f, const HttpClientError *) { failure = f.clone(); });
    co_await std::move(run);
    co_return failure;
}

QCoro::Task<void> reportFailure(std::exception_ptr error, FailureReport report)
{
    const QLoggingCategory &category = report.category();
    // The level gates only the logging; the crash report further down is sent even when the
    // category is silent.
    if (category.isEnabled(report.level)) {
        const QMessageLogger logger(nullptr, 0, nullptr, category.categoryName());
        const QString text = report.logText + textOf(error, FailureText::report);
        switch (report.level) {
        case QtDebugMsg: logger.debug().noquote() << text; break;
        case QtInfoMsg: logger.info().noquote() << text; break;
        case QtWarningMsg: logger.warning().noquote() << text; break;
        // Takes the fatal level as well, which is therefore logged as critical and does not end
        // the application.
        default: logger.critical().noquote() << text; break;
        }
    }
    // An empty reason still counts as given. FailureReports::record logs the error too, under
    // lcCore, so a reason adds a second log line.
    if (report.reason)
        FailureReports::record(error, false, std::move(report.reason));
    // Nothing is awaited here, so this statement is what makes the function a coroutine.
    co_return;
}

QString textOf(std::exception_ptr error, FailureText text)
{
    // Must come before the rethrow, which is undefined for a null pointer.
    if (!error)
        return QStringLiteral("null");
    try {
        std::rethrow_exception(error);
    } catch (const CustomException &e) {
        // The debug and report texts are the same here; they differ only for an error of unknown
        // type.
        return text == FailureText::message ? e.message() : e.toDebugString();
    } catch (const HttpClientError &e) {
        return e.describe();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        // Crash reports have always said it in lower case.
        return text == FailureText::report ? QStringLiteral("unknown error") : QStringLiteral("Unknown error");
    }
}

} // namespace ErrorUtils
