// Unicode comparison by the system's default collation: punctuation significant, composition
// and width ignored, case significant or not.
//
// The forms with an equivalent pointer answer the collation order (negative, 0, positive) and
// store whether the texts are equivalent when the pointer is not null. The UTF-8 and UTF-32
// forms convert to UTF-16 first; malformed UTF-8 throws as utf8_to_utf16 does.
#pragma once

#include <cstddef>

#include "kstd/unichar_traits.h"

namespace kstd {

namespace __utf {
int compare(const unsigned short* a, size_t a_length, const unsigned short* b, size_t b_length,
            bool case_sensitive, bool* equivalent);
} // namespace __utf

int utf_memcmp(const unsigned short* a, size_t a_length, const unsigned short* b, size_t b_length, bool* equivalent);
int utf_memicmp(const unsigned short* a, size_t a_length, const unsigned short* b, size_t b_length, bool* equivalent);
int utf_strcmp(const unsigned short* a, const unsigned short* b, bool* equivalent);
int utf_stricmp(const unsigned short* a, const unsigned short* b, bool* equivalent);

int utf_memcmp(const char* a, size_t a_length, const char* b, size_t b_length, bool* equivalent);
int utf_memicmp(const char* a, size_t a_length, const char* b, size_t b_length, bool* equivalent);
int utf_strcmp(const char* a, const char* b, bool* equivalent);
int utf_stricmp(const char* a, const char* b, bool* equivalent);

int utf_memcmp(const utf32_char* a, size_t a_length, const utf32_char* b, size_t b_length, bool* equivalent);
int utf_memicmp(const utf32_char* a, size_t a_length, const utf32_char* b, size_t b_length, bool* equivalent);
int utf_strcmp(const utf32_char* a, const utf32_char* b, bool* equivalent);
int utf_stricmp(const utf32_char* a, const utf32_char* b, bool* equivalent);

// Short forms: 0 when the texts are equivalent, else the collation order.
int utf_memcmp(const char* a, size_t a_length, const char* b, size_t b_length);
int utf_memicmp(const char* a, size_t a_length, const char* b, size_t b_length);
int utf_strcmp(const unsigned short* a, const unsigned short* b);
int utf_stricmp(const unsigned short* a, const unsigned short* b);

} // namespace kstd
