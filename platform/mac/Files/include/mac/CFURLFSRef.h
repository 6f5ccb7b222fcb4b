// Bridges between file URLs and File Manager references.
#pragma once

#include <mac/CFURL.h>
#include <mac/Files.h>

extern "C" {

// The reference of the existing item a file URL names; false when it names none.
Boolean CFURLGetFSRef(CFURLRef url, FSRef* fsRef);
// A file URL of the item (a folder's URL ends with a slash); null for a stale reference.
CFURLRef CFURLCreateFromFSRef(CFAllocatorRef allocator, const FSRef* fsRef);

}  // extern "C"
