// Menu code through the Carbon callbacks into real menus, with lists recorded against a small host
// bar: whatever the code, every menu made is released or handed out, and no list record outlives
// its menu. The first byte picks bar, context or pop-up menu; the rest is the code.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TRDynamicItems.h"
#include "TRMacMenuBuild.h"
#include "TRMacMenus.h"
#include "mac/testing/Menus.h"

namespace {

// Host commands 37 (recent files) and 128 (open windows) are lists of a Window menu; 103 (new
// record) an item of a File menu; 131 is missing from the live bar, and so is the Edit menu (5).
struct Host : TRHostMenus {
    MenuRef file = nullptr;
    MenuRef window = nullptr;
    Host()
    {
        CreateNewMenu(1001, 0, &file);
        CreateNewMenu(1002, 0, &window);
        for (const char* text : {"New", "Open"})
            Append(file, text);
        for (const char* text : {"Minimize", "A", "B"})
            Append(window, text);
    }
    static void Append(MenuRef menu, const char* text)
    {
        CFStringRef s = TRCreateCFString(text);
        AppendMenuItemTextWithCFString(menu, s, 0, 0, nullptr);
        CFRelease(s);
    }
    bool FindFMMenuItem(int32_t id, MenuRef* menu, MenuItemIndex* index) override
    {
        *menu = nullptr;
        *index = 0;
        if (id == 131)
            return false;
        if (id == 103)
            *menu = file, *index = 1;
        else if (id == 37 || id == 128)
            *menu = window, *index = 2;
        return true;
    }
    bool FindFMSubmenu(uint32_t id, MenuRef* menu, MenuItemIndex* index) override
    {
        *menu = id == 1 ? file : nullptr;
        *index = 0;
        return id != 5;
    }
    void AttachFMSubmenu(MenuRef, MenuItemIndex) override {}
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Host* host = [] {
        static Host h;
        TRSetHostMenus(&h);
        TRDynamicItems::Create();
        return &h;
    }();
    (void)host;
    if (size == 0)
        return 0;
    size_t live = mac::testing::LiveMenuCount();
    std::string code(reinterpret_cast<const char*>(data) + 1, size - 1);
    TRDynamicItems& lists = TRDynamicItems::GetInstance();
    int line = 0;
    MenuRef menu = nullptr;
    switch (data[0] % 3) {
    case 0: {
        TRParsedBar bar;
        if (TRParseMenuBarCode(code, data[0] & 4, data[0] & 8, bar, line) == 0)
            menu = bar.menu;
        break;
    }
    default:
        TRParseContextMenuCode(code, data[0] % 3 == 2, menu, line);
        break;
    }
    if (menu) {
        lists.FillMenu(menu);
        lists.CountItems(menu);
        ReleaseMenu(menu);
    }
    Check(mac::testing::LiveMenuCount() == live);
    Check(lists.Size() == 0);
    return 0;
}
