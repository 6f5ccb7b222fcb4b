// Built menus read back as menu code: shortcuts, states, user strings, the application menu,
// separators and host lists, a bar and a context menu.
#include "FMMenuItemData.h"
#include "FMNameTables.h"
#include "MacCoreFixture.h"
#include "TRDynamicItems.h"
#include "TRMacMenuBuild.h"
#include "TRMenuCode.h"

namespace {

struct MenuCodeTest : MacCoreFixture {
    TRDynamicItems& lists = TRDynamicItems::Create();
    void TearDown() override
    {
        TRDynamicItems::Destroy();
        MacCoreFixture::TearDown();
    }
    // An item as the callbacks make it: text, item data, optional shortcut.
    MenuItemIndex Item(MenuRef menu, const std::string& text, FMMenuItemData data, UInt16 key = 0,
                       UInt8 modifiers = 0, SInt16 glyph = 0)
    {
        MenuItemIndex i = Append(menu, text, 'CMCm');
        data.SetMenuItemData(menu, i);
        if (key)
            SetMenuItemCommandKey(menu, i, false, key);
        if (glyph)
            SetMenuItemKeyGlyph(menu, i, glyph);
        SetMenuItemModifiers(menu, i, modifiers);
        return i;
    }
    static FMMenuItemData Script(const std::string& name, const std::string& user = "", uint8_t checked = 0,
                                 uint8_t enabled = 1)
    {
        FMMenuItemData d;
        d.kind = FMMenuItemData::kScript;
        d.scriptName = name;
        d.userString = user;
        d.checked = checked;
        d.enabled = enabled;
        return d;
    }
    static FMMenuItemData Command(int32_t id, uint8_t enabled = 1, uint16_t listIndex = 0)
    {
        FMMenuItemData d;
        d.kind = FMMenuItemData::kHostCommand;
        d.commandID = id;
        d.enabled = enabled;
        d.listIndex = listIndex;
        return d;
    }
    static int32_t CommandID(const char* name)
    {
        uint32_t id = 0;
        EXPECT_TRUE(TRGetFMMenuItemID(name, &id)) << name;
        return int32_t(id);
    }
    std::string ReadBack(MenuRef menu, bool bar)
    {
        std::string code;
        EXPECT_TRUE(TRReadBackMenuCode(menu, bar, code));
        for (char& c : code)
            if (c == '\r')
                c = '\n';
        return code;
    }
};

TEST_F(MenuCodeTest, ABarIsWrittenWithItsApplicationMenuCaptionAndItsMenus)
{
    MenuRef bar = Menu(0, "Solution");
    MenuRef app = Menu(0, kTRAppleMenuTitle);
    Item(app, "About Us", Script("About"));
    MenuItemIndex appItem = AppendSubmenu(bar, app);
    TRSetItemText(bar, appItem, kTRAppleMenuTitle);
    MenuRef file = Menu(0, "File");
    Item(file, "Print", Script("Print", "abc", 1), 's', kMenuOptionModifier);
    Item(file, "Open...", Command(CommandID("FM_OPEN"), 0), 'o', kMenuOptionModifier | kMenuNoCommandModifier);
    MenuItemIndex separator = Append(file, "-");
    ChangeMenuItemAttributes(file, separator, kMenuItemAttrSeparator, 0);
    Item(file, "Refresh", Script("Refresh"), 0, kMenuNoCommandModifier, kMenuF1Glyph + 4);
    Item(file, "", Script("Untitled"));  // an item without text is left out
    AppendSubmenu(bar, file);
    EXPECT_EQ(ReadBack(bar, true), "FM_MENUBAR ()\n{\n"
                                   "\tFM_APPMENU ( \"Solution\" )\n\t{\n"
                                   "\t\tFM_MENUSCRIPTITEM ( \"About Us\", \"About\" )\n\t}\n"
                                   "\tFM_MENU ( \"File\" )\n\t{\n"
                                   "\t\tFM_MENUSCRIPTITEM ( \"Print\", \"Print\", CTRL + ALT + \"s\", String:\"abc\", Check-On )\n"
                                   "\t\tFM_MENUITEM ( \"Open...\", FM_OPEN, ALT + \"o\", Disabled )\n"
                                   "\t\tFM_MENUITEMSEPARATOR ()\n"
                                   "\t\tFM_MENUSCRIPTITEM ( \"Refresh\", \"Refresh\", \"F5\" )\n"
                                   "\t}\n}\n");
}

// A host list is one item where it stands, whether or not its menu was opened and the host's
// items copied in; a context menu's items are written at the root.
TEST_F(MenuCodeTest, HostListsAreWrittenOnceWhereTheyStandAndContextMenusAtTheRoot)
{
    const int32_t windows = CommandID("FM_OPEN_WINDOWS");
    MenuRef context = Menu(0, "Shortcuts");
    Item(context, "First", Script("First"));
    lists.AddItem(windows, "w", 1, context, 2);  // the list at visible position 2
    MenuRef more = Menu(0, "More");
    Item(more, "Deep", Script("Deep"));
    AppendSubmenu(context, more);  // visible position 3
    const std::string expected = "FM_CONTEXTMENU ( )\n{\n"
                                 "\tFM_MENUSCRIPTITEM ( \"First\", \"First\" )\n"
                                 "\tFM_MENUITEM ( FM_OPEN_WINDOWS, String:\"w\" )\n"
                                 "\tFM_MENU ( \"More\" )\n\t{\n"
                                 "\t\tFM_MENUSCRIPTITEM ( \"Deep\", \"Deep\" )\n\t}\n}\n";
    EXPECT_EQ(ReadBack(context, false), expected);
    // Opened: the host's two windows are copied in at the list's place.
    OneMenuHost host;
    host.list = Menu(0, "Window", {"Invoices", "Contacts"});
    TRSetHostMenus(&host);
    lists.FillMenu(context);
    ASSERT_EQ(4, CountMenuItems(context));
    EXPECT_EQ(ReadBack(context, false), expected);
    EXPECT_EQ(ReadBack(context, false), expected) << "read back twice";
    TRSetHostMenus(nullptr);
}

}  // namespace
