#pragma once

#include "core/config/crash_reporter.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

/// Options of AppCrashlytics::recordError.
struct CrashErrorOptions {
    bool fatal = false;
    bool printDetails = true;
    std::optional<QString> reason;
};

/// The one gateway to the crash-report service: fatal errors, errors with a
/// reason, breadcrumbs and the user identifier. Reachable before the service
/// container is filled.
class AppCrashlytics {
public:
    using ErrorOptions = CrashErrorOptions;

    static AppCrashlytics &instance();

    /// Replaces the reporter (the application installs the file reporter,
    /// tests a recording one). Returns the previous one.
    std::shared_ptr<CrashReporter> setReporter(std::shared_ptr<CrashReporter> reporter);
    [[nodiscard]] CrashReporter &reporter() const { return *m_reporter; }

    void initialize();

    QCoro::Task<void> recordError(const QString &error, const QString &stackTrace = {}, ErrorOptions options = {});
    QCoro::Task<void> recordError(std::exception_ptr error, const QString &stackTrace = {}, ErrorOptions options = {});
    QCoro::Task<void> log(const QString &text);
    QCoro::Task<void> setUserIdentifier(const QString &id);
    QCoro::Task<void> recordToolkitFatalError(const QString &details);

    /// The text form of an exception for reports.
    static QString describe(std::exception_ptr error);

private:
    AppCrashlytics();
    std::shared_ptr<CrashReporter> m_reporter;
};
