// The host's own classes as the layer calls them: our declarations of what each bound member takes
// and answers, the library names per interface version, and the cells that keep each binding.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "fmx/AccessMgr.h"

namespace fmx::mac {

namespace draco {
struct FMFileUser {};
struct DBCatalog {};
struct FMLayoutCatalog {};
struct FMScriptCatalog {};
struct DBSession {};
struct FMSession {};
struct ScriptRuntimeBase {};
struct FMScript {};
struct FMWindowModel {};
struct DBFontMapper {};
struct unistring {};
struct UniversalPath {};
struct FilePlatformSpec {};
struct DBTableProxy;
struct TriggerState;
struct ScriptStackElementScript;
struct DBData;

// A key as the host takes it: a length byte and up to 16 bytes.
struct HBAbstractKey {
    uint8_t length;
    uint8_t bytes[16];
};
// The script key type CallScript takes (the host's HBSerialKey<5>): the same bytes.
struct HBSerialKey5 : HBAbstractKey {};

// The host's error value: its first field is the error index, 0 for none. Answered by value.
struct Error {
    uint16_t index;
    uint16_t reserved;
};
static_assert(std::is_trivially_copyable_v<Error> && sizeof(Error) == 4);

// A host text answered by value: the host writes it through a hidden result pointer (the type has
// a destructor of its own), 12 bytes up to interface version 50, one word from 51.
struct TextResult {
    alignas(8) uint8_t bytes[12];
    ~TextResult() {}
};

enum Encoding : int { kEncodingUTF8 = 1 };
}  // namespace draco

// The running host's interface version and version digit.
inline int HostVersion() { return AccessMgr::GetInstance().Host().extnVersion; }
inline int HostVersionDigit() { return AccessMgr::GetInstance().Host().versionDigit; }

// Library names per interface version.
const char* const kEngineLibrary = "FMEngine";
const char* const kRuntimeLibrary = "MSLRuntime";
const char* GetSupportLibraryName();
const char* GetDBEngineLibraryName();

// A member of a host class bound once per call site (one cell per symbol and variant).
template <class PMF>
class BoundMember {
    static_assert(sizeof(PMF) == sizeof(MemberFunctionPtr), "pointer to member is {address, adjustment}");

public:
    PMF Get(const char* library, const char* symbol)
    {
        if (!fCell)
            fCell = AccessMgr::GetInstance().GetMemberFunction(library, symbol);
        PMF member;
        std::memcpy(&member, &fCell, sizeof member);
        return member;
    }

private:
    MemberFunctionPtr fCell;
};

// A plain function or datum bound once per call site.
template <class T>
class BoundAddress {
public:
    T Function(const char* library, const char* symbol)
    {
        if (!fCell)
            fCell = AccessMgr::GetInstance().GetFunction(library, symbol);
        return reinterpret_cast<T>(fCell);
    }
    T Datum(const char* library, const char* symbol)
    {
        if (!fCell)
            fCell = AccessMgr::GetInstance().GetDataSymbol(library, symbol);
        return reinterpret_cast<T>(fCell);
    }

private:
    void* fCell = nullptr;
};

// A host object from a 4-byte word inside another host object.
inline uint8_t* WordAt(const void* object, int offset)
{
    uint32_t word;
    std::memcpy(&word, static_cast<const uint8_t*>(object) + offset, 4);
    return reinterpret_cast<uint8_t*>(uintptr_t(word));
}

}  // namespace fmx::mac
