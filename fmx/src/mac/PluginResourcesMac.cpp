// The plug-in's strings and version from its bundle, and the answer to the host's string requests.
#include "fmx/Plugin.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "fmx/LocalizedStrings.h"
#include "mac/CFBundle.h"

namespace fmx {

namespace {

CFBundleRef BundleOf(InstanceHandle bundle) { return static_cast<CFBundleRef>(bundle); }

// An Info.plist string as UTF-8 (at most 255 bytes); false when the key is missing.
bool InfoString(CFBundleRef bundle, const char* key, std::string& out)
{
    CFStringRef keyString = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    CFTypeRef value = CFBundleGetValueForInfoDictionaryKey(bundle, keyString);
    CFRelease(keyString);
    if (!value || CFGetTypeID(value) != CFStringGetTypeID())
        return false;
    char text[256] = {};
    CFStringGetCString(static_cast<CFStringRef>(value), text, sizeof text, kCFStringEncodingUTF8);
    out = text;
    return true;
}

uint8_t StageOf(const std::string& word)
{
    if (word == "development")
        return VersionRecord::kDevelopment;
    if (word == "alpha")
        return VersionRecord::kAlpha;
    if (word == "beta")
        return VersionRecord::kBeta;
    if (word == "final" || word == "release")
        return VersionRecord::kFinal;
    return VersionRecord::kDevelopment;
}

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
    version = VersionRecord();
    std::string text;
    if (InfoString(bundle, "CFBundleShortVersionString", text)) {
        int major = 0, minor = 0, bugfix = 0;
        if (std::sscanf(text.c_str(), "%d.%d.%d", &major, &minor, &bugfix) == 3) {
            version.major = int16_t(major);
            version.minor = int16_t(minor);
            version.bugfix = int16_t(bugfix);
        }
        int build = 0;
        if (InfoString(bundle, "CFBundleVersion", text) && std::sscanf(text.c_str(), "%d", &build) == 1)
            version.build = int16_t(build);
    }
    if (InfoString(bundle, "KestroDevStage", text))
        version.stage = StageOf(text);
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

uint32_t Plugin::ReplyGetString(uint8_t id, uint16_t* buffer, uint32_t capacity, InstanceHandle bundle,
                                int16_t resourceRef)
{
    std::u16string s;
    if (!buffer || CopyLocalizedStringW(id, s, bundle, resourceRef) == 0)
        return 0;
    // Copied only with room for its terminator: the host's buffer always ends in a 0 unit.
    if (s.size() >= capacity)
        return 0;
    std::memcpy(buffer, s.c_str(), (s.size() + 1) * sizeof(uint16_t));
    return uint32_t(s.size());
}

}  // namespace fmx
