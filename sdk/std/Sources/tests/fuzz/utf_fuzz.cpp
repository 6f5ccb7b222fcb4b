// Conversions on arbitrary input: no crash, no out-of-bounds access, and the round trips that
// must hold do hold.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "kstd/auto_buffer.h"
#include "kstd/static_buffer.h"
#include "kstd/utf_convert.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool IsSurrogate(unsigned u) { return u >= 0xD800 && u <= 0xDFFF; }

// Bytes as UTF-8: decodes or reports corruption, and what decodes survives UTF-16 -> UTF-8 -> UTF-16.
void FuzzUtf8(const uint8_t* data, size_t size)
{
    kstd::auto_buffer<unsigned short, 16> utf16;
    try {
        kstd::utf8_to_utf16(utf16, reinterpret_cast<const char*>(data), size, false);
    } catch (const std::invalid_argument&) {
        Check(utf16.size() == 0);
        return;
    }
    Check(utf16.size() <= size);

    // A small fixed buffer takes the whole text or nothing.
    unsigned short storage[8];
    kstd::static_buffer<unsigned short> small(storage, 8);
    try {
        kstd::utf8_to_utf16(small, reinterpret_cast<const char*>(data), size, false);
        Check(small.size() == utf16.size());
        Check(std::memcmp(small.data(), utf16.data(), utf16.size() * 2) == 0);
    } catch (const std::bad_alloc&) {
        Check(utf16.size() > 8 && small.size() == 0);
    }

    kstd::auto_buffer<char, 16> utf8;
    kstd::utf16_to_utf8(utf8, utf16.data(), utf16.size(), false);
    kstd::auto_buffer<unsigned short, 16> again;
    kstd::utf8_to_utf16(again, utf8.data(), utf8.size(), false);
    Check(again.size() == utf16.size());
    Check(std::memcmp(again.data(), utf16.data(), utf16.size() * 2) == 0);
}

// Bytes as UTF-16 units: every text survives the trip through UTF-8, and through UTF-32 apart
// from lone surrogates, which become '?'.
void FuzzUtf16(const uint8_t* data, size_t size)
{
    std::vector<unsigned short> units(size / 2);
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * 2);

    kstd::auto_buffer<char, 16> utf8;
    kstd::utf16_to_utf8(utf8, units.data(), units.size(), false);
    kstd::auto_buffer<unsigned short, 16> back;
    kstd::utf8_to_utf16(back, utf8.data(), utf8.size(), false);
    Check(back.size() == units.size());
    Check(units.empty() || std::memcmp(back.data(), units.data(), units.size() * 2) == 0);

    kstd::auto_buffer<kstd::utf32_char, 16> utf32;
    Check(kstd::utf16_to_utf32(utf32, units.data(), units.size(), false));
    kstd::auto_buffer<unsigned short, 16> from32;
    Check(kstd::utf32_to_utf16(from32, utf32.data(), utf32.size(), false));
    Check(from32.size() == units.size());
    for (size_t i = 0; i < units.size(); ++i)
        Check(from32[i] == units[i] || (IsSurrogate(units[i]) && from32[i] == '?'));

    // A small fixed buffer keeps a prefix and says so.
    unsigned short storage[5];
    kstd::static_buffer<unsigned short> small(storage, 5);
    const bool complete = kstd::utf32_to_utf16(small, utf32.data(), utf32.size(), false);
    Check(complete == (from32.size() <= 5));
    Check(small.size() <= 5 && std::memcmp(small.data(), from32.data(), small.size() * 2) == 0);
}

// Bytes as UTF-32 units: any value converts, out-of-range ones to '?'.
void FuzzUtf32(const uint8_t* data, size_t size)
{
    std::vector<kstd::utf32_char> units(size / sizeof(kstd::utf32_char));
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * sizeof(kstd::utf32_char));
    kstd::auto_buffer<unsigned short, 16> utf16;
    Check(kstd::utf32_to_utf16(utf16, units.data(), units.size(), false));
    Check(utf16.size() >= units.size() && utf16.size() <= 2 * units.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzUtf8(data, size);
    FuzzUtf16(data, size);
    FuzzUtf32(data, size);
    return 0;
}
