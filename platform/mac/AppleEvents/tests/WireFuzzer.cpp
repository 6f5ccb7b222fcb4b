// Decodes arbitrary bytes as a flat descriptor; what decodes must encode to the same bytes.
#include "../src/Wire.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    macae::Node node;
    if (macae::Decode(data, size, node) != noErr)
        return 0;
    std::vector<uint8_t> again = macae::Encode(node);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data))
        std::abort();
    return 0;
}
