// The Resource Manager over resource files of our own small format (see ResourceFile.h): a
// chain of open files, the current file, typed resources in handles, and 'STR#' string lists.
#pragma once

#include "mac/Files.h"
#include "mac/MacTypes.h"

enum : OSErr {
    resNotFound = -192,
    resFNotFound = -193,
    mapReadErr = -199,
};

typedef struct __CFBundle* CFBundleRef;

extern "C" {

// Opens a resource file by POSIX path and makes it current; -1 (and ResError) on failure.
SInt16 OpenResourceFile(const char* path);
// Opens the bundle's resource file, Contents/Resources/<executable name>.rsrc; -1 when none.
SInt16 CFBundleOpenBundleResourceMap(CFBundleRef bundle);
void CloseResFile(SInt16 refNum);

SInt16 CurResFile(void);
// Makes an open file current (0 is the empty system file); an unknown file sets resFNotFound.
void UseResFile(SInt16 refNum);
OSErr ResError(void);

// A resource from the current file or any file opened before it (GetResource), or from the
// current file only (Get1Resource). The same handle while the resource stays loaded.
Handle GetResource(ResType theType, ResID theID);
Handle Get1Resource(ResType theType, ResID theID);
SInt16 Count1Resources(ResType theType);
void ReleaseResource(Handle theResource);

// The index-th string (from 1) of the 'STR#' list; an empty string when missing.
void GetIndString(Str255 theString, SInt16 strListID, SInt16 index);

}  // extern "C"
