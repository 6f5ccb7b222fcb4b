// Upper- and lower-case mapping through the system's string services (no particular locale).
// Each maps a NUL-terminated source into the buffer, appended or replacing its content, and
// grows the buffer to hold the result. Throws std::bad_alloc when the system string cannot be
// made and std::runtime_error when the result cannot be converted back in full.
#pragma once

#include "kstd/basic_buffer.h"
#include "kstd/unichar_traits.h"

namespace kstd {

void utf8_make_upper(basic_buffer<char>& dst, const char* src, bool append = false);
void utf8_make_lower(basic_buffer<char>& dst, const char* src, bool append = false);
void utf16_make_upper(basic_buffer<unsigned short>& dst, const unsigned short* src, bool append = false);
void utf16_make_lower(basic_buffer<unsigned short>& dst, const unsigned short* src, bool append = false);
void utf32_make_upper(basic_buffer<utf32_char>& dst, const utf32_char* src, bool append = false);
void utf32_make_lower(basic_buffer<utf32_char>& dst, const utf32_char* src, bool append = false);

} // namespace kstd
