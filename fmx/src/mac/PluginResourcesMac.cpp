// The plug-in's strings and version from its bundle, and the answer to the host's string requests.
#include "fmx/Plugin.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "ResourceTexts.h"
#include "fmx/LocalizedStrings.h"
#include "mac/CFBundle.h"
#include "mac/CFURLFSRef.h"
#include "mac/Files.h"

namespace fmx {

namespace {

CFBundleRef BundleOf(InstanceHandle bundle) { return static_cast<CFBundleRef>(bundle); }

// An Info.plist string as UTF-8 (at most 255 bytes); false when the key is missing.
bool InfoString(CFBundleRef bundle, const char* key, std::string& out)
{
    // The created key string belongs to this function and is released. The value comes from a Get
    // call, so it stays the bundle's and is not released.
    CFStringRef keyString = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    CFTypeRef value = CFBundleGetValueForInfoDictionaryKey(bundle, keyString);
    CFRelease(keyString);
    // Null is tested first because CFGetTypeID needs a real object. A key that holds a number or
    // another type counts as missing.
    if (!value || CFGetTypeID(value) != CFStringGetTypeID())
        return false;
    char text[256] = {};
    CFStringGetCString(static_cast<CFStringRef>(value), text, sizeof text, kCFStringEncodingUTF8);
    out = text;
    return true;
}

// Turns a failed lookup into an exception, so LoadResources can fill its fields without tests and
// Plugin::Create answers false.
std::u16string LocalizedOrThrow(int32_t id, InstanceHandle bundle, int16_t resourceRef)
{
    std::u16string s;
    if (!GetLocalizedString(id, s, bundle, resourceRef))
        throw std::runtime_error("missing necessary resources");
    return s;
}

}  // namespace

bool ReadBundleVersion(InstanceHandle instance, VersionRecord& version)
{
    CFBundleRef bundle = BundleOf(instance);
    if (!bundle)
        return false;
    std::string shortVersion, build, stage;
    const bool hasShort = InfoString(bundle, "CFBundleShortVersionString", shortVersion);
    // The build is read only when the short version exists: a bundle with CFBundleVersion alone
    // passes null for both. The stage is looked up either way.
    const bool hasBuild = hasShort && InfoString(bundle, "CFBundleVersion", build);
    const bool hasStage = InfoString(bundle, "KestroDevStage", stage);
    // A missing key goes on as null, which keeps it distinct from a key with an empty string.
    // Missing keys do not make the result false; only a null bundle does.
    version = VersionFromKeys(hasShort ? shortVersion.c_str() : nullptr, hasBuild ? build.c_str() : nullptr,
                              hasStage ? stage.c_str() : nullptr);
    return true;
}

PluginResources Plugin::LoadResources(InstanceHandle bundle, int16_t resourceRef)
{
    PluginResources r;
    if (!bundle || !ReadBundleVersion(bundle, r.version))
        throw std::runtime_error("missing necessary resources");
    r.name = LocalizedOrThrow(kStrName, bundle, resourceRef);
    r.longName = LocalizedOrThrow(kStrLongName, bundle, resourceRef);
    r.idAndOptions = LocalizedOrThrow(kStrIdAndOptions, bundle, resourceRef);
    r.copyright = LocalizedOrThrow(kStrCopyright, bundle, resourceRef);
    r.platform = u"Mac OS X";
    return r;
}

bool Plugin::GetBundleCatalogInfo(FSCatalogInfo& info)
{
    CFBundleRef bundle = BundleOf(GetInstanceHandle());
    CFURLRef url = bundle ? CFBundleCopyBundleURL(bundle) : nullptr;
    if (!url)
        return false;
    FSRef ref;
    const bool found = CFURLGetFSRef(url, &ref);
    // The URL comes from a Copy call, so it is released on both outcomes. FSGetCatalogInfo then
    // runs only on a ref that was filled.
    CFRelease(url);
    return found && FSGetCatalogInfo(&ref, kFSCatInfoGettableInfo, &info, nullptr, nullptr, nullptr) == noErr;
}

uint32_t Plugin::ReplyGetString(uint8_t id, uint16_t* buffer, uint32_t capacity, InstanceHandle bundle,
                                int16_t resourceRef)
{
    std::u16string s;
    if (!buffer || CopyLocalizedStringW(id, s, bundle, resourceRef) == 0)
        return 0;
    // Copied only with room for its terminator: the host's buffer always ends in a 0 unit.
    if (s.size() >= capacity)
        return 0;
    // A string of 5 units needs a capacity of 6: with 5 the reply is 0, with 6 this copies 12
    // bytes, terminator included, and the reply is 5.
    std::memcpy(buffer, s.c_str(), (s.size() + 1) * sizeof(uint16_t));
    return uint32_t(s.size());
}

}  // namespace fmx
