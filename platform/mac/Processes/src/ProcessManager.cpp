// The Process Manager calls over the registry.
#include <mac/processes/Registry.h>
#include <mac/testing/Processes.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>

using macproc::ProcessEntry;

namespace {

// The high word stays 0, because PidOf answers 0 for any other value.
ProcessSerialNumber SerialOf(pid_t pid) { return {0, static_cast<UInt32>(pid)}; }

// Copies up to 31 bytes of UTF-8 into a Pascal string without splitting a character.
void CopyName(const std::string& name, StringPtr out)
{
    // A Pascal string of this size holds 31 bytes after its length byte. A cut landing on a UTF-8
    // continuation byte (10xxxxxx) moves back to the start of that character: with 30 ASCII bytes
    // and C3 A9, byte 31 is A9, so the length drops from 31 to 30. A name that fits whole skips
    // the loop.
    size_t length = std::min<size_t>(name.size(), 31);
    while (length > 0 && length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    out[0] = static_cast<unsigned char>(length);
    std::memcpy(out + 1, name.data(), length);
}

// Serial numbers that PidOf turns into 0 end as procNotFound too, since FindProcess refuses a pid
// of 0.
OSErr Lookup(const ProcessSerialNumber* psn, ProcessEntry& entry)
{
    if (!psn)
        return paramErr;
    return macproc::FindProcess(macproc::PidOf(*psn), entry) ? OSErr(noErr) : OSErr(procNotFound);
}

OSErr BundleRef(const ProcessEntry& entry, FSRef& ref)
{
    if (entry.bundlePath.empty())
        return fnfErr;
    Boolean isDirectory = false;
    OSStatus status = FSPathMakeRef(reinterpret_cast<const UInt8*>(entry.bundlePath.c_str()), &ref, &isDirectory);
    return static_cast<OSErr>(status);
}

// Created on first use and returned by reference, so the recording call and the test functions
// below work on the same list.
std::vector<std::string>& FrontRequests()
{
    static std::vector<std::string> requests;
    return requests;
}

} // namespace

OSErr GetCurrentProcess(ProcessSerialNumber* psn)
{
    if (!psn)
        return paramErr;
    *psn = SerialOf(getpid());
    return noErr;
}

OSErr GetNextProcess(ProcessSerialNumber* psn)
{
    if (!psn)
        return paramErr;
    // The list is read afresh on each call and comes sorted by pid. With processes 100 and 250 the
    // walk gives 100, then 250, then procNotFound with the serial number back at {0, kNoProcess},
    // from where a further call starts again.
    auto processes = macproc::ListProcesses();
    auto next = processes.begin();
    if (psn->highLongOfPSN != 0 || psn->lowLongOfPSN != kNoProcess) {
        pid_t pid = macproc::PidOf(*psn);
        next = std::find_if(processes.begin(), processes.end(), [&](const ProcessEntry& e) { return e.pid == pid; });
        if (next != processes.end())
            ++next;
    }
    if (next == processes.end()) {
        *psn = {0, kNoProcess};
        return procNotFound;
    }
    *psn = SerialOf(next->pid);
    return noErr;
}

OSErr GetProcessInformation(const ProcessSerialNumber* psn, ProcessInfoRec* info)
{
    if (!info || info->processInfoLength == 0)
        return paramErr;
    ProcessEntry entry;
    // Nothing in info is written before the process is found.
    if (OSErr err = Lookup(psn, entry))
        return err;
    info->processNumber = SerialOf(entry.pid);
    info->processType = entry.type;
    info->processSignature = entry.creator;
    info->processMode = 0;
    info->processLocation = nullptr;
    info->processSize = 0;
    info->processFreeMem = 0;
    info->processLauncher = {0, kNoProcess};
    info->processLaunchDate = 0;
    info->processActiveTime = 0;
    if (info->processName)
        CopyName(entry.name, info->processName);
    // This comes last because it can fail: without a bundle the caller gets fnfErr, but the fields
    // above are already filled.
    if (info->processAppSpec) {
        FSRef ref;
        if (OSErr err = BundleRef(entry, ref))
            return err;
        return FSGetCatalogInfo(&ref, 0, nullptr, nullptr, info->processAppSpec, nullptr);
    }
    return noErr;
}

OSErr SameProcess(const ProcessSerialNumber* psn1, const ProcessSerialNumber* psn2, Boolean* result)
{
    if (!psn1 || !psn2 || !result)
        return paramErr;
    // The serial numbers are only translated, not looked up in the registry, so {0,
    // kCurrentProcess} equals {0, getpid()}, and two equal pids match whether or not such a
    // process is registered.
    pid_t a = macproc::PidOf(*psn1), b = macproc::PidOf(*psn2);
    if (a == 0 || b == 0)
        return paramErr;
    *result = a == b;
    return noErr;
}

OSStatus GetProcessPID(const ProcessSerialNumber* psn, pid_t* pid)
{
    if (!pid)
        return paramErr;
    ProcessEntry entry;
    if (OSErr err = Lookup(psn, entry))
        return err;
    *pid = entry.pid;
    return noErr;
}

OSStatus GetProcessForPID(pid_t pid, ProcessSerialNumber* psn)
{
    if (!psn)
        return paramErr;
    ProcessEntry entry;
    // A running process that has no registry entry is not found either, unless it is the calling
    // one.
    if (!macproc::FindProcess(pid, entry))
        return procNotFound;
    *psn = SerialOf(entry.pid);
    return noErr;
}

OSStatus CopyProcessName(const ProcessSerialNumber* psn, CFStringRef* name)
{
    if (!name)
        return paramErr;
    ProcessEntry entry;
    if (OSErr err = Lookup(psn, entry))
        return err;
    *name = CFStringCreateWithCString(nullptr, entry.name.c_str(), kCFStringEncodingUTF8);
    return *name ? OSStatus(noErr) : OSStatus(paramErr);
}

OSStatus GetProcessBundleLocation(const ProcessSerialNumber* psn, FSRef* location)
{
    if (!location)
        return paramErr;
    ProcessEntry entry;
    if (OSErr err = Lookup(psn, entry))
        return err;
    return BundleRef(entry, *location);
}

OSStatus SetFrontProcessWithOptions(const ProcessSerialNumber* inProcess, OptionBits inOptions)
{
    if (!inProcess)
        return paramErr;
    // The low word is recorded as passed, so kCurrentProcess appears as 2 and not as our pid. The
    // process need not exist.
    FrontRequests().push_back("SetFrontProcessWithOptions(" + std::to_string(inProcess->lowLongOfPSN) + "," +
                              std::to_string(inOptions) + ")");
    return noErr;
}

namespace mac::testing {

// The caller gets a copy, which a later request or reset does not change.
std::vector<std::string> FrontProcessRequests() { return FrontRequests(); }
void ResetFrontProcessRequests() { FrontRequests().clear(); }

} // namespace mac::testing
