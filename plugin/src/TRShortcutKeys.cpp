// Shortcut keys of the Windows build's menu items. One character table serves the keys that menu
// code names, the host's shortcut texts and the way back from a virtual key, so a key shown is a
// key that is looked up.
#include "TRShortcutKeys.h"

#include <cstddef>
#include <cstring>

#include "TRParsing.h"

namespace {

struct NamedKey {
    const char* name;
    int virtualKey;
};

// Language key codes -1 to -25 in order; F1 to F12 are the last twelve.
constexpr int kKeyNameCount = 25;
constexpr int kFirstFunctionKey = 13;
const NamedKey kKeyNames[kKeyNameCount] = {
    {"Left", 0x25},     {"Right", 0x27}, {"Up", 0x26},    {"Down", 0x28},  {"Page Up", 0x21},
    {"Page Down", 0x22}, {"Home", 0x24}, {"End", 0x23},   {"Esc", 0x1B},   {"Enter", 0x0D},
    {"Enter", 0x0D},    {"Delete", 0x2E}, {"Backspace", 0x08}, {"F1", 0x70}, {"F2", 0x71},
    {"F3", 0x72},       {"F4", 0x73},    {"F5", 0x74},    {"F6", 0x75},    {"F7", 0x76},
    {"F8", 0x77},       {"F9", 0x78},    {"F10", 0x79},   {"F11", 0x7A},   {"F12", 0x7B},
};

// The punctuation keys of a US keyboard and their virtual keys.
struct PunctuationKey {
    char character;
    int virtualKey;
};
const PunctuationKey kPunctuation[] = {
    {'\'', 0xDE}, {',', 0xBC}, {'-', 0xBD}, {'.', 0xBE}, {'/', 0xBF}, {';', 0xBA},
    {'=', 0xBB},  {'[', 0xDB}, {'\\', 0xDC}, {']', 0xDD}, {'`', 0xC0},
};

// The virtual key of a key character: space, digits, letters (a small one names its capital's
// key) and the punctuation above. Any other character, '?' among them, has no key of its own:
// Windows gives no virtual key to characters typed with Shift.
int CharacterVirtualKey(unsigned char c)
{
    if (c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
        return c;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 'A';
    for (const PunctuationKey& k : kPunctuation)
        if (k.character == char(c))
            return k.virtualKey;
    return 0;
}

struct ModifierWord {
    const char* word;
    int bit;
};
// The host's modifier words in its languages; "May\xFAs" is Windows-1252.
const ModifierWord kModifierWords[] = {
    {"Alt", kTRAlt},     {"Ctrl", kTRCtrl},   {"Strg", kTRCtrl},     {"Shift", kTRShift}, {"Umsch", kTRShift},
    {"Maj", kTRShift},   {"Maiusc", kTRShift}, {"May\xFAs", kTRShift}, {"Mays", kTRShift}, {"Skift", kTRShift},
};

const NamedKey kHostKeyNames[] = {
    {"LEFT", 0x25}, {"RIGHT", 0x27}, {"UP", 0x26},     {"DOWN", 0x28},   {"PAGE UP", 0x21},
    {"PAGE DOWN", 0x22}, {"HOME", 0x24}, {"END", 0x23}, {"ESC", 0x1B}, {"ENTER", 0x0D},
    {"RETURN", 0x0D}, {"DEL", 0x2E},  {"BACKSPACE", 0x08},
};

int HostKeyName(const std::string& key)
{
    for (const NamedKey& k : kHostKeyNames)
        if (TREqualsIgnoringCase(key, k.name))
            return k.virtualKey;
    for (int i = kFirstFunctionKey; i < kKeyNameCount; ++i)
        if (TREqualsIgnoringCase(key, kKeyNames[i].name))
            return kKeyNames[i].virtualKey;
    return 0;
}

}  // namespace

int GetKeyCodeAndName(int32_t keyCode, std::string* text)
{
    if (keyCode < 0) {
        if (keyCode < -kKeyNameCount)
            return 0;
        const NamedKey& k = kKeyNames[-keyCode - 1];
        if (text)
            *text += k.name;
        return k.virtualKey;
    }
    if (keyCode == ' ') {
        if (text)
            *text += "Space";
        return 0x20;
    }
    if (keyCode == 0 || keyCode > 0xFF)
        return 0;
    if (text)
        *text += char(keyCode);
    return CharacterVirtualKey(static_cast<unsigned char>(keyCode));
}

bool ParseHostShortcutText(const std::string& text, int& modifiers, int& virtualKey)
{
    modifiers = 0;
    virtualKey = 0;
    size_t at = 0;
    for (bool matched = true; matched;) {
        matched = false;
        for (const ModifierWord& m : kModifierWords) {
            if (!TRHasWordAtIgnoringCase(text, at, m.word))
                continue;
            const size_t end = at + std::strlen(m.word);
            if (end >= text.size() || text[end] != '+')
                return false;  // a modifier with no key
            modifiers |= m.bit;
            at = end + 1;
            matched = true;
            break;
        }
    }
    const std::string key = text.substr(at);
    virtualKey = key.size() == 1 ? CharacterVirtualKey(static_cast<unsigned char>(key[0])) : HostKeyName(key);
    return virtualKey != 0;
}

int32_t VirtualKeyToKeyCode(int virtualKey)
{
    for (int i = 0; i < kKeyNameCount; ++i)
        if (kKeyNames[i].virtualKey == virtualKey)
            return -(i + 1);  // Enter reads back as -10
    if (virtualKey == 0x20 || (virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return virtualKey;
    for (const PunctuationKey& k : kPunctuation)
        if (k.virtualKey == virtualKey)
            return k.character;
    return 0;
}
