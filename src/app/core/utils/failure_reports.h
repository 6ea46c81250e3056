// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <exception>
#include <optional>

/// The crash reports as the code below them reaches them: unawaited tasks and
/// reported operations send their failures here. They go to the CrashReporter
/// registered in the service container; while none is registered (early in
/// start-up) a failure is only logged.
namespace FailureReports {

/// Logs `error` and sends it to the crash reports.
void record(std::exception_ptr error, bool fatal, std::optional<QString> reason);

} // namespace FailureReports
