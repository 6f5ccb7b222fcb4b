// Builds fmx::Plugin in its storage as the host's init call would, for tests without a host call.
#pragma once

#include <string>

#include "fmx/Plugin.h"

namespace fmx::testing {

// The plug-in's own resources, as its bundle holds them.
inline PluginResources TrelliumResources()
{
    return {u"Trellium", u"Trellium Menu Control", u"Zel5nnnYnnn", u"(c)", u"Mac OS X",
            {2, 0, 3, 12, VersionRecord::kFinal}};
}

// What the init call tells the plug-in, and the resources it finds.
struct PluginSetup {
    int16_t extnVersion = 56;
    uint8_t appType = 1;
    std::u16string versionText = u"Pro 12.0v2";
    int16_t resourceRef = 0;
    InstanceHandle bundle = nullptr;
    PluginResources resources = TrelliumResources();
};

// What the init call of a simulated host tells the plug-in: its interface version and version
// text, with the resources of the plug-in's bundle as the simulated host reads them.
inline PluginSetup SimulatedHostSetup(int16_t version, const char* versionText, uint8_t appType = 1)
{
    PluginSetup setup;
    setup.extnVersion = version;
    setup.appType = appType;
    setup.versionText.assign(versionText, versionText + std::char_traits<char>::length(versionText));
    setup.resources = {};
    setup.resources.name = setup.resources.longName = setup.resources.copyright = u"Trellium";
    setup.resources.idAndOptions = u"Zel5Y?nnYnn";
    return setup;
}

struct PluginMaker : Plugin {
    static Plugin& Make(const PluginSetup& setup = {})
    {
        return Construct(setup.extnVersion, setup.appType, setup.versionText, setup.resourceRef, setup.bundle,
                         setup.resources);
    }
    // Destroys the plug-in when there is one.
    static void Drop()
    {
        if (Plugin* p = Instance())
            p->DestroyInstance();
    }
};

}  // namespace fmx::testing
