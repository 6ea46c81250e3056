// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/di/service_container.h"
#include "kit/error_message.h"
#include "kit/kit_test_support.h"
#include "kit/screen_state.h"
#include "core/utils/error_utils.h"
#include "services/app_service.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

// Holds what one run reported. The calls are counted, not flagged, so a callback that runs twice
// is noticed.
struct Outcome {
    int errors = 0;
    int finals = 0;
    QString key;
    QString message;
    bool hadHttpError = false;
};

// The callback keeps a reference to `o`, which therefore has to outlive the run. The HTTP error is
// merely tested for null and not kept.
ErrorUtils::OnError recordInto(Outcome &o)
{
    return [&o](const CustomException &f, const HttpClientError *http) {
        ++o.errors;
        o.key = f.toString();
        o.message = f.message();
        o.hadHttpError = http != nullptr;
    };
}

// The co_return makes this a coroutine, so what `thrower` throws is held in the task and comes out
// when the task is awaited, not at the call. Taking `thrower` by value keeps it alive in the
// coroutine.
QCoro::Task<void> throwing(std::function<void()> thrower)
{
    thrower();
    co_return;
}

HttpClientError httpError(std::optional<QString> message)
{
    return HttpClientError(HttpClientError::Kind::BadResponse, {"GET", "/users/me", {}},
                           HttpClientError::Response{404, {}}, std::move(message));
}

TEST(ErrorUtils, ClassifiesFailures)
{
    struct Case {
        const char *name;
        std::function<void()> thrower;
        QString key;
        QString message;
        bool http;
    };
    // A CustomException passes through with its own key; everything else becomes the unknown
    // failure. The HTTP error is handed over as well, and without a message it gives an empty
    // text. For a standard exception the message is its what().
    const std::vector<Case> cases = {
        {"custom", [] { throw DbNotFoundFailure("No user found in local database"); }, "failures.db_not_found",
         "No user found in local database", false},
        {"http without message", [] { throw httpError(std::nullopt); }, "failures.unknown", "", true},
        {"http with message", [] { throw httpError(QStringLiteral("Not Found")); }, "failures.unknown", "Not Found",
         true},
        {"other", [] { throw std::runtime_error("boom"); }, "failures.unknown", "boom", false},
    };
    for (const Case &c : cases) {
        Outcome o;
        TestEnv::run(ErrorUtils::runWithErrorHandling([&] { return throwing(c.thrower); }, recordInto(o),
                                                      [&o] { ++o.finals; }));
        EXPECT_EQ(o.errors, 1) << c.name;
        EXPECT_EQ(o.finals, 1) << c.name;
        EXPECT_EQ(o.key, c.key) << c.name;
        EXPECT_EQ(o.message, c.message) << c.name;
        EXPECT_EQ(o.hadHttpError, c.http) << c.name;
    }
}

// A request the server answered with a failure status is told as the
// server's failure, with its status, in place of the unknown failure's text
// (a server error 500 says more than "An unexpected error occurred", and
// leads).
TEST(ErrorUtils, AnHttpFailureNamesTheServersAnswer)
{
    // With this translator a text shows its key and arguments, as in
    // "T:failures.http.refused{status=404}", so the checks do not hang on the wording of a
    // language.
    ScopedMarkingTranslator keys;
    const auto answered = [](HttpClientError::Kind kind, std::optional<int> status) {
        std::optional<HttpClientError::Response> response;
        // Without a status the error carries no response at all, as when the connection failed or
        // timed out.
        if (status)
            response = HttpClientError::Response{*status, {}};
        return HttpClientError(kind, {"GET", "/memory-types", {}}, response, QStringLiteral("failed"));
    };
    struct Case {
        const char *name;
        HttpClientError error;
        QString shown;
    };
    // 500 and 503 share one key and differ in the status they pass on, while 404 has a key of its
    // own. Where no answer came there is no status to name, and the text of the unknown failure
    // stays.
    const std::vector<Case> cases = {
        {"server error", answered(HttpClientError::Kind::BadResponse, 500),
         "T:failures.http.server_error{status=500}"},
        {"server unavailable", answered(HttpClientError::Kind::BadResponse, 503),
         "T:failures.http.server_error{status=503}"},
        {"refused", answered(HttpClientError::Kind::BadResponse, 404), "T:failures.http.refused{status=404}"},
        {"no answer", answered(HttpClientError::Kind::ConnectionError, std::nullopt), "T:failures.unknown"},
        {"timed out", answered(HttpClientError::Kind::ReceiveTimeout, std::nullopt), "T:failures.unknown"},
    };
    for (const Case &c : cases) {
        FailurePtr failure;
        TestEnv::run(ErrorUtils::runWithErrorHandling([&] { return throwing([&] { throw c.error; }); },
                                                      [&failure](const CustomException &f, const HttpClientError *) {
                                                          // The handler gets a reference that need not live
                                                          // beyond the call, so a copy is kept. The copy has
                                                          // to carry the status too, since `screenErrorText`
                                                          // reads it after the run has ended.
                                                          failure = f.clone();
                                                      }));
        ASSERT_NE(failure, nullptr) << c.name;
        // Key and message stay those of an unknown failure; the server's status changes the screen
        // text alone.
        EXPECT_EQ(failure->toString(), "failures.unknown") << c.name << ": still the unknown failure";
        EXPECT_EQ(failure->message(), "failed") << c.name;
        EXPECT_EQ(screenErrorText(failure.get()), c.shown) << c.name;
    }
}

TEST(ErrorUtils, SuccessRunsOnlyFinally)
{
    Outcome o;
    TestEnv::run(ErrorUtils::runWithErrorHandling([]() -> QCoro::Task<void> { co_return; }, recordInto(o),
                                                  [&o] { ++o.finals; }));
    EXPECT_EQ(o.errors, 0);
    EXPECT_EQ(o.finals, 1);
}

TEST(ErrorUtils, FailureInsideOnErrorPropagatesAfterFinally)
{
    int finals = 0;
    // The first failure is a CustomException and the handler throws a std::logic_error, so the
    // type that comes out tells which of the two won.
    auto run = ErrorUtils::runWithErrorHandling(
        [] { return throwing([] { throw UnknownFailure("first"); }); },
        [](const CustomException &, const HttpClientError *) { throw std::logic_error("handler failed"); },
        [&finals] { ++finals; });
    // The task holds the exception until it is awaited, so this is the line that throws. The final
    // callback must have run all the same.
    EXPECT_THROW(TestEnv::run(std::move(run)), std::logic_error);
    EXPECT_EQ(finals, 1);
}

TEST(ErrorUtils, MessageFollowsDebugSwitch)
{
    ScopedServiceContainer scoped;
    // `getErrorMessage` is given no debug flag, yet its text changes with `setDebug`: it depends
    // on the AppService registered here.
    scoped->registerLazySingleton<AppService>([] { return std::make_unique<AppService>(); });
    const PasswordVerificationFailure wrong("Wrong password inserted");

    EXPECT_EQ(ErrorUtils::getErrorMessage(nullptr), "failures.unknown");
    EXPECT_EQ(ErrorUtils::getErrorMessage(&wrong), "failures.password_verification");
    service<AppService>().setDebug(true);
    // Without a failure the text is that of an unknown one, in the debug form as in the key form
    // above.
    EXPECT_EQ(ErrorUtils::getErrorMessage(nullptr), "UnknownFailure(message: Unknown error)");
    EXPECT_EQ(ErrorUtils::getErrorMessage(&wrong), "PasswordVerificationFailure(message: Wrong password inserted)");
}

// One text function serves the screens, the logs and the crash reports; each
// form keeps the text it has always had.
TEST(ErrorUtils, TextOfTellsEveryKindOfFailureInEachForm)
{
    using ErrorUtils::FailureText;
    struct Case {
        const char *name;
        std::exception_ptr error;
        QString message;
        QString debug;
        QString report;
    };
    // The expected text comes from `describe` itself, so the table shows that all three forms
    // agree with it; the check of the prefix at the end pins part of its wording.
    const QString http = httpError(QStringLiteral("Not Found")).describe();
    // The plain message leaves out the class name, which the debug and report forms add for a
    // CustomException. A thrown int is no std::exception and has no text to ask for; its report
    // form differs from the others in the small first letter. A null pointer gives "null" and must
    // not be rethrown, which would be undefined.
    const std::vector<Case> cases = {
        {"custom", std::make_exception_ptr(DbNotFoundFailure("No user found in local database")),
         "No user found in local database", "DbNotFoundFailure(message: No user found in local database)",
         "DbNotFoundFailure(message: No user found in local database)"},
        {"http", std::make_exception_ptr(httpError(QStringLiteral("Not Found"))), http, http, http},
        {"other", std::make_exception_ptr(std::runtime_error("boom")), "boom", "boom", "boom"},
        {"no known kind", std::make_exception_ptr(42), "Unknown error", "Unknown error", "unknown error"},
        {"none", nullptr, "null", "null", "null"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ErrorUtils::textOf(c.error, FailureText::message), c.message) << c.name;
        EXPECT_EQ(ErrorUtils::textOf(c.error, FailureText::debug), c.debug) << c.name;
        EXPECT_EQ(ErrorUtils::textOf(c.error, FailureText::report), c.report) << c.name;
    }
    EXPECT_TRUE(http.startsWith(QStringLiteral("HttpClientError [")));
}

TEST(CustomException, FormsAndCopiesKeepTheirClass)
{
    // The failures are held as pointers to the base class, so key, class name and copy all have to
    // come from virtual calls.
    const std::vector<std::pair<std::shared_ptr<const CustomException>, QString>> table = {
        {std::make_shared<UnknownFailure>("m"), "failures.unknown"},
        {std::make_shared<DbNotFoundFailure>("m"), "failures.db_not_found"},
        {std::make_shared<StorageNotFoundFailure>("m"), "failures.storage_not_found"},
        {std::make_shared<FirmwareDownloadFailure>("m"), "failures.firmware_download_failure"},
        {std::make_shared<PasswordVerificationFailure>("m"), "failures.password_verification"},
        {std::make_shared<PasswordVerificationFailedFailure>("m"), "failures.password_verification_failed"},
    };
    for (const auto &[failure, key] : table) {
        EXPECT_EQ(failure->toString(), key);
        EXPECT_TRUE(failure->isFailure());
        EXPECT_EQ(failure->toDebugString(), failure->className() + "(message: m)");
        auto copy = failure->clone();
        // A copy made as the base class alone would lose the key of the derived one.
        EXPECT_EQ(copy->toString(), key);
        // EXPECT_THROW accepts derived classes too, so this shows that `raise` throws some
        // CustomException, not which one.
        EXPECT_THROW(copy->raise(), CustomException);
    }
}

} // namespace
