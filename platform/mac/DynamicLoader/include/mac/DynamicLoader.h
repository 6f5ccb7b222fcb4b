// The dynamic loader's image and symbol calls. Symbol names are given as the Mac symbol table
// spells them: with one more leading underscore than the C or mangled C++ name.
#pragma once

#include <cstdint>

#include "mac/MacTypes.h"

// A loaded image; opaque.
struct mach_header;
// A bound symbol; opaque.
typedef struct __NSSymbol* NSSymbol;

enum : uint32_t {
    NSADDIMAGE_OPTION_NONE = 0x0,
    NSADDIMAGE_OPTION_RETURN_ON_ERROR = 0x1,
    NSADDIMAGE_OPTION_WITH_SEARCHING = 0x2,
    NSADDIMAGE_OPTION_RETURN_ONLY_IF_LOADED = 0x4,
};

enum : uint32_t {
    NSLOOKUPSYMBOLINIMAGE_OPTION_BIND = 0x0,
    NSLOOKUPSYMBOLINIMAGE_OPTION_BIND_NOW = 0x1,
    NSLOOKUPSYMBOLINIMAGE_OPTION_RETURN_ON_ERROR = 0x4,
};

extern "C" {

// Loads the image at a path (once; a second call answers the same image). Null when it cannot
// be loaded and RETURN_ON_ERROR is given, or when RETURN_ONLY_IF_LOADED is given and it is not.
// Without RETURN_ON_ERROR a failure ends the process, as the system does.
const mach_header* NSAddImage(const char* path, uint32_t options);

// Whether a symbol is defined: first in the images whose path is the hint, then in every image.
bool NSIsSymbolNameDefinedWithHint(const char* symbolName, const char* libraryNameHint);
bool NSIsSymbolNameDefined(const char* symbolName);
// Binds a symbol found as above; null when it is not defined.
NSSymbol NSLookupAndBindSymbolWithHint(const char* symbolName, const char* libraryNameHint);
NSSymbol NSLookupAndBindSymbol(const char* symbolName);

// Whether an image defines a symbol, and its binding (null when it does not).
bool NSIsSymbolNameDefinedInImage(const mach_header* image, const char* symbolName);
NSSymbol NSLookupSymbolInImage(const mach_header* image, const char* symbolName, uint32_t options);

// The address of a bound symbol; null for a null symbol.
void* NSAddressOfSymbol(NSSymbol symbol);

}  // extern "C"
