// Builds the plug-in and the binding layer's managers on the host's init call.
#include "fmx/Plugin.h"

#include "fmx/AccessMgr.h"
#include "fmx/IdleTaskMgr.h"
#include "fmx/ResourceFile.h"
#include "fmx/TextMgr.h"

namespace fmx {

bool Plugin::Create(const ExternCallBlock& block)
{
    try {
        ResourceFileScope resources(block.resourceRef);
        const auto* text = FromHostWord<const char16_t>(block.param2);
        const std::u16string versionText = text ? std::u16string(text) : std::u16string();
        const int16_t version = NormalizeHostVersion(block.extnVersion, versionText);
        InstanceHandle bundle = FromHostWord<void>(block.bundle);
        PluginResources loaded = LoadResources(bundle, block.resourceRef);
        Plugin& plugin =
            Construct(version, MapHostAppType(block.param1), versionText, block.resourceRef, bundle, loaded);
        try {
            plugin.AddManager(AccessMgr::CreateInstance(block));
            plugin.AddManager(TextMgr::CreateInstance());
            plugin.AddManager(IdleTaskMgr::CreateInstance());
        } catch (...) {
            plugin.DestroyInstance();
            throw;
        }
    } catch (...) {
        return false;
    }
    return true;
}

}  // namespace fmx
