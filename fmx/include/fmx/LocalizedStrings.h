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
// The version record from the bundle's Info.plist; false without a bundle.
bool ReadBundleVersion(InstanceHandle bundle, VersionRecord& version);

}  // namespace fmx
