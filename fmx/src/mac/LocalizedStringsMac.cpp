/*
 * Looks up a string by number in a bundle's Localizable table, with the number's decimal text as
 * the key, so that 128 is looked up as "128". The result is the length in UTF-16 units; it is 0,
 * and the output empty, for a null bundle, a missing string or an empty one.
 */
#include "fmx/LocalizedStrings.h"

#include <string>

#include "mac/CFBundle.h"

namespace fmx {

uint32_t CopyLocalizedStringW(int32_t id, std::u16string& out, InstanceHandle instance, int16_t)
{
    out.clear();
    auto bundle = static_cast<CFBundleRef>(instance);
    if (!bundle)
        return 0;
    const std::string keyText = std::to_string(id);
    // A value no table holds tells a missing string from one that equals its key.
    static const char kMissing[] = "\x01";
    CFStringRef key = CFStringCreateWithCString(nullptr, keyText.c_str(), kCFStringEncodingUTF8);
    CFStringRef missing = CFStringCreateWithCString(nullptr, kMissing, kCFStringEncodingUTF8);
    CFStringRef table = CFStringCreateWithCString(nullptr, "Localizable", kCFStringEncodingUTF8);
    CFStringRef value = CFBundleCopyLocalizedString(bundle, key, missing, table);
    if (value && CFStringCompare(value, missing, 0) != kCFCompareEqualTo) {
        CFIndex length = CFStringGetLength(value);
        out.resize(size_t(length));
        if (length)
            CFStringGetCharacters(value, CFRange{0, length}, reinterpret_cast<UniChar*>(out.data()));
    }
    // The Create and Copy calls hand over ownership, so each object is released here, the value
    // also when it equals the marker.
    if (value)
        CFRelease(value);
    CFRelease(table);
    CFRelease(missing);
    CFRelease(key);
    return uint32_t(out.size());
}

bool GetLocalizedString(int32_t id, std::u16string& out, InstanceHandle bundle, int16_t resourceRef)
{
    // A string that is present but empty counts as missing.
    return CopyLocalizedStringW(id, out, bundle, resourceRef) > 0;
}

}  // namespace fmx
