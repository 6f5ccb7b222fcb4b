// Images are dlopen handles kept for the process; a Mac symbol name loses its extra leading
// underscore before dlsym sees it.
#include "mac/DynamicLoader.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "mac/testing/DynamicLoader.h"

// Callers hold pointers to these entries, so an entry must not move or go away. The path is kept
// exactly as it was passed, and later lookups compare it as text: two spellings of one file make
// two entries.
struct mach_header {
    std::string path;
    void* handle;
};

struct __NSSymbol {
    void* address;
};

namespace {

// The lock guards both containers. Appending to a deque leaves its elements in place, as a vector
// would not, and map nodes do not move either, so the pointers handed out stay valid.
struct Registry {
    std::mutex lock;
    std::deque<mach_header> images;           // stable addresses
    std::map<void*, __NSSymbol> symbols;      // one binding per address
};

Registry& Reg()
{
    static Registry* r = new Registry;  // lives to the end of the process, like the images
    return *r;
}

// The name dlsym knows: the Mac name without its extra leading underscore.
const char* NativeName(const char* macName)
{
    // Null, empty and unprefixed names all end here as undefined. "_FixtureAnswer" becomes
    // "FixtureAnswer", and "__ZNK…" becomes "_ZNK…".
    if (!macName || macName[0] != '_')
        return nullptr;
    return macName + 1;
}

void* FindIn(const mach_header& image, const char* macName)
{
    const char* name = NativeName(macName);
    return name ? dlsym(image.handle, name) : nullptr;
}

// The caller must hold the registry lock. An address that is already bound keeps its entry, so
// looking a symbol up twice gives the same NSSymbol.
NSSymbol Bind(void* address)
{
    if (!address)
        return nullptr;
    auto& reg = Reg();
    auto [it, inserted] = reg.symbols.try_emplace(address, __NSSymbol{address});
    return &it->second;
}

// The hint must equal a stored path exactly. If it matches no image, or the matching one lacks the
// symbol, the search goes on through the images in load order. The lock is released on return.
void* FindWithHint(const char* macName, const char* hint)
{
    auto& reg = Reg();
    std::lock_guard guard(reg.lock);
    if (hint) {
        for (const auto& image : reg.images)
            if (image.path == hint)
                if (void* p = FindIn(image, macName))
                    return p;
    }
    for (const auto& image : reg.images)
        if (void* p = FindIn(image, macName))
            return p;
    return nullptr;
}

}  // namespace

extern "C" {

const mach_header* NSAddImage(const char* path, uint32_t options)
{
    bool returnOnError = options & NSADDIMAGE_OPTION_RETURN_ON_ERROR;
    auto& reg = Reg();
    // Held from the search to the append, so two threads cannot both add the same path.
    std::lock_guard guard(reg.lock);
    if (path && *path) {
        for (const auto& image : reg.images)
            if (image.path == path)
                return &image;
    }
    if (path && *path && !(options & NSADDIMAGE_OPTION_RETURN_ONLY_IF_LOADED)) {
        // RTLD_NOW makes unresolved functions fail here rather than at their first call.
        // RTLD_LOCAL keeps the image's symbols out of the global scope, so they are reached
        // through its handle.
        if (void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
            reg.images.push_back({path, handle});
            return &reg.images.back();
        }
    }
    // A null or empty path also gets here, since it skips both the search and the load.
    if (returnOnError || (options & NSADDIMAGE_OPTION_RETURN_ONLY_IF_LOADED))
        return nullptr;
    std::fprintf(stderr, "dyld: Library not loaded: %s\n", path ? path : "(null)");
    std::abort();
}

bool NSIsSymbolNameDefinedWithHint(const char* symbolName, const char* libraryNameHint)
{
    return FindWithHint(symbolName, libraryNameHint) != nullptr;
}

bool NSIsSymbolNameDefined(const char* symbolName) { return FindWithHint(symbolName, nullptr) != nullptr; }

NSSymbol NSLookupAndBindSymbolWithHint(const char* symbolName, const char* libraryNameHint)
{
    void* p = FindWithHint(symbolName, libraryNameHint);
    // Taken only after FindWithHint has let go of the same lock; a std::mutex cannot be locked
    // twice by one thread.
    std::lock_guard guard(Reg().lock);
    return Bind(p);
}

NSSymbol NSLookupAndBindSymbol(const char* symbolName) { return NSLookupAndBindSymbolWithHint(symbolName, nullptr); }

bool NSIsSymbolNameDefinedInImage(const mach_header* image, const char* symbolName)
{
    return image && FindIn(*image, symbolName);
}

// The options have no effect: an undefined symbol gives null with or without RETURN_ON_ERROR.
NSSymbol NSLookupSymbolInImage(const mach_header* image, const char* symbolName, uint32_t)
{
    if (!image)
        return nullptr;
    void* p = FindIn(*image, symbolName);
    std::lock_guard guard(Reg().lock);
    return Bind(p);
}

void* NSAddressOfSymbol(NSSymbol symbol) { return symbol ? symbol->address : nullptr; }

}  // extern "C"

namespace mac::testing {

std::vector<std::string> LoadedImagePaths()
{
    auto& reg = Reg();
    std::lock_guard guard(reg.lock);
    std::vector<std::string> paths;
    for (const auto& image : reg.images)
        paths.push_back(image.path);
    return paths;
}

}  // namespace mac::testing
