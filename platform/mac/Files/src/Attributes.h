// The locked flag and the Finder information of an item, kept in extended attributes.
#pragma once

#include <mac/Files.h>

#include <array>
#include <filesystem>

namespace macfiles {

bool IsLocked(const std::filesystem::path& host);
OSErr SetLocked(const std::filesystem::path& host, bool locked);
std::array<UInt8, 16> FinderInfo(const std::filesystem::path& host);
OSErr SetFinderInfo(const std::filesystem::path& host, const UInt8* info);

}  // namespace macfiles
