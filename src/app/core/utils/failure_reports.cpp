#include "core/utils/failure_reports.h"

#include "core/exceptions/custom_exception.h"
#include "core/utils/logging.h"

namespace FailureReports {

namespace {
Recorder &connected()
{
    static Recorder recorder = nullptr;
    return recorder;
}
} // namespace

void connect(Recorder recorder)
{
    connected() = recorder;
}

void record(std::exception_ptr error, bool fatal, std::optional<QString> reason)
{
    if (Recorder recorder = connected()) {
        recorder(error, fatal, std::move(reason));
        return;
    }
    qCCritical(lcCore).noquote() << (fatal ? "Fatal error:" : "Error:") << reason.value_or(QString()) << describe(error);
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
