// Comparison and search on UTF-16 texts, shared by the compare, find and replace functions.
#pragma once

#include <mac/CFString.h>

#include <string>

namespace cf {

// Position of needle in text[start, start+length) under the options (case-insensitive,
// backwards, anchored); npos when absent or when needle is empty.
size_t findText(const std::u16string& text, size_t start, size_t length, const std::u16string& needle,
                CFStringCompareFlags options);

CFComparisonResult compareText(const std::u16string& a, const std::u16string& b, CFStringCompareFlags options);

}  // namespace cf
