// The plug-in's view of its host, as the init call of the test's profile builds it.
#pragma once

#include <string>

#include "HostFixture.h"
#include "PluginMaker.h"
#include "fmx/Plugin.h"

namespace trellium::testing {

struct PluginOfProfile {
    static void Make(uint8_t appType = 1)
    {
        fmx::PluginResources r;
        r.name = r.longName = r.copyright = u"Trellium";
        r.idAndOptions = u"Zel5Y?nnYnn";
        std::u16string text;
        for (const char* c = fmx::testing::TheProfile().versionText; *c; ++c)
            text += char16_t(*c);
        fmx::testing::PluginMaker::Make(
            {.extnVersion = int16_t(fmx::testing::V()), .appType = appType, .versionText = text, .resources = r});
    }
    static void Destroy() { fmx::testing::PluginMaker::Drop(); }
};

}  // namespace trellium::testing
