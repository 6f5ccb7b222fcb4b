/*
 * Reads the plug-in's strings and version from its module's resources. LoadStringResource does the
 * lookup in the string table, and the byte strings, the stage word, the start-up resources and the
 * old function names all go through it. A missing string is reported as false, which LoadResources
 * turns into an exception and FindOldFunctionIndex takes as the end of its list.
 */
#include "StringResources.h"

#include <windows.h>

#include <stdexcept>
#include <vector>

namespace fmx {

namespace {

HMODULE ModuleOf(InstanceHandle module)
{
    if (module)
        return static_cast<HMODULE>(module);
    // The module this code lives in.
    HMODULE own = nullptr;
    // The address of this function identifies the module. The reference count is left alone, so
    // the handle needs no release.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ModuleOf), &own);
    return own;
}

uint8_t StageOf(const std::string& word)
{
    static const struct {
        const char* word;
        uint8_t stage;
    } kWords[] = {{"development", VersionRecord::kDevelopment},
                  {"alpha", VersionRecord::kAlpha},
                  {"beta", VersionRecord::kBeta},
                  {"final", VersionRecord::kFinal},
                  {"release", VersionRecord::kFinal}};
    for (const auto& w : kWords) {
        // The comparison ignores case, and a word outside the table counts as development.
        if (lstrcmpiA(word.c_str(), w.word) == 0)
            return w.stage;
    }
    return VersionRecord::kDevelopment;
}

}  // namespace

bool LoadStringResource(InstanceHandle module, uint32_t id, std::u16string& text)
{
    text.clear();
    HMODULE handle = ModuleOf(module);
    // String tables are stored in blocks of sixteen, numbered from 1. Id 144 is entry 0 of block
    // 10, and id 23001 is entry 9 of block 1438.
    HRSRC block = FindResourceW(handle, MAKEINTRESOURCEW(id / 16 + 1), MAKEINTRESOURCEW(6));  // RT_STRING
    if (!block)
        return false;
    HGLOBAL loaded = LoadResource(handle, block);
    const auto* units = static_cast<const uint16_t*>(loaded ? LockResource(loaded) : nullptr);
    const DWORD size = SizeofResource(handle, block) / 2;
    if (!units)
        return false;
    // Sixteen counted strings; skip those before the entry.
    DWORD at = 0;
    for (uint32_t i = 0; i < id % 16; ++i) {
        if (at >= size)
            return false;
        // Each entry is a length unit followed by that many characters, so an empty entry still
        // takes one unit.
        at += 1 + units[at];
    }
    // An unused id is stored with length zero, so an empty string counts as missing. The last test
    // keeps the text within the block.
    if (at >= size || units[at] == 0 || at + 1 + units[at] > size)
        return false;
    text.assign(reinterpret_cast<const char16_t*>(units + at + 1), units[at]);
    return true;
}

bool LoadStringResourceBytes(InstanceHandle module, uint32_t id, std::string& text, size_t capacity)
{
    text.clear();
    std::u16string wide;
    if (!LoadStringResource(module, id, wide))
        return false;
    for (size_t i = 0; i < wide.size() && i < capacity; ++i)
        text += char(wide[i] & 0xFF);
    return true;
}

bool ReadModuleVersion(InstanceHandle module, VersionRecord& version)
{
    wchar_t name[MAX_PATH];
    // A result of MAX_PATH means that the name was cut short, so it is refused like a failure.
    const DWORD length = GetModuleFileNameW(ModuleOf(module), name, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(name, &ignored);
    if (size == 0)
        return false;
    std::vector<char> block(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    // VerQueryValueW returns a pointer into the block, so the block must live as long as the fixed
    // info is read.
    if (!GetFileVersionInfoW(name, 0, size, block.data()) ||
        !VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) || !fixed ||
        fixedSize < sizeof(VS_FIXEDFILEINFO))
        return false;
    std::string stage;
    if (!LoadStringResourceBytes(module, kStrStage, stage))
        return false;
    // Each 32-bit half of the product version packs two numbers, the first in its high word:
    // 0x00060002 gives major 6 and minor 2.
    version.major = int16_t(HIWORD(fixed->dwProductVersionMS));
    version.minor = int16_t(LOWORD(fixed->dwProductVersionMS));
    version.bugfix = int16_t(HIWORD(fixed->dwProductVersionLS));
    version.build = int16_t(LOWORD(fixed->dwProductVersionLS));
    version.stage = StageOf(stage);
    return true;
}

PluginResources Plugin::LoadResources(InstanceHandle module, int16_t)
{
    PluginResources r;
    if (!LoadStringResource(module, kStrName, r.name) || !LoadStringResource(module, kStrLongName, r.longName) ||
        !LoadStringResource(module, kStrIdAndOptions, r.idAndOptions) ||
        !LoadStringResource(module, kStrCopyright, r.copyright) || !ReadModuleVersion(module, r.version))
        throw std::runtime_error("missing necessary resources");
    r.platform = u"Windows";
    return r;
}

int16_t Plugin::FindOldFunctionIndex(const char16_t* name)
{
    if (!name || !*name)
        return -1;
    std::u16string wanted(name);
    // A name without a hyphen has its first underscore turned into one, so "a_b_c" is looked up as
    // "a-b_c". A name that has a hyphen is compared as it is.
    if (wanted.find(u'-') == std::u16string::npos) {
        const size_t bar = wanted.find(u'_');
        if (bar != std::u16string::npos)
            wanted[bar] = u'-';
    }
    std::u16string text;
    // The names sit under consecutive ids, and the first missing or empty one ends the search. A
    // match at id 147 gives index 3.
    for (uint32_t id = kStrOldFunctionNames; LoadStringResource(GetInstanceHandle(), id, text); ++id) {
        if (text == wanted)
            return int16_t(id - kStrOldFunctionNames);
    }
    return -1;
}

}  // namespace fmx
