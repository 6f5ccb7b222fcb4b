/*
 * Drives a plug-in's single entry procedure through a parameter block whose bytes from 32 on hold
 * a table of 32-bit function addresses. Handles and the block come from one arena below 4 GB,
 * since their addresses travel as 32-bit words. The constructor starts the documents, fills the
 * table and finds the entry; Init, Call, Idle and Shutdown then set up the block and go through
 * Run. The arena, log, options pointer and memory error are shared by the whole process, not kept
 * per Host.
 */
#include "winhost/Host.h"

#include "Documents.h"

#include <windows.h>

#include <cstring>
#include <stdexcept>

namespace winhost {

namespace {

constexpr size_t kTableEntries = 203;
constexpr size_t kTableOffset = 32;
// 32 + 203 * 4 = 844 bytes.
constexpr size_t kBlockSize = kTableOffset + kTableEntries * 4;
constexpr size_t kArenaSize = 64 << 20;

// --- the low arena -------------------------------------------------------------------------

uint8_t* gArena = nullptr;
size_t gArenaUsed = 0;

uint8_t* Arena()
{
    if (gArena)
        return gArena;
    // Tries bases 16 MB apart and keeps the first that is free. The last one, 0xEF000000, plus 64
    // MB ends at 0xF3000000, so the whole arena stays within 32-bit addresses.
    for (uintptr_t at = 0x20000000; at < 0xF0000000 && !gArena; at += 0x01000000)
        gArena = static_cast<uint8_t*>(
            VirtualAlloc(reinterpret_cast<void*>(at), kArenaSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!gArena)
        throw std::runtime_error("no low memory");
    return gArena;
}

// --- the effect log ------------------------------------------------------------------------

std::vector<std::string> gLog;
// Points at the living Host's own copy of the options, and is null once that Host is gone.
Options* gOptions = nullptr;
// How many coming HostSetHandleSize calls still have to fail.
int gFailingHandleCalls = 0;
int16_t gMemError = 0;

// --- handles (entries 0 to 9) --------------------------------------------------------------

struct Block {
    char* data;
    uint32_t size;
    uint32_t capacity;
    bool locked;
};
// Dereferencing a handle reads data, so a buffer moved by growth is found through the same handle.
static_assert(offsetof(Block, data) == 0, "a handle is the address of the block's data pointer");

// A negative size gives null and error -108; size 0 gives a usable, empty handle.
Handle HostNewHandle(int32_t size)
{
    gMemError = 0;
    if (size < 0) {
        gMemError = -108;
        return nullptr;
    }
    auto* block = static_cast<Block*>(LowAlloc(sizeof(Block)));
    // The 16 spare bytes let a small growth stay in place.
    block->capacity = uint32_t(size) + 16;
    block->data = static_cast<char*>(LowAlloc(block->capacity));
    block->size = uint32_t(size);
    return reinterpret_cast<Handle>(block);
}

// Failure leaves the contents and size as they were. Growth past the capacity copies to a new
// buffer of twice the size: a handle made with 10 bytes has capacity 26, so setting 30 moves it to
// 60 bytes, and a data pointer taken earlier still points at the old buffer.
void HostSetHandleSize(Handle handle, int32_t size)
{
    gMemError = 0;
    auto* block = reinterpret_cast<Block*>(handle);
    if (!block || size < 0 || gFailingHandleCalls > 0) {
        if (gFailingHandleCalls > 0)
            --gFailingHandleCalls;
        gMemError = -108;
        return;
    }
    if (uint32_t(size) > block->capacity) {
        char* grown = static_cast<char*>(LowAlloc(uint32_t(size) * 2));
        std::memcpy(grown, block->data, block->size);
        block->data = grown;
        block->capacity = uint32_t(size) * 2;
    }
    block->size = uint32_t(size);
}

uint32_t HostGetHandleSize(Handle handle)
{
    gMemError = handle ? 0 : -109;
    return handle ? reinterpret_cast<Block*>(handle)->size : 0;
}

void HostDisposeHandle(Handle handle)
{
    gMemError = 0;
    if (auto* block = reinterpret_cast<Block*>(handle))
        block->size = 0;  // arena memory is not reused
}

void HostLockHandle(Handle handle)
{
    gMemError = handle ? 0 : -109;
    if (handle)
        reinterpret_cast<Block*>(handle)->locked = true;
}

void HostUnlockHandle(Handle handle)
{
    gMemError = handle ? 0 : -109;
    if (handle)
        reinterpret_cast<Block*>(handle)->locked = false;
}

int16_t HostMemError() { return gMemError; }

// --- the host's own answers ----------------------------------------------------------------

void HostRequestIdle(const uint32_t* pluginId)
{
    // The plug-in's id is an int32 whose most significant byte is its first character.
    const uint32_t value = pluginId ? *pluginId : 0;
    // 0x41424344 reads as "ABCD"; a null id gives an empty name.
    const char id[5] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value), 0};
    gLog.push_back(std::string("idle requested by ") + id);
}

// A record whose first int16 is 1; the name goes to byte 68 as a counted string.
uint8_t HostAppName(uint8_t* record)
{
    int16_t selector = 0;
    std::memcpy(&selector, record, sizeof selector);
    // A refusal answers 0 and leaves the record untouched.
    if (!gOptions || !gOptions->appNameAnswers || selector != 1)
        return 0;
    const std::string& name = gOptions->appName;
    record[68] = uint8_t(name.size());
    std::memcpy(record + 69, name.data(), std::min<size_t>(name.size(), 255));
    return 1;
}

// Clears the table first, so an entry nobody fills is 0. The documents' entries come last and win
// over those set here. gOptions must be set before this runs.
void FillTable(uint32_t* table)
{
    std::memset(table, 0, kTableEntries * 4);
    table[kNewHandle] = Word(reinterpret_cast<const void*>(&HostNewHandle));
    table[kSetHandleSize] = Word(reinterpret_cast<const void*>(&HostSetHandleSize));
    table[kGetHandleSize] = Word(reinterpret_cast<const void*>(&HostGetHandleSize));
    table[kDisposeHandle] = Word(reinterpret_cast<const void*>(&HostDisposeHandle));
    table[kLockHandle] = Word(reinterpret_cast<const void*>(&HostLockHandle));
    table[kUnlockHandle] = Word(reinterpret_cast<const void*>(&HostUnlockHandle));
    table[kMemError] = Word(reinterpret_cast<const void*>(&HostMemError));
    table[kRequestIdle] = Word(reinterpret_cast<const void*>(&HostRequestIdle));
    table[kAppName] = Word(reinterpret_cast<const void*>(&HostAppName));
    FillDocumentEntries(table, *gOptions);
}

}  // namespace

void AddLog(const std::string& line) { gLog.push_back(line); }

// Hands out zeroed memory by moving one offset forward; nothing is given back. Sizes round up to
// 16 (20 becomes 32), which keeps each block 16-byte aligned. A full arena throws bad_alloc.
void* LowAlloc(size_t size)
{
    uint8_t* arena = Arena();
    size = (size + 15) & ~size_t(15);
    if (gArenaUsed + size > kArenaSize)
        throw std::bad_alloc();
    void* block = arena + gArenaUsed;
    gArenaUsed += size;
    std::memset(block, 0, size);
    return block;
}

Handle NewHandleWith(const std::string& bytes)
{
    Handle handle = HostNewHandle(int32_t(bytes.size()));
    std::memcpy(*handle, bytes.data(), bytes.size());
    return handle;
}

// Reads the current pointer and size, so it sees what a callee wrote even after the buffer moved.
std::string HandleBytes(Handle handle)
{
    auto* block = reinterpret_cast<Block*>(handle);
    return block ? std::string(block->data, block->size) : std::string();
}

Host::Host(const std::string& dll, const Options& options) : options_(options)
{
    // Must come before RestoreEntries, which reads the options through this pointer. It takes the
    // member, not the parameter, because the caller's object may go away first.
    gOptions = &options_;
    StartDocuments(options_);
    block_ = static_cast<uint8_t*>(LowAlloc(kBlockSize));
    RestoreEntries();
    // An entry given in the options is called directly, with the running program's module standing
    // for the DLL.
    if (options_.entry) {
        module_ = GetModuleHandleA(nullptr);
        entry_ = options_.entry;
        return;
    }
    HMODULE module = LoadLibraryA(dll.c_str());
    if (!module)
        throw std::runtime_error("cannot load " + dll);
    // Run passes the module in four bytes of the block, so a higher address would be cut.
    if (reinterpret_cast<uintptr_t>(module) > 0xFFFFFFFFu)
        throw std::runtime_error("the plug-in is loaded above 4 GB");
    module_ = module;
    entry_ = reinterpret_cast<void (*)(void*)>(reinterpret_cast<void*>(GetProcAddress(module, "FMExternCallProc")));
    if (!entry_)
        throw std::runtime_error("no FMExternCallProc");
}

Host::~Host()
{
    // Only a module from LoadLibraryA is freed. It goes before the documents stop, so code it runs
    // while unloading still finds them and the options.
    if (module_ && !options_.entry)
        FreeLibrary(static_cast<HMODULE>(module_));
    StopDocuments();
    gOptions = nullptr;
    gLog.clear();
}

// Index must be below kTableEntries; RestoreEntries brings the entry back.
void Host::ClearEntry(size_t index) { reinterpret_cast<uint32_t*>(block_ + kTableOffset)[index] = 0; }

void Host::RestoreEntries() { FillTable(reinterpret_cast<uint32_t*>(block_ + kTableOffset)); }

void Host::FailHandleCalls(int count) { gFailingHandleCalls = count; }

// The kind in byte 9 selects the request: 0 for Init, 1 for Idle, 3 for Call, 4 for Shutdown. The
// version (bytes 0 and 1) and module (bytes 20 to 23) are written again each time, since Init and
// Call clear the module's bytes beforehand.
void Host::Run(uint8_t kind)
{
    block_[9] = kind;
    block_[10] = 0;
    const int16_t version = options_.extnVersion;
    std::memcpy(block_, &version, sizeof version);
    const uint32_t module = Word(module_);
    std::memcpy(block_ + 20, &module, 4);
    entry_(block_);
}

int32_t Host::Init()
{
    // Clears bytes 11 to 31, up to the table, so a plug-in that writes no result answers 0.
    std::memset(block_ + 11, 0, 21);
    Run(0);
    int32_t result;
    std::memcpy(&result, block_ + 24, 4);
    return result;
}

void Host::Idle() { Run(1); }

void Host::Shutdown() { Run(4); }

// Passes the function's index at byte 12, the parameter handle at 16 and the result handle at 24.
// The answer is read from the handle made here, so the plug-in has to fill that one; another
// handle put in its place at byte 24 is not looked at. Both handles stay in the arena after the
// call.
std::string Host::Call(int16_t index, const std::string& parameter)
{
    Handle param = NewHandleWith(parameter);
    Handle result = HostNewHandle(0);
    std::memset(block_ + 11, 0, 21);
    std::memcpy(block_ + 12, &index, sizeof index);
    const uint32_t paramWord = Word(param), resultWord = Word(result);
    std::memcpy(block_ + 16, &paramWord, 4);
    std::memcpy(block_ + 24, &resultWord, 4);
    Run(3);
    return HandleBytes(result);
}

const std::vector<std::string>& Host::Log() const { return gLog; }

void Host::ClearLog() { gLog.clear(); }

void Host::AddToLog(const std::string& line) { gLog.push_back(line); }

}  // namespace winhost
