// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/utils/failure_reports.h"

#include "core/di/service_container.h"
#include "core/exceptions/custom_exception.h"
#include "core/utils/crash_reporter.h"
#include "core/utils/error_utils.h"
#include "core/utils/logging.h"

namespace FailureReports {

// Turns an error into its crash-report text, logs it under lcCore and passes it to the registered
// CrashReporter. With no reporter the log line is critical, as it is the only trace; otherwise it
// is a warning.
void record(std::exception_ptr error, bool fatal, std::optional<QString> reason)
{
    ServiceContainer &container = ServiceContainer::instance();
    const QString text = ErrorUtils::textOf(error, ErrorUtils::FailureText::report);
    // Looked up on each call, so a reporter registered later receives the failures that follow.
    if (!container.isRegistered<CrashReporter>()) {
        qCCritical(lcCore).noquote() << (fatal ? "Fatal error:" : "Error:") << reason.value_or(QString()) << text;
        return;
    }
    qCWarning(lcCore).noquote() << (fatal ? "Fatal error:" : "Error:") << reason.value_or(QString()) << text;
    container.get<CrashReporter>().recordError({text, {}, reason.value_or(QString()), fatal});
}

} // namespace FailureReports
