// One location, kept as its text ("filemac:" or "filewin:", folder, file name) with the two part lengths.
#pragma once

#include <cstddef>
#include <string>

#include <kstd/auto_buffer.h>

#include "fmx/FilePath.h"

namespace __Corvid__ {

struct LocationRecord {
    static constexpr size_t kMaxText = 1034;
    std::string text;
    size_t folderEnd = 0;
    size_t nameLength = 0;
    bool built = false;

    bool Set(const fmx::FilePath& path);
    bool FolderPath(fmx::FilePath& path) const;
    bool WholePath(fmx::FilePath& path) const;
    std::string Name() const;
};

// Platform bodies: fill a record on its first use (true when it is built).
bool HostAppRecord(LocationRecord& record);
bool PlugInRecord(LocationRecord& record);
// The system's user folder of a kind (created when missing) as a folder path with no file name.
bool SystemUserFolder(int32_t kind, fmx::FilePath& folder);
// A folder item's path as a folder path with no file name: the folder's own name moves into the
// folder part.
bool AsFolderPath(const fmx::FilePath& item, fmx::FilePath& folder);

}  // namespace __Corvid__
