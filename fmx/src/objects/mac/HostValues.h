// The host's value types as the layer makes, converts and destroys them (texts, paths, errors), and
// the fields it reads from host objects at the offsets of the running host's version.
#pragma once

#include <cstddef>
#include <cstdint>

#include <kstd/basic_buffer.h>

#include "HostSymbols.h"

namespace fmx::mac {

// Operations on a host text in place (12 bytes up to version 50, one word from 51).
namespace hosttext {
void Construct(void* text);
void Destroy(void* text);
void Copy(void* text, const void* source);
const uint16_t* Characters(const void* text);
uint32_t Length(const void* text);
// From UTF-8 bytes; false when the host refuses them.
bool SetUTF8(void* text, const char* bytes, size_t count);
// Into out as UTF-8 (through the layer's 16,384-byte work buffer); false when the conversion fails.
bool GetUTF8(const void* text, kstd::basic_buffer<char>& out);
}  // namespace hosttext

// Storage for one host text of either form, constructed and destroyed with the scope.
class HostText {
public:
    HostText() { hosttext::Construct(fBytes); }
    ~HostText() { hosttext::Destroy(fBytes); }
    HostText(const HostText&) = delete;
    HostText& operator=(const HostText&) = delete;
    void* Raw() { return fBytes; }
    const void* Raw() const { return fBytes; }

private:
    alignas(8) uint8_t fBytes[12];
};

// A host path: scheme, folder and name texts at one text size apart.
class HostPath {
public:
    enum Part { kScheme = 0, kFolder = 1, kName = 2 };
    static size_t TextSize();
    static size_t Size();  // 36 bytes up to version 50, 16 from 51

    HostPath();
    ~HostPath();
    HostPath(const HostPath&) = delete;
    HostPath& operator=(const HostPath&) = delete;
    void* Raw() { return fBytes; }
    const void* Raw() const { return fBytes; }

    static void* PartOf(void* path, Part part);
    static const void* PartOf(const void* path, Part part);
    // The part of a path as UTF-8; its length, 0 on failure.
    static size_t Get(const void* path, Part part, kstd::basic_buffer<char>& out);
    static bool Set(void* path, Part part, const char* bytes, size_t count);

private:
    alignas(8) uint8_t fBytes[36];
};

// Reads the error index of a host answer and clears the value; answers the index.
uint16_t TakeErrorIndex(draco::Error& error);

// Fields of host objects, at the running host's offsets.
namespace fields {
// The host path object a database's file user holds, or null.
const void* DatabasePath(const void* fileUser);
void* GetCatalogFileUser(const void* catalog);
void* LayoutCatalog(const void* hostLayout);
void* ScriptCatalog(const void* hostScript);
const uint8_t* ObjectKey(const void* hostObject);
bool RuntimePaused(const void* runtime);
}  // namespace fields

}  // namespace fmx::mac
