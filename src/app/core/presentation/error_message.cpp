/*
 * Turns a failure into display text, using its debug form when a registered AppService reports
 * debug mode.
 */
#include "core/presentation/error_message.h"

#include "core/di/service_container.h"
#include "services/app_service.h"

namespace ErrorUtils {

QString getErrorMessage(const CustomException *failure)
{
    const UnknownFailure fallback(QStringLiteral("Unknown error"));
    const CustomException &f = failure ? *failure : static_cast<const CustomException &>(fallback);
    auto &container = ServiceContainer::instance();
    // The registration check comes first, so get() is reached only when an AppService is
    // registered.
    const bool debug = container.isRegistered<AppService>() && container.get<AppService>().debugMode();
    return debug ? f.toDebugString() : f.toString();
}

} // namespace ErrorUtils
