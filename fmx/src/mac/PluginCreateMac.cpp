// Builds the plug-in and the binding layer's managers on the host's init call.
#include "fmx/Plugin.h"

#include "fmx/ResourceFile.h"

namespace fmx {

// The steps depend on each other: the given resource file is made current first, the strings and
// version are loaded next, and the managers are added to the plug-in that Construct returns.
bool Plugin::Create(const ExternCallBlock& block)
{
    try {
        ResourceFileScope resources(block.resourceRef);
        const auto* text = FromHostWord<const char16_t>(block.param2);
        // The text may be null, and a null pointer cannot build a string, so it becomes an empty
        // one.
        const std::u16string versionText = text ? std::u16string(text) : std::u16string();
        const int16_t version = NormalizeHostVersion(block.extnVersion, versionText);
        InstanceHandle bundle = FromHostWord<void>(block.bundle);
        PluginResources loaded = LoadResources(bundle, block.resourceRef);
        Construct(version, MapHostAppType(block.param1), versionText, block.resourceRef, bundle, loaded)
            .AddBindingManagers(block);
    } catch (...) {
        // A failure in a step above, such as one missing string, ends as false and not as an
        // exception.
        return false;
    }
    return true;
}

}  // namespace fmx
