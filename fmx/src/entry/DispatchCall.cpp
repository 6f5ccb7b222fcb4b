#include "corvid/HostCallRecord.h"
#include "corvid/PlugIn.h"
#include "fmx/IdleTaskMgr.h"
#include "fmx/Plugin.h"

namespace fmx {

void Plugin::DispatchCall(Plugin& plugin, ExternCallBlock& block)
{
    // The record covers the work before the framework's too: idle tasks run inside the idle call.
    __Corvid__::HostCallScope scope(__Corvid__::HostCallRecord::kHostCall, block.whichCall);
    switch (block.whichCall) {
    case kCallIdle:
        IdleTaskMgr::GetInstance().RunTasks();
        __Corvid__::PlugIn::ExternCall(block);
        break;
    case kCallOldExternal:
        if (HandleOldExternCall(plugin, block))
            __Corvid__::PlugIn::ExternCall(block);
        break;
    default:
        __Corvid__::PlugIn::ExternCall(block);
        break;
    }
}

}  // namespace fmx
