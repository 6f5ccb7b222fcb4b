#include "TRItemLocation.h"

namespace {

constexpr int32_t kMaxIndex = 65535;

// Reads decimal digits at `pos` into an index of 1 to kMaxIndex; false for anything else.
bool ReadIndex(const std::string& text, size_t& pos, int32_t& out)
{
    size_t start = pos;
    int32_t value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        if (value > kMaxIndex)
            return false;
        ++pos;
    }
    out = value;
    return pos > start && value >= 1;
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
