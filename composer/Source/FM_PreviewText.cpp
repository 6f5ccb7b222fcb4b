/*
 * Builds the UTF-8 strings that describe a Mac menu item, reading them from the menu itself on
 * each call. For a shortcut, the key part is found first, since without one there is nothing to
 * show, and the modifier signs are then put before it. The item's text is copied out of a
 * CFString. Both answer an empty string when there is nothing to give.
 */
#include "FM_PreviewText.h"

#include <mac/CFString.h>

namespace {

// The symbol the Mac draws for a key glyph; empty for a glyph it has none for.
std::string GlyphText(SInt16 glyph)
{
    // Counts on the codes for F1 to F12 being consecutive: F5 lies 4 past F1, which gives 4 + 1 =
    // 5 and "F5".
    if (glyph >= kMenuF1Glyph && glyph <= kMenuF12Glyph)
        return "F" + std::to_string(glyph - kMenuF1Glyph + 1);
    switch (glyph) {
    case kMenuLeftArrowGlyph: return "\xE2\x86\x90";       // ←
    case kMenuRightArrowGlyph: return "\xE2\x86\x92";      // →
    case kMenuUpArrowGlyph: return "\xE2\x86\x91";         // ↑
    case kMenuDownArrowGlyph: return "\xE2\x86\x93";       // ↓
    case kMenuPageUpGlyph: return "\xE2\x87\x9E";          // ⇞
    case kMenuPageDownGlyph: return "\xE2\x87\x9F";        // ⇟
    case kMenuNorthwestArrowGlyph: return "\xE2\x86\x96";  // ↖ (Home)
    case kMenuSoutheastArrowGlyph: return "\xE2\x86\x98";  // ↘ (End)
    case kMenuEscapeGlyph: return "\xE2\x8E\x8B";          // ⎋
    case kMenuEnterGlyph: return "\xE2\x8C\xA4";           // ⌤
    case kMenuReturnGlyph: return "\xE2\x86\xA9";          // ↩
    case kMenuClearGlyph: return "\xE2\x8C\xA7";           // ⌧
    case kMenuDeleteLeftGlyph: return "\xE2\x8C\xAB";      // ⌫
    }
    return {};
}

}  // namespace

std::string FM_ShortcutText(MenuRef menu, MenuItemIndex item)
{
    SInt16 glyph = 0;
    UInt16 key = 0;
    GetMenuItemKeyGlyph(menu, item, &glyph);
    GetMenuItemCommandKey(menu, item, false, &key);
    // A glyph wins over the character, even when GlyphText has no symbol for it and the result is
    // empty. Characters stop below 0x80 because only those are complete UTF-8 in one byte.
    std::string shown = glyph != 0 ? GlyphText(glyph) : key != 0 && key < 0x80 ? std::string(1, char(key)) : "";
    if (shown.empty())
        return {};
    UInt8 modifiers = 0;
    GetMenuItemModifiers(menu, item, &modifiers);
    std::string signs;
    if (modifiers & kMenuControlModifier)
        signs += "\xE2\x8C\x83";  // ⌃
    if (modifiers & kMenuOptionModifier)
        signs += "\xE2\x8C\xA5";  // ⌥
    if (modifiers & kMenuShiftModifier)
        signs += "\xE2\x87\xA7";  // ⇧
    // Command is the default and its bit means "without": modifiers of 0 with the key A give "⌘A".
    if (!(modifiers & kMenuNoCommandModifier))
        signs += "\xE2\x8C\x98";  // ⌘
    return signs + shown;
}

std::string FM_ItemText(MenuRef menu, MenuItemIndex item)
{
    CFStringRef text = nullptr;
    if (CopyMenuItemTextAsCFString(menu, item, &text) != noErr || text == nullptr)
        return {};
    std::string out;
    const CFIndex length = CFStringGetLength(text);
    CFIndex size = 0;
    // With no buffer this call only measures. The byte count can exceed the length in UTF-16
    // units: "é" is 1 unit but 2 bytes.
    CFStringGetBytes(text, CFRange{0, length}, kCFStringEncodingUTF8, 0, false, nullptr, 0, &size);
    out.resize(size_t(size));
    CFStringGetBytes(text, CFRange{0, length}, kCFStringEncodingUTF8, 0, false,
                     reinterpret_cast<UInt8*>(out.data()), size, &size);
    CFRelease(text);
    return out;
}
