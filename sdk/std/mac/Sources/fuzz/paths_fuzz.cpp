// Paths of any UTF-16 content, in both styles, through resolution, splitting and unique names.
#include "kstd/mac/file_utils.h"

#include <mac/testing/Files.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

// Each input is read as UTF-16 units in the machine's own byte order; a last odd byte is dropped.
// The sandbox is static and filled once, so its files stay in place from one input to the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static mac::testing::FilesSandbox sandbox;  // removed at exit
    static const bool filled = [] {
        sandbox.WriteFile("/Users/tester/report.txt", "x");
        sandbox.AddVolume("Backup");
        return true;
    }();
    (void)filled;
    MacPath path;
    for (size_t i = 0; i + 1 < size; i += 2) {
        unsigned short unit;
        std::memcpy(&unit, data + i, 2);
        path.push_back(unit);
    }
    for (bool posix : {true, false}) {
        FSRef ref;
        MacPath name, part, full;
        bool folder = false;
        // The reference is set only when resolution succeeds, so the way back to a path runs only
        // then.
        if (GetFSRefFromFullPath(path, posix, &ref, &name, &folder)) GetFullPath(ref, posix, full);
        GetFileNameFromPathEx(path, posix, part);
        GetParentFolderFromPathEx(path, posix, part);
        ComposeFullPath(path, name, part, posix);
        IsItemNameCorrect(path, posix);
        CheckFilePath(path, posix);
        MacPath unique = path;
        // Only inputs under 64 bytes, at most 31 units, reach the unique name search.
        if (size < 64) GenerateUniqueFileNameEx(unique, posix);
    }
    return 0;
}
