// Menu code and item locations for the depth tests of item edits, shared by the Mac bundle's and
// the Windows DLL's tests.
#pragma once

#include <string>

namespace trtest {

// `levels` menus each inside the one before, the innermost holding one item.
inline std::string NestedMenus(int levels)
{
    std::string code;
    for (int i = 1; i <= levels; ++i)
        code += "FM_MENU(\"L" + std::to_string(i) + "\"){ ";
    code += "FM_MENUITEM(FM_PASTE)";
    for (int i = 1; i <= levels; ++i)
        code += " }";
    return code;
}

// A location of `numbers` indexes, each 1: down the first items, then item 1 there.
inline std::string FirstItems(const char* name, int numbers)
{
    std::string location = std::string(name) + ":1";
    for (int i = 1; i < numbers; ++i)
        location += ">1";
    return location;
}

}  // namespace trtest
