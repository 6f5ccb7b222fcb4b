// Uniform type identifiers: the identifier of a tag (a file name extension or a MIME type) and
// the preferred tag of an identifier. Bound at run time by name, like the drawing calls.
#pragma once

#include <mac/CFString.h>

extern "C" {

extern const CFStringRef kUTTagClassFilenameExtension;  // "public.filename-extension"
extern const CFStringRef kUTTagClassMIMEType;           // "public.mime-type"

// Created strings; null when an argument is null. Unknown tags get a dynamic identifier.
CFStringRef UTTypeCreatePreferredIdentifierForTag(CFStringRef inTagClass, CFStringRef inTag,
                                                  CFStringRef inConformingToUTI);
CFStringRef UTTypeCopyPreferredTagWithClass(CFStringRef inUTI, CFStringRef inTagClass);

}  // extern "C"
