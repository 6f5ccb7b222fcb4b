// Windows has no resource chain: resources are read through the module handle, so a scope has
// nothing to switch.
#include "fmx/ResourceFile.h"

namespace fmx {

ResourceFileScope::ResourceFileScope(int16_t refNum) : saved_(refNum) {}
ResourceFileScope::ResourceFileScope() = default;
ResourceFileScope::~ResourceFileScope() = default;

}  // namespace fmx
