#include <gtest/gtest.h>

#include <cstring>

#include "host/SimulatedHost.h"
#include "mac/AEObjects.h"
#include "mac/AppleEvents.h"
#include "mac/Menus.h"
#include "mac/Processes.h"

namespace {

std::string Title(MenuRef menu, MenuItemIndex item)
{
    CFStringRef text = nullptr;
    if (CopyMenuItemTextAsCFString(menu, item, &text) != noErr)
        return "";
    char buf[256];
    CFStringGetCString(text, buf, sizeof buf, kCFStringEncodingUTF8);
    CFRelease(text);
    return buf;
}

// Sends the event the plug-in sends to select a host item: menus by name, the item by index.
OSErr SelectHostItem(const std::vector<std::string>& menus, SInt32 index)
{
    AEDesc container;
    AEInitializeDesc(&container);
    for (const auto& name : menus) {
        AEDesc key, spec;
        AECreateDesc(typeUTF8Text, name.data(), Size(name.size()), &key);
        CreateObjSpecifier('cmnu', &container, formName, &key, true, &spec);
        container = spec;
    }
    AEDesc key, item;
    AECreateDesc(typeSInt32, &index, sizeof index, &key);
    CreateObjSpecifier('cmen', &container, formAbsolutePosition, &key, true, &item);
    ProcessSerialNumber self = {0, kCurrentProcess};
    AEAddressDesc address;
    AECreateDesc(typeProcessSerialNumber, &self, sizeof self, &address);
    AppleEvent event;
    AECreateAppleEvent('misc', 'menu', &address, kAutoGenerateReturnID, kAnyTransactionID, &event);
    AEPutParamDesc(&event, keyDirectObject, &item);
    OSErr e = AESend(&event, nullptr, kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr);
    for (AEDesc* d : {&address, &event, &item})
        AEDisposeDesc(d);
    host::MacHost::Current()->PumpEvents();
    return e;
}

class MenuBarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sim_ = new host::SimulatedHost(*host::FindProfile(56, 2), PROFILE_ROOT); }
    static void TearDownTestSuite() { delete sim_; }
    static host::SimulatedHost* sim_;
};
host::SimulatedHost* MenuBarTest::sim_ = nullptr;

TEST_F(MenuBarTest, TheHostInstallsTheDefaultBarOfItsVersion)
{
    auto lines = sim_->Host().Log().Topic("menubar");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("installed ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("(bar 30)"), std::string::npos) << lines[0];  // 56, Pro
    MenuRef root = AcquireRootMenu();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Title(root, 1), "FM");
    ReleaseMenu(root);
}

TEST_F(MenuBarTest, MenuEventsRunTheNamedItem)
{
    MenuRef root = AcquireRootMenu();
    ASSERT_NE(root, nullptr);
    std::string file = Title(root, 2);  // the File menu's title as the default bar writes it
    MenuRef fileMenu = nullptr;
    ASSERT_EQ(GetMenuItemHierarchicalMenu(root, 2, &fileMenu), noErr);
    std::string first = Title(fileMenu, 1);
    ReleaseMenu(root);
    ASSERT_EQ(SelectHostItem({file}, 1), noErr);
    auto ran = sim_->Host().Log().Topic("menu");
    ASSERT_FALSE(ran.empty());
    EXPECT_EQ(ran.back().rfind("ran " + file + " > " + first, 0), 0u) << ran.back();
    SelectHostItem({"No Such Menu"}, 1);
    EXPECT_EQ(sim_->Host().Log().Topic("menu").back(), "no such item No Such Menu > ");
    SelectHostItem({file}, 999);
    EXPECT_EQ(sim_->Host().Log().Topic("menu").back(), "no such item " + file + " > ");
}

}  // namespace
