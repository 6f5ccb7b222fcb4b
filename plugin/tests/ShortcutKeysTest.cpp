// The Windows build's shortcut keys: names shown for the keys menu code gives, the host's shortcut
// texts read back, and the way back from a virtual key.
#include <gtest/gtest.h>

#include "TRShortcutKeys.h"

namespace {

TEST(ShortcutKeys, KeyNamesAndCodes)
{
    struct Case {
        int32_t code;
        const char* name;
        int virtualKey;
    } cases[] = {
        {-1, "Left", 0x25},   {-9, "Esc", 0x1B},   {-10, "Enter", 0x0D}, {-11, "Enter", 0x0D},
        {-12, "Delete", 0x2E}, {-13, "Backspace", 0x08}, {-14, "F1", 0x70}, {-25, "F12", 0x7B},
        {' ', "Space", 0x20}, {'7', "7", '7'},      {'Q', "Q", 'Q'},      {'\'', "'", 0xDE},
        {'`', "`", 0xC0},     {'!', "!", 0},        {'?', "?", 0},        {0, "", 0},
        {-26, "", 0},         {0x100, "", 0},
    };
    for (const Case& c : cases) {
        std::string text = "x";
        EXPECT_EQ(c.virtualKey, GetKeyCodeAndName(c.code, &text)) << c.code;
        EXPECT_EQ(std::string("x") + c.name, text) << c.code;
    }
    // Every key shown reads back to the code that shows it (Enter as -10).
    for (int32_t code = -25; code <= 'Z'; ++code) {
        const int virtualKey = GetKeyCodeAndName(code, nullptr);
        if (virtualKey) {
            EXPECT_EQ(code == -11 ? -10 : code, VirtualKeyToKeyCode(virtualKey)) << code;
        }
    }
    EXPECT_EQ(0, VirtualKeyToKeyCode(0x90));
    EXPECT_EQ(0, VirtualKeyToKeyCode(0x3F)) << "no key of Windows";
}

TEST(ShortcutKeys, HostShortcutTexts)
{
    struct Case {
        const char* text;
        bool ok;
        int modifiers, virtualKey;
    } cases[] = {
        {"Strg+Umsch+S", true, 3, 0x53}, {"Ctrl+F12", true, 2, 0x7B},   {"Ctrl", false, 0, 0},
        {"ctrl+shift+z", true, 3, 'Z'},  {"Alt+F4", true, 4, 0x73},     {"Maj+Ctrl+Del", true, 3, 0x2E},
        {"May\xFAs+N", true, 1, 'N'},    {"Maiusc+Page Down", true, 1, 0x22}, {"Skift+/", true, 1, 0xBF},
        {"Mays+return", true, 1, 0x0D},  {"Ctrl+f1", true, 2, 0x70},    {"Ctrl+F13", false, 0, 0},
        {"Skift+?", false, 0, 0},        {"Ctrl+Shift", false, 0, 0},   {"Ctrl+Foo", false, 0, 0},
        {"Alternate+X", false, 0, 0},    {"F5", true, 0, 0x74},         {"", false, 0, 0},
        {"Ctrl++", false, 0, 0},         {"Ctrl+ ", true, 2, 0x20},
    };
    for (const Case& c : cases) {
        int modifiers = -1, virtualKey = -1;
        EXPECT_EQ(c.ok, ParseHostShortcutText(c.text, modifiers, virtualKey)) << c.text;
        if (c.ok) {
            EXPECT_EQ(c.modifiers, modifiers) << c.text;
            EXPECT_EQ(c.virtualKey, virtualKey) << c.text;
        }
    }
}

// A key character means the same key whether menu code names it or the host's text shows it.
TEST(ShortcutKeys, CodeAndHostTextsShareOneKeyTable)
{
    for (int c = 0x21; c < 0x7F; ++c) {
        int modifiers = 0, fromText = 0;
        const bool named = ParseHostShortcutText(std::string("Ctrl+") + char(c), modifiers, fromText);
        const int fromCode = GetKeyCodeAndName(c, nullptr);
        EXPECT_EQ(fromCode, fromText) << char(c);
        EXPECT_EQ(fromCode != 0, named) << char(c);
    }
}

}  // namespace
