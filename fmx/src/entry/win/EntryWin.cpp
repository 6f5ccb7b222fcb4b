// The Windows plug-in's entry: builds and destroys the plug-in around the init and shutdown
// calls and hands every call to the dispatcher on a copy of the block's first 32 bytes. Hosts of
// interface versions 14 to 49 are accepted.
#include <cstring>

#include "corvid/PlugIn.h"
#include "fmx/Entry.h"
#include "fmx/Plugin.h"
#include "../../win/WinHostName.h"

namespace fmx {

namespace {

constexpr int32_t kLowestAccepted = 14, kHighestAccepted = 49;

void DestroyPlugin() noexcept
{
    if (Plugin* plugin = Plugin::Instance())
        plugin->DestroyInstance();
}

}  // namespace

void HandleExternCall(ExternCallBlock* block)
{
    if (block->whichCall != kCallInit && !Plugin::Instance())
        return;
    if (block->whichCall == kCallInit && !Plugin::Create(*block)) {
        block->result = -2;
        return;
    }

    ExternCallBlock local;
    std::memcpy(&local, block, sizeof local);
    if (local.whichCall == kCallInit) {
        // The framework sees the host's type and name where a newer host would put them.
        local.param1 = Plugin::GetHostAppType();
        local.param2 = uint32_t(reinterpret_cast<uintptr_t>(WidenedHostName()));
    }
    Plugin::DispatchCall(*Plugin::Instance(), local);

    if (local.whichCall == kCallShutdown) {
        DestroyPlugin();
    } else if (local.whichCall == kCallInit) {
        const int32_t answer = local.result;
        if (answer >= kLowestAccepted && answer <= kHighestAccepted) {
            block->result = answer;
        } else {
            // The framework may have accepted what the entry refuses: the plug-in object goes
            // too, so that nothing it made at init outlives the refusal.
            __Corvid__::PlugIn::DestroyAll();
            DestroyPlugin();
            if (answer > 0)
                block->result = -2;
        }
    }
}

}  // namespace fmx
