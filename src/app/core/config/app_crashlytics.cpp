#include "core/config/app_crashlytics.h"

#include "core/utils/failure_reports.h"
#include "core/utils/logging.h"
#include "core/config/file_crash_reporter.h"

namespace {
// Failures reported below the crash reports (unawaited tasks, reported
// operations) reach them from the moment the library is loaded.
[[maybe_unused]] const bool g_failureReportsConnected = [] {
    FailureReports::connect([](std::exception_ptr error, bool fatal, std::optional<QString> reason) {
        AppCrashlytics::instance().recordError(error, {}, {.fatal = fatal, .printDetails = true, .reason = std::move(reason)});
    });
    return true;
}();
} // namespace

AppCrashlytics::AppCrashlytics()
    : m_reporter(std::make_shared<FileCrashReporter>())
{
}

AppCrashlytics &AppCrashlytics::instance()
{
    static AppCrashlytics crashlytics;
    return crashlytics;
}

std::shared_ptr<CrashReporter> AppCrashlytics::setReporter(std::shared_ptr<CrashReporter> reporter)
{
    std::swap(reporter, m_reporter);
    return reporter;
}

void AppCrashlytics::initialize()
{
    m_reporter->initialize();
}

QString AppCrashlytics::describe(std::exception_ptr error)
{
    return FailureReports::describe(error);
}

QCoro::Task<void> AppCrashlytics::recordError(const QString &error, const QString &stackTrace, ErrorOptions options)
{
    if (options.printDetails)
        qCWarning(lcCore).noquote() << (options.fatal ? "Fatal error:" : "Error:") << options.reason.value_or(QString())
                                    << error;
    m_reporter->recordError({error, stackTrace, options.reason.value_or(QString()), options.fatal});
    co_return;
}

QCoro::Task<void> AppCrashlytics::recordError(std::exception_ptr error, const QString &stackTrace,
                                              ErrorOptions options)
{
    return recordError(describe(error), stackTrace, std::move(options));
}

QCoro::Task<void> AppCrashlytics::log(const QString &text)
{
    m_reporter->log(text);
    co_return;
}

QCoro::Task<void> AppCrashlytics::setUserIdentifier(const QString &id)
{
    m_reporter->setUserIdentifier(id);
    co_return;
}

QCoro::Task<void> AppCrashlytics::recordToolkitFatalError(const QString &details)
{
    qCCritical(lcCore).noquote() << details;
    m_reporter->recordError({details, {}, {}, true});
    co_return;
}
