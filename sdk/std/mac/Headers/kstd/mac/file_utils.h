// File and folder utilities on paths of UTF-16 units. Each path comes with its style: POSIX
// ('/' separator, posix true) or HFS (':' separator, posix false). "Ex" forms answer a library
// error code (kMacNoErr or one of the negative codes below); their plain forms answer true
// exactly when the "Ex" form answers kMacNoErr.
#pragma once

#include <mac/Files.h>

#include "kstd/mbyte_string.h"

typedef kstd::mbyte_string<unsigned short> MacPath;

// Library error codes.
enum : int {
    kMacNoErr = 0,
    kMacErrBadParam = -50,     // bad path or parameter: no separator, unresolvable, too long, no unique name
    kMacErrAppPath = -51,      // the application path of an open request cannot be resolved
    kMacErrIsFolder = -52,     // a folder where a file was expected; also a failed open request
    kMacErrNotFound = -53,
    kMacErrNoApp = -54,        // the application of an open request does not exist
    kMacErrAccess = -58,
    kMacErrLocked = -59,
    kMacErrUnsupported = -71,  // a folder kind without a table entry, no file name in the path
    kMacErrUserCancel = -72,
    kMacErrExists = -75,
    kMacErrNotFolder = -79,
    kMacErrCancelled = -81,    // copy interrupted
    kMacErrOther = -99,
};

// Called after each copied chunk with its byte count; a nonzero answer stops the copy.
typedef SInt16 (*MacCopyProgressProc)(UInt64 chunkBytes);

// The library code of a system result.
int GetErrorFromSystemErrorCode(OSStatus status);

// Resolution. Existing item: its reference, an empty name and whether it is a folder (a
// symbolic link is the link itself, not a folder). Missing item in an existing folder: the
// folder's reference and the item's name. False when neither resolves.
bool GetFSRefFromFullPath(const MacPath& path, bool posix, FSRef* ref, MacPath* name, bool* isFolder);
bool GetFullPath(const FSRef& ref, bool posix, MacPath& path);

// Splitting and composing.
bool GetFileNameFromPath(const MacPath& path, bool posix, MacPath& name);
bool GetParentFolderFromPath(const MacPath& path, bool posix, MacPath& folder);
int GetFileNameFromPathEx(const MacPath& path, bool posix, MacPath& name);
int GetParentFolderFromPathEx(const MacPath& path, bool posix, MacPath& folder);
bool ComposeFullPath(const MacPath& folder, const MacPath& name, MacPath& path, bool posix);

// Queries and changes of single items.
bool FileExists(const MacPath& path, bool posix, bool& exists);
int GetFileSizeEx(const MacPath& path, bool posix, UInt64& size);
bool GetFileSize(const MacPath& path, bool posix, UInt32& size);
bool MakeFileReadOnly(const MacPath& path, bool posix, bool readOnly);
int RenameFileEx(const MacPath& path, const MacPath& newName, bool posix);
bool RenameFile(const MacPath& path, const MacPath& newName, bool posix);
int RemoveFileEx(const MacPath& path, bool posix);
bool RemoveFile(const MacPath& path, bool posix);
int CreateFolderEx(const MacPath& path, bool posix);
bool CreateFolder(const MacPath& path);
int RemoveFolderEx(const MacPath& path, bool posix);
bool RemoveFolder(const MacPath& path);

// Copying and moving, on POSIX paths.
int CopyFile(const MacPath& source, const MacPath& destination, MacCopyProgressProc progress, bool replace);
int MoveFile(const MacPath& source, const MacPath& destination, MacCopyProgressProc progress, bool replace);
int MoveToTrash(const MacPath& path);

// Unique names: base(0)suffix, base(1)suffix, ... up to base(1023)suffix.
bool GetUniqueFileNameEx(const MacPath& base, const MacPath& suffix, MacPath& path, bool posix);
int GenerateUniqueFileNameEx(MacPath& path, bool posix);
bool GenerateUniqueFileName(MacPath& path);
bool GetTemporaryFileName(const MacPath& name, const MacPath& suffix, MacPath& path, bool posix);

// The user's folders by kind: 0 desktop, 1 temporary items, 2 documents, 3 home, 4 preferences,
// 6 system, 7 fonts, 8 applications, 9 volume root, 14 shared; the path ends with a separator.
int GetUserFolderEx(int kind, MacPath& path, bool posix);
bool GetUserFolder(int kind, MacPath& path, bool posix);

// Validity checks of a name and a path.
bool IsItemNameCorrect(const MacPath& name, bool posix);
bool CheckFilePath(const MacPath& path, bool posix);
