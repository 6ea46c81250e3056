#include "core/utils/failure_reports.h"

#include "core/di/service_container.h"
#include "core/exceptions/custom_exception.h"
#include "core/utils/crash_reporter.h"
#include "core/utils/logging.h"

namespace FailureReports {

void record(std::exception_ptr error, bool fatal, std::optional<QString> reason)
{
    ServiceContainer &container = ServiceContainer::instance();
    const QString text = describe(error);
    if (!container.isRegistered<CrashReporter>()) {
        qCCritical(lcCore).noquote() << (fatal ? "Fatal error:" : "Error:") << reason.value_or(QString()) << text;
        return;
    }
    qCWarning(lcCore).noquote() << (fatal ? "Fatal error:" : "Error:") << reason.value_or(QString()) << text;
    container.get<CrashReporter>().recordError({text, {}, reason.value_or(QString()), fatal});
}

QString describe(std::exception_ptr error)
{
    if (!error)
        return QStringLiteral("null");
    try {
        std::rethrow_exception(error);
    } catch (const CustomException &e) {
        return e.toDebugString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace FailureReports
