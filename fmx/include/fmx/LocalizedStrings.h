// The bundle's localized strings by numeric id (key "%d", table "Localizable"). The resource
// reference is carried for the Windows build.
#pragma once

#include <cstdint>
#include <string>

#include "fmx/Plugin.h"

namespace fmx {

// The string into out; answers its length in UTF-16 units, 0 when missing or empty.
uint32_t CopyLocalizedStringW(int32_t id, std::u16string& out, InstanceHandle bundle, int16_t resourceRef);
// True when the string exists and is not empty.
bool GetLocalizedString(int32_t id, std::u16string& out, InstanceHandle bundle, int16_t resourceRef);
// The string in UTF-8; answers its length in bytes, 0 when missing or empty.
uint32_t CopyLocalizedStringUTF8(int32_t id, std::string& out, InstanceHandle bundle, int16_t resourceRef);
// The plug-in's own string (its bundle and resource file) into a caller's buffer: copied with its
// terminator only when its length is below the capacity; answers the length, 0 when missing.
uint32_t GetPluginLocalizedString(int32_t id, uint16_t* buffer, uint32_t capacity);
// The plug-in's own string into a host text; false when missing or the text cannot take it.
bool GetPluginLocalizedString(int32_t id, Text& text);
// The version record from the bundle's Info.plist; false without a bundle.
bool ReadBundleVersion(InstanceHandle bundle, VersionRecord& version);

}  // namespace fmx
