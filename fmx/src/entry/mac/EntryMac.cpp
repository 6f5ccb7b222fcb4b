// The Mac plug-in's entry: answers string requests from the bundle, builds and destroys the
// plug-in around the init and shutdown calls, and hands every other call to the dispatcher on a
// copy of the block's first 32 bytes.
#include <cstring>

#include <kstd/mac/const_strings.h>

#include "fmx/Entry.h"
#include "fmx/Plugin.h"

namespace fmx {

namespace {

void AnswerStringRequest(ExternCallBlock& block)
{
    _CFBundleInitializeConstStrings();
    auto* buffer = FromHostWord<uint16_t>(uint32_t(block.result));
    const uint8_t id = block.param1;
    if (id != Plugin::kStrName && id != Plugin::kStrLongName && id != Plugin::kStrIdAndOptions) {
        if (buffer && block.param3 > 0)
            buffer[0] = 0;
        return;
    }
    Plugin::ReplyGetString(id, buffer, block.param3, FromHostWord<void>(block.bundle), block.resourceRef);
}

void DestroyPlugin() noexcept
{
    if (Plugin* plugin = Plugin::Instance())
        plugin->DestroyInstance();
    _CFBundleTerminateConstStrings();
}

}  // namespace

void HandleExternCall(ExternCallBlock* block)
{
    switch (block->whichCall) {
    case kCallGetString:
        AnswerStringRequest(*block);
        return;
    case kCallInit:
        if (!Plugin::Create(*block)) {
            _CFBundleTerminateConstStrings();
            block->result = -2;
            return;
        }
        break;
    default:
        if (!Plugin::Instance())
            return;
        break;
    }

    ExternCallBlock local;
    std::memcpy(&local, block, sizeof local);
    Plugin::DispatchCall(*Plugin::Instance(), local);

    if (local.whichCall == kCallShutdown) {
        DestroyPlugin();
    } else if (local.whichCall == kCallInit) {
        const int32_t answer = local.result;
        if (answer > 49) {
            block->result = answer;
        } else {
            DestroyPlugin();
            if (answer >= 1)
                block->result = -2;
        }
    }
}

}  // namespace fmx
