// Readers of a bundle's property list (XML) and strings files.
#pragma once

#include <map>
#include <string>

#include "mac/CFBase.h"

namespace cfbundle {

// The property list in an XML text as a CF object (retained), or null when it is malformed.
// Dictionaries, arrays, strings, integers, reals and booleans are read.
CFTypeRef ReadXmlPlist(const std::string& xml);

// The key/value pairs of a strings file ("key" = "value"; with comments), UTF-8 or UTF-16 with
// a byte order mark. False when it is malformed; the pairs read so far are kept.
bool ReadStringsFile(const std::string& bytes, std::map<std::u16string, std::u16string>& out);

}  // namespace cfbundle
