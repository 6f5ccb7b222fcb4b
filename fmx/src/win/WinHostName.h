// The host's application name as the plug-in keeps it for the framework's init call.
#pragma once

#include <cstddef>

namespace fmx {

constexpr size_t kHostNameUnits = 63;  // terminator included

// The name of the last init call widened to UTF-16, NUL-terminated; lives below 4 GB with the
// module's image.
const char16_t* WidenedHostName();

}  // namespace fmx
