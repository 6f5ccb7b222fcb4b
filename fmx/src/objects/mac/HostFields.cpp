// Fields the layer reads from host objects. Each offset depends on the host's interface version
// (and for version 56 on its version digit); it is chosen at the first read and kept.
#include "MacImps.h"

namespace fmx::mac {

namespace {

// Index 0 for versions up to 50, then one per version 51 to 56.
int VersionIndex()
{
    int v = HostVersion();
    return v <= 50 ? 0 : v >= 56 ? 6 : v - 50;
}

template <size_t N>
int Pick(const int (&table)[N])
{
    return table[VersionIndex()];
}

bool FirstDigit() { return HostVersionDigit() == 1; }

uint32_t Word(const void* object, int offset)
{
    uint32_t word;
    std::memcpy(&word, static_cast<const uint8_t*>(object) + offset, 4);
    return word;
}

}  // namespace

namespace fields {

const void* DatabasePath(const void* fileUser)
{
    static const int holderAt = Pick({68, 68, 68, 68, 20, 20, 20});
    static const int pathAt = Pick({12, 72, 68, 20, 20, 16, 16});
    const uint8_t* holder = WordAt(fileUser, holderAt);
    return holder ? holder + pathAt : nullptr;
}

// The layout and the script implementations' GetCatalogFileUser: the catalog's file user.
void* GetCatalogFileUser(const void* catalog)
{
    static const int at = Pick({112, 112, 112, 112, 64, 64, 60});
    return WordAt(catalog, at);
}

void* LayoutCatalog(const void* hostLayout)
{
    static const int at = Pick({20, 20, 20, 20, 20, 20, 48});
    return WordAt(hostLayout, at);
}

void* ScriptCatalog(const void* hostScript) { return WordAt(hostScript, 20); }

const uint8_t* ObjectKey(const void* hostObject) { return static_cast<const uint8_t*>(hostObject) + 4; }

bool RuntimePaused(const void* runtime)
{
    static const int at = Pick({9, 9, 9, 13, 13, 13, 9});
    return static_cast<const uint8_t*>(runtime)[at] != 0;
}

}  // namespace fields

void* MacWindowImp::GetModelDatabase(const void* model)
{
    static const int at = HostVersion() >= 56 ? (FirstDigit() ? 20 : 24) : Pick({4, 4, 4, 4, 8, 24, 24});
    return WordAt(model, at);
}

int MacWindowImp::GetModelMode(const void* model)
{
    static const int at = Pick({8, 8, 8, 8, 12, 8, 12});
    static const bool isByte = Pick({1, 0, 0, 0, 0, 1, 0}) != 0;
    return isByte ? static_cast<const uint8_t*>(model)[at] : int(Word(model, at));
}

bool MacWindowImp::GetModelStatusArea(const void* model)
{
    static const int at = Pick({28, 28, 28, 28, 40, 56, 56});
    return (static_cast<const uint8_t*>(model)[at] & 0x80) != 0;
}

bool MacWindowImp::GetModelFormattingBar(const void* model)
{
    static const int at = Pick({-1, -1, -1, -1, 40, 56, 56});
    return at >= 0 && (Word(model, at) & 0x20000) != 0;
}

const void* MacWindowImp::GetModelTitle(const void* model)
{
    static const int at = HostVersion() >= 56 ? (FirstDigit() ? 92 : 96) : Pick({60, 60, 60, 60, 72, 88, 88});
    return static_cast<const uint8_t*>(model) + at;
}

void* MacWindowImp::GetModelLayout(const void* model)
{
    static const int at = Pick({84, 80, 80, 80, 4, 4, 4});
    return WordAt(model, at);
}

}  // namespace fmx::mac
