// The few whole-file operations a safe save needs, on names from GetNativeFileName. The bodies
// are per system (posix/, win/).
#pragma once

#include <cstdio>
#include <string>

namespace __Corvid__ {

enum class NativeReadResult { kRead, kMissing, kNotAFile, kFailed };

// Reads the whole file in one go. A folder or other non-file is kNotAFile, nothing read.
NativeReadResult ReadNativeFile(const std::string& name, std::string& bytes);
// Writes all bytes, flushes them and asks the system to put them on disk; closes the file.
bool WriteAndClose(FILE* file, const std::string& bytes);
// Creates and opens for writing a new file with a unique name in the folder of `beside`, named
// after it: it must not exist before and is never reached through a link. The open file is held
// (locked or kept from deletion) until it is closed, which tells RemoveStaleTemporaries that its
// writer lives. It takes the permissions of `beside`, or those the user's file creation mask gives
// a new file when there is none. Null when no such file can be made.
FILE* CreateUniqueTemporary(const std::string& beside, std::string& temporaryName);
// The file a name finally stands for when it is a symbolic link (or a chain of them), so that a
// save replaces the target and keeps the link; the name itself otherwise.
std::string ResolveLinks(const std::string& name);
// Replaces (or creates) to by from in one step, and makes the new name last through a power loss.
bool ReplaceNativeFile(const std::string& from, const std::string& to);
bool NativeFileExists(const std::string& name);
// Exists and is a plain file (not a folder or device).
bool IsPlainNativeFile(const std::string& name);
void RemoveNativeFile(const std::string& name);
// The system's text for the error of the last of the calls above that failed.
std::string LastNativeError();

// How long a lock waits for another holder before it gives up.
constexpr int kNativeLockWaitMilliseconds = 10000;

// What became of a NativeFileLock.
enum class NativeLockState {
    kHeld,     // held until the object goes
    kNoLocks,  // the file system has no locks: nothing is held, a writer goes on without
    kBusy,     // another holder kept it for the whole wait
    kFailed    // the lock file could not be opened or locked; Failure() says why
};

// An exclusive advisory lock on the file beside name (name + ".lock", made when missing and never
// removed, so that every process locks the same file), held while the object lives. Waits at most
// waitMilliseconds for another holder. A lock file deleted or replaced meanwhile is no lock: the
// one then under that name is locked instead.
class NativeFileLock {
public:
    NativeFileLock(const std::string& name, int waitMilliseconds);
    ~NativeFileLock();
    NativeFileLock(const NativeFileLock&) = delete;
    NativeFileLock& operator=(const NativeFileLock&) = delete;
    NativeLockState State() const { return fState; }
    // Why the lock failed (kFailed): the system's text for its error.
    const std::string& Failure() const { return fFailure; }
    // Whether a held lock still keeps others out: false once its lock file was deleted or
    // replaced, since another process may then hold the one under the name. True when nothing
    // is held (kNoLocks).
    bool StillHeld() const;

private:
    void* fHandle = nullptr;
    int fDescriptor = -1;
    std::string fLockName;
    NativeLockState fState = NativeLockState::kFailed;
    std::string fFailure;
};

// Removes the temporaries CreateUniqueTemporary made for `beside` that their writers left behind
// (killed during a save): only the user's own, and none that a live writer still holds open.
// Call it holding that file's NativeFileLock.
void RemoveStaleTemporaries(const std::string& beside);

} // namespace __Corvid__
