// The bar in the host's log as the person in front of it sees it.
#include <gtest/gtest.h>

#include <sstream>

#include "host/BarView.h"
#include "host/EffectLog.h"
#include <mac/testing/Menus.h>

namespace {

// Returns the new item's index, counted from 1, so callers can set its key, mark or submenu. The
// text is taken literally, which is why a separator needs its attribute and not just a "-".
MenuItemIndex Append(MenuRef menu, const char* text, MenuItemAttributes attributes = 0)
{
    CFStringRef cf = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
    MenuItemIndex item = 0;
    AppendMenuItemTextWithCFString(menu, cf, attributes, 0, &item);
    CFRelease(cf);
    return item;
}

// Takes over the caller's reference: after this call the menu lives only as long as something
// else, such as the bar's item, holds it.
void AppendMenu(MenuRef bar, MenuRef menu, const char* title)
{
    SetMenuItemHierarchicalMenu(bar, Append(bar, title), menu);
    ReleaseMenu(menu);  // the bar's item keeps it
}

// Titles, items a level deeper, shortcuts in the Mac's signs and order, separators, check marks,
// and the marks of what cannot be chosen or seen; the application menu by the application's name.
TEST(BarAsShown, ShowsWhatThePersonSees)
{
    MenuRef bar = mac::testing::NewTitledMenu("");
    MenuRef app = mac::testing::NewTitledMenu("");
    SetMenuItemCommandKey(app, Append(app, "Quit FileMaker Pro"), false, 'Q');
    // The title is left empty on purpose: the expected first line can then come only from the name
    // handed to BarAsShown.
    AppendMenu(bar, app, "");

    MenuRef orders = mac::testing::NewTitledMenu("Orders");
    // A lower-case key is shown as a capital, ⌘N. With no modifiers set, Command alone is meant.
    SetMenuItemCommandKey(orders, Append(orders, "New Order"), false, 'n');
    MenuItemIndex hide = Append(orders, "Hide Others");
    SetMenuItemCommandKey(orders, hide, false, 'H');
    SetMenuItemModifiers(orders, hide, kMenuOptionModifier);
    MenuItemIndex every = Append(orders, "Every Key");
    SetMenuItemCommandKey(orders, every, false, 'E');
    // The signs appear as ⌃⌥⇧⌘ whatever the order of the flags here. Command has no flag of its
    // own; it applies unless kMenuNoCommandModifier is set.
    SetMenuItemModifiers(orders, every, kMenuShiftModifier | kMenuOptionModifier | kMenuControlModifier);
    MenuItemIndex plain = Append(orders, "Plain Key");
    SetMenuItemCommandKey(orders, plain, false, 'P');
    // With Command switched off only Shift remains, so the line ends in ⇧P without ⌘.
    SetMenuItemModifiers(orders, plain, kMenuNoCommandModifier | kMenuShiftModifier);
    // The true makes the number a virtual key code; taken as a character, 0x60 would be a
    // backquote.
    SetMenuItemCommandKey(orders, Append(orders, "Refresh"), true, 0x60);  // F5's virtual key
    MenuItemIndex back = Append(orders, "Back");
    SetMenuItemCommandKey(orders, back, false, 'B');
    // The glyph replaces the letter in what is shown: ⌘← and not ⌘B.
    SetMenuItemKeyGlyph(orders, back, kMenuLeftArrowGlyph);
    Append(orders, "-", kMenuItemAttrSeparator);
    DisableMenuItem(orders, Append(orders, "Print"));
    // A hidden item is still listed, with a mark, so the log tells it apart from one that was
    // never added.
    Append(orders, "Secret", kMenuItemAttrHidden);
    CheckMenuItem(orders, Append(orders, "Totals"), true);
    MenuRef more = mac::testing::NewTitledMenu("More");
    Append(more, "Archive");
    SetMenuItemHierarchicalMenu(orders, Append(orders, "More"), more);
    ReleaseMenu(more);
    AppendMenu(bar, orders, "Orders");

    MenuRef off = mac::testing::NewTitledMenu("Off");
    // Item 0 stands for the menu as a whole, so the mark belongs on the title's line.
    DisableMenuItem(off, 0);
    AppendMenu(bar, off, "Off");
    MenuRef hidden = mac::testing::NewTitledMenu("");
    AppendMenu(bar, hidden, "Hidden");
    // Bar items count from 1: the application menu, Orders, Off, then Hidden as 4. The attribute
    // is set on the bar's item, not on the menu under it.
    ChangeMenuItemAttributes(bar, 4, kMenuItemAttrHidden, 0);

    // Each level adds two spaces: Archive, in a submenu of Orders, gets four. Check marks precede
    // the title, while shortcuts and state marks follow it.
    EXPECT_EQ(host::BarAsShown(bar, "FileMaker Pro"), (std::vector<std::string>{
                                                          "FileMaker Pro",
                                                          "  Quit FileMaker Pro  ⌘Q",
                                                          "Orders",
                                                          "  New Order  ⌘N",
                                                          "  Hide Others  ⌥⌘H",
                                                          "  Every Key  ⌃⌥⇧⌘E",
                                                          "  Plain Key  ⇧P",
                                                          "  Refresh  ⌘F5",
                                                          "  Back  ⌘←",
                                                          "  -",
                                                          "  Print (disabled)",
                                                          "  Secret (hidden)",
                                                          "  ✓ Totals",
                                                          "  More",
                                                          "    Archive",
                                                          "Off (disabled)",
                                                          "Hidden (hidden)",
                                                      }));
    ReleaseMenu(bar);
}

// Menu code read back has CR line ends: a terminal shows each line of it, indented under its record.
TEST(EffectLog, EchoesLineEndsInsideALineAsATerminalShowsThem)
{
    // CR, LF and CR LF each count as one line end, so "a\r\nb" echoes two lines but "a\r\r" three.
    // A trailing line end still yields a line holding only the four spaces of indent.
    struct Case {
        const char* text;
        const char* echoed;
    } cases[] = {
        {"plain", "call: plain\n"},
        {"a\rb\r", "call: a\n    b\n    \n"},
        {"a\r\nb", "call: a\n    b\n"},
        {"a\nb", "call: a\n    b\n"},
        {"a\r\r", "call: a\n    \n    \n"},
    };
    for (const auto& c : cases) {
        // A new log and stream for each case keep earlier records out of the comparison.
        host::EffectLog log;
        std::ostringstream out;
        log.EchoTo(&out);
        log.Add("call", c.text);
        EXPECT_EQ(out.str(), c.echoed) << c.text;
        // Only the echo is reshaped; code that reads Lines() gets the original line ends.
        EXPECT_EQ(log.Lines().back(), std::string("call: ") + c.text) << "the log itself keeps the text";
    }
}

}  // namespace
