// Text helpers of the path functions: UTF-16 paths to and from the File Manager's UTF-8 POSIX
// paths, HFS paths to and from POSIX paths, and separators.
#pragma once

#include "kstd/mac/file_utils.h"

#include <mac/Files.h>

#include <optional>
#include <string>

namespace kstd_mac {

inline unsigned short Separator(bool posix) { return posix ? '/' : ':'; }
MacPath Text(const char* ascii);

MacPath FromUtf8(const std::string& text);
std::string ToUtf8(const MacPath& path);

// HFS item names allow '/' and POSIX names ':'; the two are swapped between the forms.
MacPath SwapSeparators(const MacPath& name);

// Renames an item in place; the name is in the File Manager's (HFS) form.
OSErr RenameItem(const FSRef& item, const MacPath& hfsName);

// "Volume:folder:item" <-> "/folder/item" on the start-up volume or "/Volumes/Volume/folder/item".
std::optional<std::string> PosixFromHfs(const MacPath& hfs);
std::optional<MacPath> HfsFromPosix(const std::string& posix);

// The path in POSIX form, UTF-8, from a path of either style.
std::optional<std::string> PosixPath(const MacPath& path, bool posix);

// Name before its last '.', and from that '.' on (empty when there is none).
void SplitExtension(const MacPath& name, MacPath& stem, MacPath& extension);

}  // namespace kstd_mac
