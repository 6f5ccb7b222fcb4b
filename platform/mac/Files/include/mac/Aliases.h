// Alias Manager: records that find a file or folder again.
#pragma once

#include <mac/Files.h>

// A handle whose data is the alias record: this header, then the record's own data.
struct AliasRecord {
    OSType userType;
    UInt16 aliasSize;  // bytes of the whole record
};
typedef AliasRecord* AliasPtr;
typedef AliasPtr* AliasHandle;

extern "C" {

// A new alias record of target (fromFile, for relative search, is not used here); the caller
// disposes of it with DisposeHandle.
OSErr FSNewAlias(const FSRef* fromFile, const FSRef* target, AliasHandle* inAlias);
OSErr NewAlias(const FSSpec* fromFile, const FSSpec* target, AliasHandle* newAlias);
// The item an alias record names; fnfErr when it is gone, paramErr for a record of another kind.
OSErr FSResolveAlias(const FSRef* fromFile, AliasHandle alias, FSRef* target, Boolean* wasChanged);

}  // extern "C"
