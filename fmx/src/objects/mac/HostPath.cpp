/*
 * Lays out a host path as three consecutive host texts in one byte block and converts single parts
 * from and to UTF-8. The distance between parts follows the host's interface version, so the
 * static functions work equally on a path built here and on one inside a host object.
 */
#include "HostValues.h"

namespace fmx::mac {

size_t HostPath::TextSize() { return HostVersion() <= 50 ? 12 : 4; }

size_t HostPath::Size() { return HostVersion() <= 50 ? 36 : 16; }

HostPath::HostPath()
{
    std::memset(fBytes, 0, sizeof fBytes);
    for (int part = kScheme; part <= kName; ++part)
        hosttext::Construct(PartOf(fBytes, Part(part)));
}

HostPath::~HostPath()
{
    for (int part = kScheme; part <= kName; ++part)
        hosttext::Destroy(PartOf(fBytes, Part(part)));
}

// With 12-byte texts the name part (2) starts at byte 24, with 4-byte texts at byte 8.
void* HostPath::PartOf(void* path, Part part) { return static_cast<uint8_t*>(path) + part * TextSize(); }

const void* HostPath::PartOf(const void* path, Part part)
{
    return static_cast<const uint8_t*>(path) + part * TextSize();
}

size_t HostPath::Get(const void* path, Part part, kstd::basic_buffer<char>& out)
{
    return hosttext::GetUTF8(PartOf(path, part), out) ? out.size() : 0;
}

bool HostPath::Set(void* path, Part part, const char* bytes, size_t count)
{
    return hosttext::SetUTF8(PartOf(path, part), bytes, count);
}

}  // namespace fmx::mac
