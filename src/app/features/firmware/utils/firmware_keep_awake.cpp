#include "features/firmware/utils/firmware_keep_awake.h"

#include "core/di/service_container.h"
#include "platform/keep_awake/keep_awake.h"

KeepAwakeHook KeepAwakeHook::platform()
{
    // The instance switched on is the one switched off, even should the
    // container that holds it go first.
    std::shared_ptr<KeepAwake> awake = sharedService<KeepAwake>();
    return {[awake] { return awake->enable(); }, [awake] { return awake->disable(); }};
}
