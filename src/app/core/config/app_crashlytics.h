// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/crash_reporter.h"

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
/// reason, breadcrumbs and the user identifier. Reports go to the CrashReporter
/// registered in the service container (a test's recorder), else to the
/// application's file, so the gateway works before the container is filled.
class AppCrashlytics {
public:
    using ErrorOptions = CrashErrorOptions;

    static AppCrashlytics &instance();

    /// The container's CrashReporter, else the application's file.
    [[nodiscard]] CrashReporter &reporter() const;

    /// Registers the application's file as the container's CrashReporter
    /// unless one is registered (a test's), and initializes the reporter.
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
    std::shared_ptr<CrashReporter> m_fileReporter;
};
