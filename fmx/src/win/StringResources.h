// The plug-in module's string and version resources.
#pragma once

#include <cstdint>
#include <string>

#include "fmx/Plugin.h"

namespace fmx {

// String id of the module's string table; false (and an empty text) when its block or entry is
// missing. No terminator is kept.
bool LoadStringResource(InstanceHandle module, uint32_t id, std::u16string& text);
// The same keeping the low byte of each unit, at most capacity bytes.
bool LoadStringResourceBytes(InstanceHandle module, uint32_t id, std::string& text, size_t capacity = 256);

// String ids beyond the shared ones.
enum : uint32_t { kStrOldFunctionNames = 144, kStrStage = 23001 };

// Product version and the stage word of the module (null: the plug-in's own); false when the
// module name, the version block or the stage word is missing.
bool ReadModuleVersion(InstanceHandle module, VersionRecord& version);

}  // namespace fmx
