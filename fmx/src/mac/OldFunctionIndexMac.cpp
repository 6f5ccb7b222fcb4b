// The old host knows the plug-in's functions by their place in the name list 'STR#' 144.
#include "fmx/Plugin.h"

#include <cstring>
#include <string>

#include "ResourceTexts.h"
#include "fmx/ResourceFile.h"
#include "mac/Memory.h"
#include "mac/Resources.h"

namespace fmx {

// Returns the place counted from 0, or -1 for a null, empty or unlisted name, which
// RegisterOldFunction turns into -2.
int16_t Plugin::FindOldFunctionIndex(const char16_t* name)
{
    if (!name)
        return -1;
    std::string wanted;
    // The list is compared bytewise, so the name is first put into UTF-8: 0xE9 becomes 0xC3 0xA9.
    for (const char16_t* p = name; *p; ++p) {
        char16_t c = *p;
        if (c < 0x80) {
            wanted += char(c);
        } else if (c < 0x800) {
            wanted += char(0xC0 | (c >> 6));
            wanted += char(0x80 | (c & 0x3F));
        } else {
            wanted += char(0xE0 | (c >> 12));
            wanted += char(0x80 | ((c >> 6) & 0x3F));
            wanted += char(0x80 | (c & 0x3F));
        }
    }
    if (wanted.empty())
        return -1;
    // Only the first underscore changes, and only in a name without a hyphen: "Ab_Do_It" is looked
    // up as "Ab-Do_It".
    if (wanted.find('-') == std::string::npos) {
        size_t bar = wanted.find('_');
        if (bar != std::string::npos)
            wanted[bar] = '-';
    }
    ResourceFileScope resources(GetResourceRef());
    Handle list = Get1Resource('STR#', 144);
    if (!list || !*list)
        return -1;
    return FindInStringList(reinterpret_cast<const uint8_t*>(*list), size_t(GetHandleSize(list)), wanted);
}

}  // namespace fmx
