/*
 * Turns a Carbon menu bar into lines of text. BarAsShown walks the root menu and writes one line
 * for each top-level item, and AddItems goes down through the submenus, indenting two more spaces
 * at each level. An item's line is put together from its mark, text, shortcut and state, so two
 * bars can be compared or logged as plain strings. Nothing is kept between calls, and the menus
 * are only read.
 */
#include "host/BarView.h"

#include <cstdio>
#include <iterator>

namespace host {
namespace {

// The buffer starts empty, so an item whose text cannot be copied gives an empty string.
// BarAsShown relies on this to fall back to the menu's own title.
std::string ItemText(MenuRef menu, MenuItemIndex item)
{
    CFStringRef text = nullptr;
    char buffer[1024] = "";
    if (CopyMenuItemTextAsCFString(menu, item, &text) == noErr && text) {
        CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
        CFRelease(text);
    }
    return buffer;
}

std::string MenuTitle(MenuRef menu)
{
    CFStringRef text = nullptr;
    char buffer[1024] = "";
    if (CopyMenuTitleAsCFString(menu, &text) == noErr && text) {
        CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
        CFRelease(text);
    }
    return buffer;
}

// The key of a glyph the menu shows instead of the item's character.
std::string GlyphKey(SInt16 glyph)
{
    static const struct {
        SInt16 glyph;
        const char* shown;
    } glyphs[] = {
        {kMenuTabRightGlyph, "⇥"},   {kMenuEnterGlyph, "⌤"},       {kMenuReturnGlyph, "↩"},
        {kMenuDeleteLeftGlyph, "⌫"}, {kMenuEscapeGlyph, "⎋"},      {kMenuClearGlyph, "⌧"},
        {kMenuPageUpGlyph, "⇞"},     {kMenuPageDownGlyph, "⇟"},    {kMenuHelpGlyph, "?⃝"},
        {kMenuLeftArrowGlyph, "←"},  {kMenuRightArrowGlyph, "→"},  {kMenuUpArrowGlyph, "↑"},
        {kMenuDownArrowGlyph, "↓"},  {kMenuNorthwestArrowGlyph, "↖"}, {kMenuSoutheastArrowGlyph, "↘"},
    };
    // The F-key glyphs are consecutive, so the distance from the first gives the number:
    // kMenuF1Glyph + 4 becomes "F5".
    if (glyph >= kMenuF1Glyph && glyph <= kMenuF12Glyph)
        return "F" + std::to_string(glyph - kMenuF1Glyph + 1);
    for (const auto& g : glyphs)
        if (g.glyph == glyph)
            return g.shown;
    return "";
}

// F1 to F12 by their virtual key codes; another virtual key by its number.
std::string VirtualKey(UInt16 code)
{
    // The codes are not in numeric order, so the place in the table gives the key's number: 0x60
    // stands at index 4 and gives "F5".
    static const UInt16 functionKeys[12] = {0x7A, 0x78, 0x63, 0x76, 0x60, 0x61, 0x62, 0x64, 0x65, 0x6D, 0x67, 0x6F};
    for (size_t i = 0; i < std::size(functionKeys); ++i)
        if (functionKeys[i] == code)
            return "F" + std::to_string(i + 1);
    char text[16];
    std::snprintf(text, sizeof text, "key 0x%X", unsigned(code));
    return text;
}

// The shortcut as the menu shows it right of the item: the modifiers in the Mac's order
// (control, option, shift, command), then the key; empty when the item has none.
std::string Shortcut(MenuRef menu, MenuItemIndex item)
{
    // Zero means "none" for all three, which is also what remains if a call sets nothing.
    UInt16 key = 0, virtualKey = 0;
    SInt16 glyph = 0;
    GetMenuItemCommandKey(menu, item, false, &key);
    GetMenuItemCommandKey(menu, item, true, &virtualKey);
    GetMenuItemKeyGlyph(menu, item, &glyph);
    // The first source that gives a text wins: the glyph, then the virtual key, then the
    // character. A glyph missing from the table gives an empty text and lets the next source try.
    std::string shown = glyph ? GlyphKey(glyph) : "";
    if (shown.empty() && virtualKey)
        shown = VirtualKey(virtualKey);
    // Only printable ASCII is shown, and small letters become capitals: 'q' gives "Q".
    if (shown.empty() && key > ' ' && key < 0x7F)
        shown = std::string(1, char(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key));
    if (shown.empty())
        return "";
    UInt8 modifiers = 0;
    GetMenuItemModifiers(menu, item, &modifiers);
    std::string signs;
    if (modifiers & kMenuControlModifier)
        signs += "⌃";
    if (modifiers & kMenuOptionModifier)
        signs += "⌥";
    if (modifiers & kMenuShiftModifier)
        signs += "⇧";
    // This bit works the other way round: it is set when Command is not part of the shortcut.
    // Modifiers of 0 with the key 's' therefore give "⌘S", and the shift bit alone gives "⇧⌘S".
    if (!(modifiers & kMenuNoCommandModifier))
        signs += "⌘";
    return signs + shown;
}

// Adds the items of one menu and, after each item, those of its submenu. The depth bound ends the
// recursion even if a menu contains itself: a call at depth 17 adds nothing.
void AddItems(MenuRef menu, int depth, std::vector<std::string>& lines)
{
    const std::string indent(size_t(depth) * 2, ' ');
    for (UInt32 i = 1; i <= CountMenuItems(menu) && depth <= 16; ++i) {
        MenuItemAttributes attributes = 0;
        GetMenuItemAttributes(menu, i, &attributes);
        if (attributes & kMenuItemAttrSeparator) {
            lines.push_back(indent + "-" + (attributes & kMenuItemAttrHidden ? " (hidden)" : ""));
            continue;
        }
        // Whatever the mark character is, it is shown as a check mark.
        CharParameter mark = noMark;
        GetItemMark(menu, i, &mark);
        std::string line = indent + (mark ? "✓ " : "") + ItemText(menu, i);
        if (std::string shortcut = Shortcut(menu, i); !shortcut.empty())
            line += "  " + shortcut;
        if (!IsMenuItemEnabled(menu, i))
            line += " (disabled)";
        if (attributes & kMenuItemAttrHidden)
            line += " (hidden)";
        lines.push_back(line);
        MenuRef submenu = nullptr;
        if (GetMenuItemHierarchicalMenu(menu, i, &submenu) == noErr && submenu)
            AddItems(submenu, depth + 1, lines);
    }
}

}  // namespace

std::vector<std::string> BarAsShown(MenuRef root, const std::string& applicationName)
{
    std::vector<std::string> lines;
    for (UInt32 i = 1; i <= CountMenuItems(root); ++i) {
        MenuRef menu = nullptr;
        GetMenuItemHierarchicalMenu(root, i, &menu);
        std::string title = ItemText(root, i);
        if (title.empty() && menu)
            title = MenuTitle(menu);
        if (i == 1)
            title = applicationName;  // the application menu shows the application's name
        MenuItemAttributes attributes = 0;
        GetMenuItemAttributes(root, i, &attributes);
        // Item 0 stands for the menu as a whole, so a title counts as disabled when either its
        // item in the root or its entire menu is.
        if (!IsMenuItemEnabled(root, i) || (menu && !IsMenuItemEnabled(menu, 0)))
            title += " (disabled)";
        if (attributes & kMenuItemAttrHidden)
            title += " (hidden)";
        lines.push_back(title);
        if (menu)
            AddItems(menu, 1, lines);
    }
    return lines;
}

}  // namespace host
