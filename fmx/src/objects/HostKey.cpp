/*
 * Copies a counted byte string, length byte first, into a fixed buffer and compares such keys by
 * length and bytes.
 */
#include "fmx/HostKey.h"

#include <cstring>
#include <stdexcept>

namespace fmx {

namespace {
[[noreturn]] void InvalidKey() { throw std::invalid_argument("invalid key data"); }
}  // namespace

void HostKey::Assign(const uint8_t* counted)
{
    if (!counted || counted[0] > kMaxLength)
        InvalidKey();
    fLength = counted[0];
    std::memset(fBytes, 0, sizeof fBytes);
    std::memcpy(fBytes, counted + 1, fLength);
}

bool operator==(const HostKey& a, const HostKey& b)
{
    return a.fLength == b.fLength && std::memcmp(a.fBytes, b.fBytes, a.fLength) == 0;
}

HostKey HostKeyHolder::ToKey() const
{
    if (length > sizeof bytes)
        InvalidKey();
    // The address of length is read as a counted string, so bytes must directly follow it in the
    // holder.
    return HostKey(&length);
}

}  // namespace fmx
