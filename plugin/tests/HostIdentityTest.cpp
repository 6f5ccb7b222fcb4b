// Inside the plug-in the default bars follow the plug-in's own host.
#include <gtest/gtest.h>

#include "TRDefaultMenus.h"
#include "TRHostIdentity.h"
#include "PluginMaker.h"
#include "fmx/Plugin.h"

namespace {

TEST(HostIdentity, DefaultBarsFollowThePluginsHost)
{
    // Starts from a known state: without a source there is no default menu.
    TRSetHostIdentitySource(nullptr);
    EXPECT_EQ(TRGetDefaultMenuIndex(), -1);
    TRUsePluginHostIdentity();
    EXPECT_EQ(TRGetDefaultMenuCode(), nullptr) << "no host yet";

    const struct {
        int16_t version;
        uint8_t appType;
        const char16_t* text;
    } hosts[] = {{50, 1, u"Pro 7.0v3"}, {50, 2, u"Runtime 7.0v3"}, {53, 0, u"Pro 9.0v1"}, {56, 1, u"Pro 12.0v2"}};
    // Neighbouring hosts must get different slots, so a slot kept from the previous host would be
    // noticed. The first two rows share version 50, so there the application type alone has to
    // make the difference. The starting value -1 is no valid slot.
    int16_t previous = -1;
    for (const auto& h : hosts) {
        fmx::testing::PluginMaker::Make({.extnVersion = h.version, .appType = h.appType, .versionText = h.text});
        TRHostIdentity identity{};
        ASSERT_TRUE(TRPluginHostIdentity(&identity));
        EXPECT_EQ(identity.extnVersion, h.version);
        EXPECT_EQ(identity.appType, h.appType);
        EXPECT_EQ(identity.hostVersion, fmx::Plugin::HostVersionDigit(h.text));
        int16_t slot = TRGetDefaultMenuIndex();
        EXPECT_GE(slot, 0) << h.version;
        EXPECT_NE(slot, previous) << h.version;
        EXPECT_NE(TRGetDefaultMenuCode(), nullptr) << h.version;
        EXPECT_NE(TRGetDefaultFindMenuCode(), nullptr) << h.version;
        previous = slot;
        // Ends this host's plug-in before the next one is made; after the last round it sets up
        // the checks for a missing plug-in.
        fmx::Plugin::GetInstance().DestroyInstance();
    }
    TRHostIdentity identity{};
    EXPECT_FALSE(TRPluginHostIdentity(&identity));
    EXPECT_EQ(TRGetDefaultMenuIndex(), -1) << "the plug-in is gone";
    // The source is global, so it is cleared for the tests that follow.
    TRSetHostIdentitySource(nullptr);
}

}  // namespace
