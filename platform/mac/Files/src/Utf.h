// UTF-8 and UTF-16 conversion for names and paths inside the File Manager.
#pragma once

#include <mac/MacTypes.h>

#include <optional>
#include <string>
#include <string_view>

namespace macfiles {

// Unpaired surrogates and malformed UTF-8 answer nothing.
std::optional<std::string> ToUtf8(std::u16string_view text);
std::optional<std::u16string> ToUtf16(std::string_view text);

}  // namespace macfiles
