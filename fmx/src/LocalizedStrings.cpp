// The variants of the localized-string lookup, all on the platform's CopyLocalizedStringW.
#include "fmx/LocalizedStrings.h"

#include <algorithm>

#include <kstd/auto_buffer.h>
#include <kstd/utf_convert.h>

#include "fmx/FMX.h"

namespace fmx {

// Returns the number of UTF-8 bytes, which can exceed the number of UTF-16 units. The output is
// cleared first, so a lookup that finds nothing leaves it empty.
uint32_t CopyLocalizedStringUTF8(int32_t id, std::string& out, InstanceHandle bundle, int16_t resourceRef)
{
    out.clear();
    std::u16string units;
    if (CopyLocalizedStringW(id, units, bundle, resourceRef) == 0)
        return 0;
    kstd::auto_buffer<char, 256> utf8;
    kstd::utf16_to_utf8(utf8, reinterpret_cast<const unsigned short*>(units.data()), units.size(), false);
    out.assign(utf8.data(), utf8.size());
    return uint32_t(out.size());
}

// Returns the length without the terminator even when nothing was copied, so a null buffer can be
// used to measure.
uint32_t GetPluginLocalizedString(int32_t id, uint16_t* buffer, uint32_t capacity)
{
    std::u16string units;
    if (CopyLocalizedStringW(id, units, Plugin::GetInstanceHandle(), Plugin::GetResourceRef()) == 0)
        return 0;
    // The strict comparison keeps room for the terminator: 5 units need a capacity of 6. A text
    // that does not fit is not cut; the buffer stays untouched.
    if (buffer && units.size() < capacity)
        std::copy(units.c_str(), units.c_str() + units.size() + 1, buffer);
    return uint32_t(units.size());
}

bool GetPluginLocalizedString(int32_t id, Text& text)
{
    std::u16string units;
    if (CopyLocalizedStringW(id, units, Plugin::GetInstanceHandle(), Plugin::GetResourceRef()) == 0)
        return false;
    // A failed assignment is reported as false, just like a missing string.
    try {
        text.AssignUnicodeWithLength(reinterpret_cast<const uint16_t*>(units.data()), uint32_t(units.size()));
    } catch (...) {
        return false;
    }
    return true;
}

}  // namespace fmx
