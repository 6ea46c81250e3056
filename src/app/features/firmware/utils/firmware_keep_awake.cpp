#include "features/firmware/utils/firmware_keep_awake.h"

#include "platform/keep_awake/keep_awake.h"

KeepAwakeHook KeepAwakeHook::platform()
{
    // The instance switched on is the one switched off, whatever is installed
    // meanwhile.
    std::shared_ptr<KeepAwake> awake = KeepAwake::current();
    return {[awake] { return awake->enable(); }, [awake] { return awake->disable(); }};
}
