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
        fmx::testing::PluginMaker::Make(fmx::testing::SimulatedHostSetup(
            int16_t(fmx::testing::V()), fmx::testing::TheProfile().versionText, appType));
    }
    static void Destroy() { fmx::testing::PluginMaker::Drop(); }
};

}  // namespace trellium::testing
