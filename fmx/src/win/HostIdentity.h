// Who the old Windows host is, read from its application name ("Pro 6.0v4" and the like).
#pragma once

#include <cstdint>
#include <string_view>

namespace fmx {

// The host application type: 0 developer, 1 Pro, 2 Runtime, 3 Server, 4 Web, 5 Mobile; -1 for a
// name of none of them.
int ClassifyHostName(std::string_view name);
// The number after the 'v' that follows "6.0", "5.0" or "5.5" (directly or after one of the
// letters d, e, f, n, s, t); 0 when there is none.
uint8_t GetHostRevisionFromName(std::string_view name);

// The name in a counted record as host function 176 leaves it: a length byte, then the
// characters. The length is taken 0 to 62, what the widened copy of 63 units can hold.
std::string_view CountedHostName(const uint8_t* counted);

}  // namespace fmx
