// Keeping an installed bar in step: key equivalents, the bar's Help menu, telling a replaced bar
// from an edited one, and giving the host back the menus it put into the installed copy.
#include "MacCoreFixture.h"
#include "TRBarUpkeep.h"
#include "TRMenu.h"

namespace {

struct BarUpkeepTest : MacCoreFixture {
    // A bar whose items open the given menus (an item titled "Hidden" opens a hidden menu).
    MenuRef Bar(std::vector<MenuRef> menus)
    {
        MenuRef bar = Menu(0, "");
        for (MenuRef m : menus)
            AppendSubmenu(bar, m);
        return bar;
    }
    MenuRef AppMenu() { return Menu(0, kTRAppleMenuTitle, {"About"}); }
    MenuRef HiddenMenu()
    {
        MenuRef m = Menu(0, "Hidden");
        ChangeMenuAttributes(m, kTRHiddenMenuAttribute, 0);
        return m;
    }
    // The installed copy of an entry: its items and the hidden item.
    MenuRef CopyOf(MenuRef entry)
    {
        MenuRef copy = Menu(0, "");
        CopyMenuItems(entry, 1, CountMenuItems(entry), copy, 0);
        MenuItemIndex hidden = AppendSubmenu(copy, HiddenMenu());
        ChangeMenuItemAttributes(copy, hidden, kMenuItemAttrHidden, 0);
        return copy;
    }
    static std::vector<std::string> Texts(MenuRef bar)
    {
        std::vector<std::string> texts;
        for (MenuItemIndex i = 1; i <= CountMenuItems(bar); ++i)
            texts.push_back(TRItemText(bar, i));
        return texts;
    }
};

TEST_F(BarUpkeepTest, StandardKeyEquivalentsGoToTheItemsOfTheirCommands)
{
    MenuRef app = AppMenu();
    Append(app, "Hide FileMaker Pro", kHICommandHide);
    Append(app, "Hide Others", kHICommandHideOthers);
    Append(app, "Quit FileMaker Pro", kHICommandQuit);
    SetRootMenu(Bar({app}));
    TRSetStandardKeyEquivalents();
    const struct {
        MenuItemIndex item;
        CharParameter key;
        UInt8 modifiers;
    } expected[] = {{2, 'H', 0}, {3, 'H', kMenuOptionModifier}, {4, 'Q', 0}};
    for (const auto& e : expected) {
        CharParameter key = 0;
        UInt8 modifiers = 0xFF;
        GetItemCmd(app, e.item, &key);
        GetMenuItemModifiers(app, e.item, &modifiers);
        EXPECT_EQ(key, e.key) << e.item;
        EXPECT_EQ(modifiers, e.modifiers) << e.item;
    }
    SetRootMenu(Bar({AppMenu()}));  // a bar without those items is left alone
    TRSetStandardKeyEquivalents();
}

TEST_F(BarUpkeepTest, HelpMenuIsTheLastMenuBeforeTheHiddenItem)
{
    MenuRef systemHelp = Menu(0, "Hilfe");
    MenuRef plainHelpItem = Bar({AppMenu()});
    Append(plainHelpItem, "Help");  // no submenu
    struct Case {
        const char* name;
        MenuRef bar;
        bool help;
    } cases[] = {
        {"ends with Help", Bar({AppMenu(), Menu(0, "File"), Menu(0, "Help")}), true},
        {"Help before the hidden item", Bar({AppMenu(), Menu(0, "Help"), HiddenMenu()}), true},
        {"titled as the Help menu", Bar({AppMenu(), Menu(0, "Hilfe")}), true},
        {"ends with another menu", Bar({AppMenu(), Menu(0, "Help"), Menu(0, "Window")}), false},
        {"Help without a submenu", plainHelpItem, false},
        {"only the hidden item", Bar({HiddenMenu()}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRBarHasHelpMenu(c.bar, systemHelp), c.help) << c.name;
}

TEST_F(BarUpkeepTest, ABarTheHostEditedIsToldFromOneItReplaced)
{
    MenuRef app = AppMenu(), a = Menu(0, "A"), b = Menu(0, "B");
    MenuRef entry = Bar({app, a, b});
    bool rebuilt = false;
    EXPECT_TRUE(TRInstalledBarUnchanged(entry, CopyOf(entry), nullptr, &rebuilt));

    MenuRef edited = CopyOf(entry);
    MenuRef inserted = Menu(1200, "Scripts");
    InsertMenuItemTextWithCFString(edited, CFSTR("Scripts"), 2, 0, 0);
    SetMenuItemHierarchicalMenu(edited, 3, inserted);
    EXPECT_FALSE(TRInstalledBarUnchanged(entry, edited, nullptr, &rebuilt));
    EXPECT_FALSE(rebuilt);

    MenuRef hosts = Bar({app, Menu(1001, "File"), Menu(1002, "Edit"), HiddenMenu()});
    EXPECT_FALSE(TRInstalledBarUnchanged(entry, hosts, nullptr, &rebuilt));
    EXPECT_TRUE(rebuilt);

    // Before version 55 the entry's Help menu went into the Help menu: it is not compared.
    MenuRef withHelp = Bar({app, a, Menu(0, "Help")});
    MenuRef installed = CopyOf(Bar({app, a}));
    EXPECT_TRUE(TRInstalledBarUnchanged(withHelp, installed, nullptr, &rebuilt));
}

TEST_F(BarUpkeepTest, MenusTheHostPutIntoTheCopyGoBackToItsBar)
{
    MenuRef app = AppMenu(), a = Menu(0, "A"), b = Menu(0, "B");
    MenuRef scripts = Menu(1200, "Scripts", {"Run"}), window = Menu(1300, "Window");
    MenuRef entry = Bar({app, a, b});
    MenuRef hostRoot = Bar({Menu(1100, "File"), Menu(1200, "Scripts"), Menu(1300, "Window")});

    MenuRef installed = CopyOf(entry);
    InsertMenuItemTextWithCFString(installed, CFSTR("Scripts"), 2, 0, 0);  // in the middle
    SetMenuItemHierarchicalMenu(installed, 3, scripts);
    MenuItemIndex last = AppendSubmenu(installed, window);  // and after the hidden item
    ASSERT_EQ(last, 6);
    MenuRef strange = Menu(1400, "Strange");
    InsertMenuItemTextWithCFString(installed, CFSTR("Strange"), 3, 0, 0);  // one the host bar lacks
    SetMenuItemHierarchicalMenu(installed, 4, strange);

    TRRootMenu copy(installed, TRAppItemSettings(), "", "", true);
    copy.ReturnHostMenus(entry, hostRoot, nullptr);
    EXPECT_EQ(Texts(installed), (std::vector<std::string>{kTRAppleMenuTitle, "A", "B", "Hidden"}));
    EXPECT_EQ(Texts(hostRoot), (std::vector<std::string>{"File", "Scripts", "Window", "Strange"}));
    EXPECT_EQ(TRItemSubmenu(hostRoot, 2), scripts);
    EXPECT_EQ(TRItemSubmenu(hostRoot, 3), window);
    EXPECT_EQ(TRItemSubmenu(hostRoot, 4), strange);
}

}  // namespace
