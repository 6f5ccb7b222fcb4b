// One menu code gives the same tree on both builds: the Carbon menus built here dump to the text
// that the Win32 walk of the Windows build is compared with too.
#include "MacCoreFixture.h"
#include "MenuDump.h"
#include "TRMenuCode.h"

namespace {

class CarbonDump final : public TRDumpSource {
public:
    explicit CarbonDump(MenuRef menu) : menu_(menu) {}
    int Count() const override { return CountMenuItems(menu_); }
    TRDumpEntry Entry(int index) const override
    {
        const MenuItemIndex i = MenuItemIndex(index + 1);
        TRDumpEntry e;
        MenuItemAttributes attributes = 0;
        GetMenuItemAttributes(menu_, i, &attributes);
        e.text = TRItemText(menu_, i);
        if (TRItemSubmenu(menu_, i))
            e.kind = TRDumpEntry::kMenu;
        else if (attributes & kMenuItemAttrSeparator)
            e.kind = TRDumpEntry::kSeparator;
        e.key = TRItemShortcutKey(menu_, i);
        e.modifiers = TRItemShortcutModifiers(menu_, i, e.key);
        e.enabled = IsMenuItemEnabled(menu_, i);
        CharParameter mark = 0;
        GetItemMark(menu_, i, &mark);
        e.checked = mark == checkMark;
        e.hasData = FMMenuItemData::Probe(menu_, i, e.data);
        return e;
    }
    std::unique_ptr<TRDumpSource> Submenu(int index) const override
    {
        return std::make_unique<CarbonDump>(TRItemSubmenu(menu_, MenuItemIndex(index + 1)));
    }

private:
    MenuRef menu_;
};

struct SameTree : MacCoreFixture {};

TEST_F(SameTree, TheCodeGivesTheBarTheWindowsBuildGives)
{
    TRParsedBar bar;
    int line = 0;
    ASSERT_EQ(0, TRParseMenuBarCode(kTRSameBarCode, false, true, bar, line)) << "line " << line;
    owned.push_back(bar.menu);
    const std::string dump = TRDumpMenu(CarbonDump(bar.menu));
    // The application menu, with its Quit item kept by the bar, exists on the Mac alone.
    ASSERT_NE(std::string::npos, dump.find(std::string("menu \"") + kTRAppleMenuTitle + "\"\n  \"About Invoicing\""))
        << dump;
    EXPECT_EQ(TRSameBarGolden(), TRDropMenu(dump, kTRAppleMenuTitle));
}

}  // namespace
