#include "services/pull_loop.h"

#include "core/exceptions/custom_exception.h"
#include "core/exceptions/http_client_error.h"

namespace PullLoop {

QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CustomException &e) {
        return e.toDebugString();
    } catch (const HttpClientError &e) {
        return e.describe();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

bool endsTheSync(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const StorageFullFailure &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace PullLoop
