// Finds the host's own functions and data at run time: symbols of the host's private frameworks by
// library name and mangled name, and the host callback table of the init call by index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "fmx/ExternCallBlock.h"

namespace fmx {

// A member function of a host class as the host's ABI holds it: its address and a this-adjustment.
struct MemberFunctionPtr {
    void* address = nullptr;
    intptr_t adjustment = 0;
    explicit operator bool() const { return address != nullptr; }
};

// The pseudo-library of the host callback table; its "symbols" are indices.
extern const char* const kHostCallbackLibrary;
#if defined(_WIN32)
constexpr size_t kHostCallbackCount = 203;  // the FileMaker 5/6 host function table
#else
constexpr size_t kHostCallbackCount = 12;
#endif

class PlatSymFinder {
public:
    // Reads the 12 callback words at byte 32 of the init call block; throws std::runtime_error
    // "PlatSymFinder initialization failed" when the host application's frameworks folder cannot be
    // had.
    explicit PlatSymFinder(const ExternCallBlock& block);
    ~PlatSymFinder();
    PlatSymFinder(const PlatSymFinder&) = delete;
    PlatSymFinder& operator=(const PlatSymFinder&) = delete;

    // The loaded host bundle of a library name (cached), or null.
    void* FindLibrary(const char* library);
    // The address of a symbol (Mac spelling, one extra leading underscore), or null.
    void* LookupSymbol(const char* library, const char* symbol);
    // A function of a library, or of the callback table when library is kHostCallbackLibrary (the
    // symbol pointer then carries the index). Throws std::runtime_error "static function loading
    // failed" when not found.
    void* FindFunction(const char* library, const char* symbolOrIndex);
    MemberFunctionPtr FindMemberFunction(const char* library, const char* symbol);
    void* FindDataSymbol(const char* library, const char* symbol);

    // How many times the loaded bundles were searched (each library once).
    size_t BundleSearches() const { return fBundleSearches; }

private:
    std::map<std::string, void*> fLibraries;  // library name -> host bundle
    void* fFrameworksURL = nullptr;           // the host application's private Frameworks folder
    void* fCallbacks[kHostCallbackCount] = {};
    size_t fBundleSearches = 0;
};

}  // namespace fmx
