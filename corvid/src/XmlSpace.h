// The white space the XML reader skips and the preference values may carry around them.
#pragma once

namespace __Corvid__ {

inline bool IsXmlSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

} // namespace __Corvid__
