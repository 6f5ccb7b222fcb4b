#include "TRItemLocation.h"

#include <cerrno>
#include <cstdlib>

namespace {

constexpr long kMaxIndex = 65535;

// Reads a decimal index at `pos` as strtol does (blanks and a sign before the digits); false
// unless it has digits and lies within 1 to kMaxIndex.
bool ReadIndex(const std::string& text, size_t& pos, int32_t& out)
{
    const char* start = text.c_str() + pos;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(start, &end, 10);
    if (end == start || errno == ERANGE || value < 1 || value > kMaxIndex)
        return false;
    pos += size_t(end - start);
    out = int32_t(value);
    return true;
}

}  // namespace

bool TRParseItemLocation(const std::string& text, TRItemLocation& out)
{
    out = TRItemLocation();
    size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    out.menuName = text.substr(0, colon);
    size_t pos = colon + 1;
    for (;;) {
        int32_t index = 0;
        if (!ReadIndex(text, pos, index))
            return false;
        out.indexes.push_back(index);
        if (pos == text.size())
            return true;
        if (text[pos] != '>')
            return false;
        ++pos;
    }
}

bool TRTakeIndexPastTheLargest(int32_t& index, int32_t count)
{
    if (index <= kMaxIndex)
        return true;
    if (count >= kMaxIndex)
        return false;  // a full menu
    index = count + 1;
    return true;
}
