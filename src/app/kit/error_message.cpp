// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/error_message.h"

#include "core/di/service_container.h"
#include "services/app_service.h"

namespace ErrorUtils {

namespace {
bool debugMode()
{
    // The && stops before get() when no AppService is registered, and the answer is then false.
    auto &container = ServiceContainer::instance();
    return container.isRegistered<AppService>() && container.get<AppService>().debugMode();
}
} // namespace

QString getErrorMessage(const CustomException *failure)
{
    // Lives until the function returns, so the reference f stays valid while the text is built.
    const UnknownFailure fallback(QStringLiteral("Unknown error"));
    const CustomException &f = failure ? *failure : static_cast<const CustomException &>(fallback);
    return debugMode() ? f.toDebugString() : f.toString();
}

std::optional<CustomException::Detail> getErrorDetail(const CustomException *failure)
{
    // Null gives no detail here, while getErrorMessage still has a text for it.
    if (!failure || debugMode())
        return std::nullopt;
    return failure->detail();
}

} // namespace ErrorUtils
