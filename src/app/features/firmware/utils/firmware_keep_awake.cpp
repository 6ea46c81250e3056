#include "features/firmware/utils/firmware_keep_awake.h"

#include "core/di/service_container.h"
#include "platform/keep_awake/keep_awake.h"

KeepAwakeHook KeepAwakeHook::platform()
{
    // The container's, taken at the first switch; the instance switched on is
    // the one switched off, even should the container that holds it go first.
    auto taken = std::make_shared<std::shared_ptr<KeepAwake>>();
    auto awake = [taken]() -> KeepAwake & {
        if (!*taken)
            *taken = sharedService<KeepAwake>();
        return **taken;
    };
    return {[awake] { return awake().enable(); }, [awake] { return awake().disable(); }};
}
