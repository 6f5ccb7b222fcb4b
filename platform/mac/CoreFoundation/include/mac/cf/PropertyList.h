// XML property lists: the text form of dictionaries, arrays, strings, numbers, booleans and data
// that bundles and preference files use.
#pragma once

#include <mac/CFBase.h>

#include <optional>
#include <string>

namespace cf {

// The property list in an XML text as a CF object (retained), or null when it is malformed.
// Dictionaries, arrays, strings, integers, reals, booleans and base64 data are read.
CFTypeRef ReadXmlPropertyList(const std::string& xml);

// The XML text of a property list; nothing when it holds an object of another type, a
// dictionary key that is no string, or a string that is no text.
std::optional<std::string> WriteXmlPropertyList(CFTypeRef plist);

}  // namespace cf
