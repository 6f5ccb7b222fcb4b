// The keyword table of menu code and the two small tables of the shortcut option.
#include "FMSyntaxParser.h"

// Row order is a tie-break: the first matching row wins, so a keyword that is a prefix of another
// stands after it.
const FMSyntaxParserBase::KeyWordMapItem_t FMSyntaxParser::sKeyWordMap[FMSyntaxParser::kKeyWordCount] = {
    {"FM_MENUITEMSEPARATOR", eMenuItemSeparator},
    {"FM_MENUSCRIPTITEM", eMenuScriptItem},
    {"FM_MACPREFERENCES", eMacPreferences},
    {"FM_MACQUITITEM", eMacQuitItem},
    {"FM_CONTEXTMENU", eContextMenu},
    {"#IF_MACCLASSIC", eIfMacClassic},
    {"#IF_MACCARBON", eIfMacCarbon},
    {"FM_POPUPMENU", ePopupMenu},
    {"FM_APPLEMENU", eAppMenu},
    {"FM_MENUITEM", eMenuItem},
    {"FM_APPMENU", eAppMenu},
    {"FM_MENUBAR", eMenuBar},
    {"CHECK-ON", eCheckOn},
    {"DISABLED", eDisable},
    {"ENABLED", eEnable},
    {"FM_MENU", eMenu},
    {"#END_IF", eEndIf},
    {"#IF_WIN", eIfWin},
    {"#IF_MAC", eIfMac},
    {"STRING:", eString},
    {"DISABLE", eDisable},
    {"ENABLE", eEnable},
    {"NONE", eNone},
    {"CTRL", eCtrl},
    {"ALT", eAlt},
    {"{", eOpenBrace},
    {"}", eCloseBrace},
    {" ", eBlank},
    {"\t", eBlank},
    {"\n", eLineEnd},
    {"\r", eLineEnd},
    {"(", eOpenParen},
    {")", eCloseParen},
    {",", eComma},
    {"\"", eOpenQuote},
    {"\"", eCloseQuote},
    {"\\", eEscape},
    {"\"", eEscape},
    {"+", ePlus},
};

const char* const shortcutMap[kShortcutMapCount] = {
    "LEFT", "RIGHT", "UP", "DOWN", "PAGE_UP", "PAGE_DOWN", "HOME", "END", "ESC", "ENTER", "RETURN", "DEL", "BACKSPACE",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};

// Punctuation, digits and capitals map to themselves, small letters to capitals, the rest to 0.
const unsigned char char_map[128] = {
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
     32,   0,   0,   0,   0,   0,   0,  39,   0,   0,   0,   0,  44,  45,  46,  47,
     48,  49,  50,  51,  52,  53,  54,  55,  56,  57,   0,  59,   0,  61,   0,  63,
      0,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,
     80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,   0,   0,
     96,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,
     80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,   0,   0,   0,   0,   0,
};
