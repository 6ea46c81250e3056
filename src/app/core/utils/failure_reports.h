#pragma once

#include <QString>

#include <exception>
#include <optional>

/// The crash reports as the code below them reaches them: unawaited tasks and
/// reported operations send their failures here. The crash-report gateway
/// (AppCrashlytics) connects itself when the application library is loaded;
/// while nothing is connected a failure is only logged.
namespace FailureReports {

using Recorder = void (*)(std::exception_ptr error, bool fatal, std::optional<QString> reason);

/// Where recorded failures go from now on.
void connect(Recorder recorder);

/// Sends `error` to the crash reports.
void record(std::exception_ptr error, bool fatal, std::optional<QString> reason);

/// The text form of an exception for reports.
QString describe(std::exception_ptr error);

} // namespace FailureReports
