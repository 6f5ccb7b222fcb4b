// Running a script synchronously through the host's script runner, whose functions are the
// targets of the calls in the host code behind table entry 175, and queuing runs for idle calls.
#include <cstring>
#include <memory>
#include <new>

#include "HostFunctions.h"
#include "WinImps.h"
#include "corvid/HostCallRecord.h"
#include "corvid/Log.h"
#include "fmx/ExecuteScriptTask.h"
#include "fmx/FMX.h"
#include "fmx/Plugin.h"

namespace fmx::win {

namespace {

// Finds the host's unexported runner functions by scanning the x86 code behind table entry 175 for
// relative calls, and keeps their addresses in gRunner after the first search. Perform starts a
// script with them and pumps the host until the script ends, while a chain of stack records lets
// GetScriptParameter find the script and parameter of the innermost run. PerformScript is the way
// in by name: within an idle call it tries to run at once, otherwise or when the host is busy it
// queues a task. Statuses, not exceptions, report failed runs.
constexpr uint8_t kCallOpcode = 0xE8;
constexpr size_t kCallLength = 5;
constexpr size_t kScanLimit = 128;  // the calls lie near the start of the code
// Offsets into the same code where 32-bit addresses of host variables are embedded; PointerAt
// reads them.
constexpr size_t kBusyPointer = 1, kScriptPointer = 71, kDeveloperScriptPointer = 76;

typedef int16_t (*RunProc)(void* database, const uint8_t* key, uint32_t control, int32_t, int32_t, int32_t);
typedef uint8_t (*StillRunningProc)();
typedef void (*PumpProc)(void* database);
typedef void (*IdlePumpProc)(int32_t);

struct RunnerFunctions {
    RunProc run = nullptr;
    StillRunningProc stillRunning = nullptr;
    PumpProc pump = nullptr;
    IdlePumpProc idlePump = nullptr;
    // Set before the search, so a failed search is not repeated or logged again.
    bool searched = false;
};
RunnerFunctions gRunner;

// The code section of the host's executable.
bool InHostCode(const uint8_t* address)
{
    auto* base = reinterpret_cast<const uint8_t*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        if (!(section->Characteristics & IMAGE_SCN_MEM_EXECUTE))
            continue;
        const uint8_t* start = base + section->VirtualAddress;
        // The section's in-memory size bounds the test, since the addresses tested belong to the
        // loaded image.
        if (address >= start && address < start + section->Misc.VirtualSize)
            return true;
    }
    return false;
}

// The target of the next call at or after `at`, within the scan's bound; null when there is none
// or it does not lead into the host's code.
const uint8_t* NextCallTarget(const uint8_t* code, size_t& at)
{
    while (at + kCallLength <= kScanLimit && code[at] != kCallOpcode)
        ++at;
    if (at + kCallLength > kScanLimit)
        return nullptr;
    int32_t displacement;
    std::memcpy(&displacement, code + at + 1, sizeof displacement);
    // The displacement counts from the end of the call: a call at offset 20 with displacement 256
    // leads to code + 20 + 5 + 256 = code + 281. The next scan then resumes at 25.
    const uint8_t* target = code + at + kCallLength + displacement;
    at += kCallLength;
    return InHostCode(target) ? target : nullptr;
}

const uint8_t* RunnerCode() { return static_cast<const uint8_t*>(AccessMgr::GetInstance().GetHostCallback(kRunnerCode)); }

bool FindRunnerFunctions()
{
    // Later calls answer from the stored pointers, which are all set or all null.
    if (gRunner.searched)
        return gRunner.run && gRunner.stillRunning && gRunner.pump && gRunner.idlePump;
    gRunner.searched = true;
    const uint8_t* code = RunnerCode();
    // Past the first call, then the targets of the next four.
    size_t at = 0;
    while (at + kCallLength <= kScanLimit && code[at] != kCallOpcode)
        ++at;
    // If no call was found, at stopped at 124 and is now 129, beyond the limit of 128, so the
    // check in the loop below fails the search.
    at += kCallLength;
    const uint8_t* targets[5] = {};
    for (size_t i = 1; i < 5; ++i) {
        targets[i] = at <= kScanLimit ? NextCallTarget(code, at) : nullptr;
        // One missing target fails the whole search; gRunner is filled only once all four are
        // known, so it never holds a partial set.
        if (!targets[i]) {
            __Corvid__::LogPrintf("The host's script runner was not found");
            return false;
        }
    }
    gRunner.run = reinterpret_cast<RunProc>(targets[1]);
    gRunner.stillRunning = reinterpret_cast<StillRunningProc>(targets[2]);
    gRunner.pump = reinterpret_cast<PumpProc>(targets[3]);
    gRunner.idlePump = reinterpret_cast<IdlePumpProc>(targets[4]);
    return true;
}

const uint8_t* PointerAt(const uint8_t* code, size_t offset)
{
    uint32_t word;
    // Copied bytewise because an operand inside code need not be aligned.
    std::memcpy(&word, code + offset, sizeof word);
    return reinterpret_cast<const uint8_t*>(uintptr_t(word));
}

uint32_t ControlCode(uint8_t control)
{
    switch (control) {
    case 1:
        return 0x08000010;
    case 2:
        return 0x10000010;
    case 3:
        return 0x00000010;
    default:
        return 0;
    }
}

// Lives on the stack of Perform and links to the run it interrupted, so a nested run hides the
// outer one until it ends.
struct RunRecord {
    const DbScript* script;
    const Data* parameter;
    RunRecord* previous;
};
RunRecord* gRuns = nullptr;

// Judged by the innermost host call: an idle call that has led to another recorded call does not
// count.
bool InsideIdleCall()
{
    const __Corvid__::HostCallRecord* record = __Corvid__::HostCallRecord::Innermost();
    return record && record->kind == __Corvid__::HostCallRecord::kHostCall && record->code == kCallIdle;
}

}  // namespace

HostRunner GetHostRunner()
{
    const uint8_t* code = RunnerCode();
    const VersionRecord generation = Plugin::GetHostGeneration();
    // Application type 0 of generation 6 with a host version above 2 uses offset 76; version 2
    // falls back to 71.
    const bool developer6 = Plugin::GetHostAppType() == 0 && generation.major == 6 && Plugin::GetHostVersion() > 2;
    return HostRunner{PointerAt(code, kBusyPointer), PointerAt(code, developer6 ? kDeveloperScriptPointer : kScriptPointer)};
}

const DbScript* RunningScript() { return gRuns ? gRuns->script : nullptr; }
const Data* RunningParameter() { return gRuns ? gRuns->parameter : nullptr; }

// Refuses with kScriptBusy before touching the host's state when a script is already running, then
// runs the script to its end. The runner state and gRuns are put back after success, refusal and
// exception alike.
int WinScriptImp::Perform(const FmScript& script, uint8_t control, const Data* parameter)
{
    if (!FmSession::GetCurrent().IsIdle(false))
        return kScriptBusy;
    if (!FindRunnerFunctions())
        return kScriptHostError;
    const uint8_t saved = HostFn<uint8_t (*)()>(kRunnerState)();
    HostFn<void (*)(uint8_t)>(kSetRunnerState)(1);
    RunRecord record{&script.Value(), parameter, gRuns};
    // Must precede the run, because the script may ask for its parameter while it is still
    // running.
    gRuns = &record;
    int status = kScriptHostError;
    try {
        const HostRunner runner = GetHostRunner();
        const int16_t answer =
            gRunner.run(script.Value().catalog, script.Value().key.Counted(), ControlCode(control), 0, 1, 1);
        if (answer == 0) {
            while (gRunner.stillRunning()) {
                int32_t database = 0;
                // Read anew on each pass, as the host may have moved on to a script of another
                // database.
                std::memcpy(&database, runner.currentScript, sizeof database);
                gRunner.pump(reinterpret_cast<void*>(uintptr_t(uint32_t(database))));
                gRunner.idlePump(0);
            }
        }
        status = answer == 0 ? kScriptOK : kScriptHostError;
    } catch (...) {
        status = kScriptHostError;
    }
    gRuns = record.previous;
    HostFn<void (*)(uint8_t)>(kSetRunnerState)(saved);
    return status;
}

int WinScriptImp::PerformScript(const FmDatabase& db, uint8_t control, const char* name, const Data* parameter,
                                ScriptCallback callback, void* context)
{
    try {
        if (InsideIdleCall()) {
            const int status = PerformScriptNow(db, control, name, parameter, callback, context);
            // Busy is the one status that falls through to the queue; success and other failures
            // are final.
            if (status != kScriptBusy)
                return status;
        }
        auto task = std::make_unique<ExecuteScriptTask>(db, control, name, parameter, callback, context);
        // The task list takes over the task only when it accepts it. On refusal the unique_ptr
        // still owns and deletes it.
        if (!IdleTaskMgr::GetInstance().AddTask(task.get()))
            return kScriptRefused;
        task.release();
        if (Plugin::GetHostExtnVersion() > 15) {
            // The plug-in id's four bytes as they lie in memory.
            static uint32_t id;
            // Kept in a static, so the address given to the host stays valid after this method
            // returns.
            id = Plugin::GetPluginID();
            HostFn<void (*)(const uint32_t*)>(kRequestIdle)(&id);
        }
        return kScriptOK;
    } catch (const std::bad_alloc&) {
        return kScriptRefused;
    } catch (long code) {
        // A long that is thrown carries a status code and is passed on as the result.
        return int(code);
    } catch (...) {
        return kScriptHostError;
    }
}

}  // namespace fmx::win
