// CFURL: URLs, with file URLs made from and turned back into POSIX file-system paths.
#pragma once

#include <mac/CFBase.h>
#include <mac/CFString.h>

typedef const struct __CFURL* CFURLRef;

enum CFURLPathStyle : CFIndex {
    kCFURLPOSIXPathStyle = 0,
    kCFURLHFSPathStyle = 1,
    kCFURLWindowsPathStyle = 2,
};

CFTypeID CFURLGetTypeID(void);

// A file URL from a path in the given style (null for a style this system does not offer, or
// an empty path). A relative path is taken relative to the current folder, which becomes the
// URL's base. isDirectory decides whether the URL ends with a slash.
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef filePath, CFURLPathStyle pathStyle,
                                       Boolean isDirectory);
CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef allocator, const UInt8* buffer, CFIndex bufLen,
                                                 Boolean isDirectory);
// A URL from its text; null when the text holds characters a URL cannot carry (blanks,
// controls, non-ASCII) or a malformed percent escape.
CFURLRef CFURLCreateWithString(CFAllocatorRef allocator, CFStringRef URLString, CFURLRef baseURL);
CFURLRef CFURLCreateWithBytes(CFAllocatorRef allocator, const UInt8* URLBytes, CFIndex length,
                              CFStringEncoding encoding, CFURLRef baseURL);

CFStringRef CFURLGetString(CFURLRef anURL);  // not retained
CFURLRef CFURLGetBaseURL(CFURLRef anURL);    // not retained; null when the URL is absolute
CFURLRef CFURLCopyAbsoluteURL(CFURLRef relativeURL);
CFStringRef CFURLCopyScheme(CFURLRef anURL);  // null when there is none
Boolean CFURLHasDirectoryPath(CFURLRef anURL);

// The path in the given style, percent escapes decoded, without a trailing slash (except "/").
// Null for another scheme than file or an unsupported style.
CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle);
// The path as NUL-terminated UTF-8 bytes; false when the buffer is too small or the URL is no
// file URL. resolveAgainstBase makes a relative URL's path absolute.
Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase, UInt8* buffer, CFIndex maxBufLen);

// The last path component, decoded ("/" for the root folder).
CFStringRef CFURLCopyLastPathComponent(CFURLRef url);
// The text after the last dot of the last component; null when there is none.
CFStringRef CFURLCopyPathExtension(CFURLRef url);
CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef allocator, CFURLRef url, CFStringRef pathComponent,
                                               Boolean isDirectory);
CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef allocator, CFURLRef url);
CFURLRef CFURLCreateCopyAppendingPathExtension(CFAllocatorRef allocator, CFURLRef url, CFStringRef extension);
CFURLRef CFURLCreateCopyDeletingPathExtension(CFAllocatorRef allocator, CFURLRef url);
