// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/config/app_crashlytics.h"

#include "core/config/file_crash_reporter.h"
#include "core/di/service_container.h"
#include "core/utils/error_utils.h"
#include "core/utils/failure_reports.h"
#include "core/utils/logging.h"

// Error records, breadcrumbs and the user id pass through one process-wide object to the
// container's CrashReporter, or to the file reporter made here while none is registered. That
// reporter is looked up on each call, and initialize() offers the same file reporter as the
// container's default, so breadcrumbs logged earlier are still there for the first report after
// it. The recording tasks never suspend, so a report is handed over before the caller gets its
// task back.
AppCrashlytics::AppCrashlytics()
    : m_fileReporter(std::make_shared<FileCrashReporter>())
{
}

AppCrashlytics &AppCrashlytics::instance()
{
    static AppCrashlytics crashlytics;
    return crashlytics;
}

CrashReporter &AppCrashlytics::reporter() const
{
    ServiceContainer &container = ServiceContainer::instance();
    return container.isRegistered<CrashReporter>() ? container.get<CrashReporter>() : *m_fileReporter;
}

void AppCrashlytics::initialize()
{
    // From here on the failures reported below (FailureReports) reach the
    // crash reports too.
    ServiceContainer::instance().registerLazyDefault<CrashReporter>([this] { return m_fileReporter; });
    // Looked up after the registration, so the reporter prepared here is the one later calls
    // reach.
    reporter().initialize();
}

QString AppCrashlytics::describe(std::exception_ptr error)
{
    return ErrorUtils::textOf(std::move(error), ErrorUtils::FailureText::report);
}

QCoro::Task<void> AppCrashlytics::recordError(const QString &error, const QString &stackTrace, ErrorOptions options)
{
    // Only the console output depends on printDetails; the report is recorded either way.
    if (options.printDetails)
        qCWarning(lcCore).noquote() << (options.fatal ? "Fatal error:" : "Error:") << options.reason.value_or(QString())
                                    << error;
    reporter().recordError({error, stackTrace, options.reason.value_or(QString()), options.fatal});
    co_return;
}

QCoro::Task<void> AppCrashlytics::recordError(std::exception_ptr error, const QString &stackTrace,
                                              ErrorOptions options)
{
    return recordError(describe(error), stackTrace, std::move(options));
}

QCoro::Task<void> AppCrashlytics::log(const QString &text)
{
    reporter().log(text);
    co_return;
}

QCoro::Task<void> AppCrashlytics::setUserIdentifier(const QString &id)
{
    reporter().setUserIdentifier(id);
    co_return;
}

QCoro::Task<void> AppCrashlytics::recordToolkitFatalError(const QString &details)
{
    qCCritical(lcCore).noquote() << details;
    reporter().recordError({details, {}, {}, true});
    co_return;
}
