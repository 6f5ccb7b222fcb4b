/*
 * Holds the state of the running plug-in: its info strings, identifier, host version and managers.
 * The constructor checks the resources and fills the strings, and AddBindingManagers then creates
 * the managers from the host's call block. Teardown runs backwards, managers first and the call
 * record last. The static getters read the single instance, so it must exist before they are used.
 */
#include "fmx/Plugin.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "fmx/AccessMgr.h"
#include "fmx/FMX.h"
#include "fmx/IdleTaskMgr.h"
#include "fmx/TextMgr.h"

namespace fmx {

namespace {

std::u16string Widened(const char* bytes)
{
    std::u16string out;
    // The cast to uint8_t keeps bytes from 0x80 up in the range 128 to 255 where char is signed;
    // 0xE9 becomes 0x00E9, not 0xFFE9.
    for (; *bytes; ++bytes)
        out += char16_t(uint8_t(*bytes));
    return out;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

// Folds types 7 and 8 into 3 and 4; other values pass unchanged.
uint8_t MapHostAppType(uint8_t type)
{
    if (type == 7)
        return 3;
    if (type == 8)
        return 4;
    return type;
}

// Refines the version number by what the version text contains: 51 with "9.0" gives 53. Later
// tests override earlier ones, and a text without a known mark leaves the number as it was. Only
// the first 255 units are searched.
int16_t Plugin::NormalizeHostVersion(int16_t version, const std::u16string& versionText)
{
    std::string text;
    for (size_t i = 0; i < versionText.size() && i < 255; ++i)
        text += char(versionText[i] & 0xFF);
    int16_t normalized = version;
    if (version == 51) {
        if (Contains(text, "8.5"))
            normalized = 52;
        if (Contains(text, "9.0"))
            normalized = 53;
        if (Contains(text, "10.0"))
            normalized = 54;
    } else if (version > 51) {
        if (Contains(text, "11.0"))
            normalized = 55;
        if (Contains(text, "12.0"))
            normalized = 56;
    }
    return normalized;
}

// Only the last character counts: "8.0v3" gives 3, "10.0v12" gives 2, and a text ending in
// anything but a digit gives 0.
uint8_t Plugin::HostVersionDigit(const std::u16string& versionText)
{
    if (versionText.empty())
        return 0;
    char16_t last = versionText.back();
    return (last >= u'0' && last <= u'9') ? uint8_t(last - u'0') : 0;
}

std::u16string Plugin::VersionText(const VersionRecord& version)
{
    // Indexed by the stage; a stage above kFinal gets no suffix, so the table is not read past its
    // end. Version 1.2.3 build 4 with the third entry reads "1.2.3.b4 beta".
    static const char* const kStages[] = {" develop", " alpha", " beta", ""};
    char text[96];
    std::snprintf(text, sizeof text, "%i.%i.%i.b%i%s", version.major, version.minor, version.bugfix, version.build,
                  version.stage <= VersionRecord::kFinal ? kStages[version.stage] : "");
    return Widened(text);
}

Plugin::Plugin(int16_t extnVersion, uint8_t appType, const std::u16string& hostVersionText, int16_t resourceRef,
               InstanceHandle bundle, const PluginResources& resources)
    : version_(resources.version),
      hostExtnVersion_(extnVersion),
      hostAppType_(appType),
      hostVersionDigit_(HostVersionDigit(hostVersionText)),
      resourceRef_(resourceRef),
      bundle_(bundle)
{
    // Four characters are the minimum because the identifier below is built from the first four
    // without further checks.
    if (resources.name.empty() || resources.longName.empty() || resources.idAndOptions.size() < 4 ||
        resources.copyright.empty())
        throw std::runtime_error("missing necessary resources");
    info_[kInfoHostVersion] = hostVersionText;
    info_[kInfoName] = resources.name;
    info_[kInfoLongName] = resources.longName;
    info_[kInfoIdAndOptions] = resources.idAndOptions;
    info_[kInfoProduct] = resources.name;
    info_[kInfoVersion] = VersionText(version_);
    info_[kInfoPlatform] = resources.platform;
    info_[kInfoCopyright] = resources.copyright;
    // Joined from the entries above, so it has to come after them.
    info_[kInfoAll] = info_[kInfoProduct] + u" " + info_[kInfoVersion] + u" " + info_[kInfoPlatform] + u" " +
                      info_[kInfoCopyright];
    const std::u16string& id = resources.idAndOptions;
    // Packs the low bytes of four characters with the first one highest: "ABCD" gives 0x41424344.
    pluginId_ = uint32_t(uint8_t(id[0])) << 24 | uint32_t(uint8_t(id[1])) << 16 | uint32_t(uint8_t(id[2])) << 8 |
                uint32_t(uint8_t(id[3]));
    // The flag is the seventh character; a shorter text means false.
    registerThroughEnv_ = id.size() > 6 && id[6] == u'n';
    // Pushed last: a constructor that throws leaves the record stack as it was.
    baseRecord_.kind = __Corvid__::HostCallRecord::kBase;
    baseRecord_.Push();
}

// The managers go while the function tables still exist, and the base record pushed at the end of
// construction is popped after everything else.
Plugin::~Plugin()
{
    DestroyManagers();
    functions_.clear();
    oldIndex_.clear();
    baseRecord_.Pop();
}

// Destroys in reverse order of creation, so AccessMgr, which the host callbacks go through,
// outlives the managers added after it. Each pointer leaves the list before its manager is
// destroyed, so the list never holds a dead one.
void Plugin::DestroyManagers() noexcept
{
    while (!managers_.empty()) {
        SingletonBase* manager = managers_.back();
        managers_.pop_back();
        manager->DestroyInstance();
    }
}

void Plugin::DestroyInstance() { Destruct(); }

// AccessMgr comes first because it takes the host's call block. If a step throws, the plug-in is
// torn down together with the managers added so far, and the caller gets the exception.
void Plugin::AddBindingManagers(const ExternCallBlock& block)
{
    try {
        AddManager(AccessMgr::CreateInstance(block));
        AddManager(TextMgr::CreateInstance());
        AddManager(IdleTaskMgr::CreateInstance());
    } catch (...) {
        DestroyInstance();
        throw;
    }
}

VersionRecord Plugin::GetHostGeneration()
{
    const Plugin& p = GetInstance();
    VersionRecord v;
    int16_t version = p.hostExtnVersion_;
    // Versions from 51 on count as generation 8, 50 as 7, 17 to 49 as 6 and lower ones as 5; 15
    // and 16 become 5.5 through the minor number.
    v.major = version >= 51 ? 8 : version == 50 ? 7 : version >= 17 ? 6 : 5;
    v.minor = (version == 15 || version == 16) ? 5 : 0;
    v.bugfix = p.hostVersionDigit_;
    return v;
}

const std::u16string& Plugin::InfoStringOf(uint32_t index)
{
    if (index >= kInfoCount)
        throw std::out_of_range("info string index");
    return GetInstance().info_[index];
}

bool Plugin::GetInfoString(uint32_t index, Text& text)
{
    // Tested before InfoStringOf, which would throw for a bad index, outside the try block.
    if (index >= kInfoCount)
        return false;
    const std::u16string& s = InfoStringOf(index);
    try {
        text.AssignUnicodeWithLength(reinterpret_cast<const uint16_t*>(s.data()), uint32_t(s.size()));
    } catch (...) {
        return false;
    }
    return true;
}

// Returns -1 for a bad index and otherwise the full length, even if the buffer is null or too
// small and stays untouched. A string of 5 units needs a capacity of 6.
int32_t Plugin::GetInfoStringUnicode(uint32_t index, uint16_t* buffer, uint32_t capacity)
{
    if (index >= kInfoCount)
        return -1;
    const std::u16string& s = InfoStringOf(index);
    if (buffer && s.size() < capacity)
        std::copy(s.c_str(), s.c_str() + s.size() + 1, buffer);
    return int32_t(s.size());
}

// Unlike the Unicode variant, this returns 0 when the string does not fit, so it cannot be used to
// measure. Each unit is cut to its low byte.
int32_t Plugin::GetInfoStringBytes(uint32_t index, char* buffer, uint32_t capacity)
{
    if (index >= kInfoCount)
        return -1;
    const std::u16string& s = InfoStringOf(index);
    if (!buffer || s.size() >= capacity)
        return 0;
    // Runs one past the last character so that the terminator is copied too.
    for (size_t i = 0; i <= s.size(); ++i)
        buffer[i] = char(s.c_str()[i] & 0xFF);
    return int32_t(s.size());
}

}  // namespace fmx
