#include "features/firmware/utils/firmware_keep_awake.h"

#include "core/utils/logging.h"

KeepAwakeHook KeepAwakeHook::platform()
{
    // Placeholder until the platform keep-awake layer is wired in: it offers
    // the same two calls (enable/disable on the container's KeepAwake), and
    // this is the one place that connects them. Until then the machine may
    // sleep during a transfer; the transfer itself is unaffected.
    static const auto nothing = []() -> QCoro::Task<void> {
        qCDebug(lcUi) << "Keep-awake: no platform layer wired";
        co_return;
    };
    return {nothing, nothing};
}
