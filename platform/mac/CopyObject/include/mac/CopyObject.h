// The sample copy library: copies a file or a folder with everything it holds (both forks, the
// Finder information and the locked flag) into a folder, reporting progress after each chunk.
#pragma once

#include <mac/Files.h>

// What to do when the destination folder already holds an item of the new name.
enum DupeAction : UInt32 {
    kDupeActionStandard = 0,  // refuse with dupFNErr
    kDupeActionReplace = 1,   // replace the existing item once the copy is complete
};

// Called after each chunk with the number of bytes it held; a nonzero answer stops the copy,
// which is then removed, and becomes the copy's result.
typedef OSErr (*CopyObjectProgressProcPtr)(UInt64 chunkBytes, void* refCon);

extern "C" {

// Copies source into destDir under newName (the source's own name when null).
OSErr FSCopyObject(const FSRef* source, const FSRef* destDir, const HFSUniStr255* newName, DupeAction dupeAction,
                   CopyObjectProgressProcPtr progress, void* refCon, FSRef* newObjectRef);

}  // extern "C"
