// The seam between the text core and the system's text services: collation and case mapping.
// One implementation per platform (the Mac services, or Windows' own calls).
#pragma once

#include <cstddef>

#include "kstd/basic_buffer.h"

namespace kstd::platform {

// Order of a against b (-1, 0, 1) by the system's default collation with punctuation significant
// and composition and width ignored; case ignored unless case_sensitive. Stores in *equivalent
// whether the texts are equivalent. Called under sCmpMutex.
int collate(const unsigned short* a, size_t a_length, const unsigned short* b, size_t b_length,
            bool case_sensitive, bool* equivalent);

// Maps a NUL-terminated text to upper or lower case and appends the result to dst.
void map_case_utf8(basic_buffer<char>& dst, const char* src, bool upper);
void map_case_utf16(basic_buffer<unsigned short>& dst, const unsigned short* src, bool upper);

} // namespace kstd::platform
