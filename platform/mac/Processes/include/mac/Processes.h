// Process Manager: the current process and the processes of this user that take Apple events,
// read from the per-user registry folder where each of them listens.
#pragma once

#include <mac/CoreFoundation.h>
#include <mac/Files.h>
#include <mac/MacTypes.h>

#include <sys/types.h>

// Here the low word is the process id; {0, kCurrentProcess} names the calling process.
struct ProcessSerialNumber {
    UInt32 highLongOfPSN;
    UInt32 lowLongOfPSN;
};
typedef ProcessSerialNumber* ProcessSerialNumberPtr;

enum : OSErr {
    procNotFound = -600,
};

enum : UInt32 {
    kNoProcess = 0,
    kSystemProcess = 1,
    kCurrentProcess = 2,
};

// processInfoLength must be set by the caller; processName (a Str31, when not null) and
// processAppSpec (when not null) are filled.
struct ProcessInfoRec {
    UInt32 processInfoLength;
    StringPtr processName;
    ProcessSerialNumber processNumber;
    UInt32 processType;
    OSType processSignature;
    UInt32 processMode;
    Ptr processLocation;
    UInt32 processSize;
    UInt32 processFreeMem;
    ProcessSerialNumber processLauncher;
    UInt32 processLaunchDate;
    UInt32 processActiveTime;
    FSSpecPtr processAppSpec;
};
typedef ProcessInfoRec* ProcessInfoRecPtr;

OSErr GetCurrentProcess(ProcessSerialNumber* psn);
// From {0, kNoProcess}: the first process; then each next one in process id order; procNotFound
// (and {0, kNoProcess}) after the last.
OSErr GetNextProcess(ProcessSerialNumber* psn);
OSErr GetProcessInformation(const ProcessSerialNumber* psn, ProcessInfoRec* info);
OSErr SameProcess(const ProcessSerialNumber* psn1, const ProcessSerialNumber* psn2, Boolean* result);
OSStatus GetProcessPID(const ProcessSerialNumber* psn, pid_t* pid);
OSStatus GetProcessForPID(pid_t pid, ProcessSerialNumber* psn);
// The caller releases the name.
OSStatus CopyProcessName(const ProcessSerialNumber* psn, CFStringRef* name);
// The application bundle of the process, in the File Manager's sandbox.
OSStatus GetProcessBundleLocation(const ProcessSerialNumber* psn, FSRef* location);

// Brings a process to the front; here the request is only recorded. C linkage: callers find it
// by name at run time.
extern "C" OSStatus SetFrontProcessWithOptions(const ProcessSerialNumber* inProcess, OptionBits inOptions);
