// The plug-in's view of its host, as the init call of the test's profile builds it.
#pragma once

#include <string>

#include "HostFixture.h"
#include "fmx/Plugin.h"

namespace trellium::testing {

struct PluginOfProfile : fmx::Plugin {
    static void Make(uint8_t appType = 1)
    {
        fmx::PluginResources r;
        r.name = r.longName = r.copyright = u"Trellium";
        r.idAndOptions = u"Zel5Y?nnYnn";
        std::u16string text;
        for (const char* c = fmx::testing::TheProfile().versionText; *c; ++c)
            text += char16_t(*c);
        Construct(int16_t(fmx::testing::V()), appType, text, int16_t(0), nullptr, r);
    }
    static void Destroy()
    {
        if (fmx::Plugin* p = fmx::Plugin::Instance())
            p->DestroyInstance();
    }
};

}  // namespace trellium::testing
