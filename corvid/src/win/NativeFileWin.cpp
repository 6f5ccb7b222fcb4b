/*
 * Reads files whole and supplies the steps for replacing one without exposing a half-written
 * state. A temporary is created beside the target, filled and flushed to disk, then moved over the
 * target, while a lock on a separate ".lock" file can keep cooperating processes apart.
 * Temporaries left behind are found again by the infix in their names. LastNativeError describes
 * the thread's last Windows error, so it has to be called before another call replaces that error.
 */
#include "NativeFile.h"
#include "WinFileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace __Corvid__ {

namespace {

// CreateUniqueTemporary and RemoveStaleTemporaries both build on this text, so that the search
// finds the names that were made.
const char kTemporaryInfix[] = ".tmp-";

} // namespace

NativeReadResult ReadNativeFile(const std::string& name, std::string& bytes)
{
    DWORD attributes = GetFileAttributesA(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return NativeReadResult::kMissing;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return NativeReadResult::kNotAFile;
    FILE* file = std::fopen(name.c_str(), "rb");
    if (!file)
        return NativeReadResult::kFailed;
    // The earlier returns leave the caller's bytes as they were; a read that fails later leaves
    // the part read so far.
    bytes.clear();
    char chunk[64 * 1024];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, got);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? NativeReadResult::kFailed : NativeReadResult::kRead;
}

bool WriteAndClose(FILE* file, const std::string& bytes)
{
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Each call stands left of && so that it runs even after a failed step; the stream is
    // therefore closed whatever the result. The order matters too: fflush hands the buffered bytes
    // to the system before _commit sends them to the disk.
    ok = std::fflush(file) == 0 && ok;
    ok = _commit(_fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

FILE* CreateUniqueTemporary(const std::string& beside, std::string& temporaryName)
{
    static unsigned counter;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For "prefs" in process 1234 the name looks like "prefs.tmp-1234-567". The process ID
        // keeps running processes apart, and the counter varies the last number between attempts.
        std::string name = beside + kTemporaryInfix + std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(++counter ^ GetTickCount());
        // _O_EXCL refuses every existing name, a reparse point included.
        int fd = _open(name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd < 0) {
            // A taken name is worth another attempt; other errors, such as a missing folder, would
            // come back each time.
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        FILE* file = _fdopen(fd, "wb");
        if (!file) {
            // A failed _fdopen leaves the descriptor with us. It is closed first because Windows
            // refuses to delete the file while it is open this way.
            _close(fd);
            std::remove(name.c_str());
            return nullptr;
        }
        temporaryName = name;
        return file;
    }
    return nullptr;
}

std::string ResolveLinks(const std::string& name)
{
    return name;
}

bool ReplaceNativeFile(const std::string& from, const std::string& to)
{
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails, so the source belongs in the
    // target's folder. Write-through makes the call wait until the move has reached the disk.
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool NativeFileExists(const std::string& name)
{
    return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsPlainNativeFile(const std::string& name)
{
    DWORD attributes = GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void RemoveNativeFile(const std::string& name)
{
    std::remove(name.c_str());
}

std::string LastNativeError()
{
    const DWORD error = GetLastError();
    char text[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                  sizeof text, nullptr);
    // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes "Access
    // is denied". With no message at all, error 5 reads "error 5".
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == '.'))
        --length;
    return length ? std::string(text, length) : "error " + std::to_string(error);
}

NativeFileLock::NativeFileLock(const std::string& name, int waitMilliseconds)
{
    // Shared without deletion: the lock file cannot be deleted or replaced while it is open.
    HANDLE file = CreateFileA((name + ".lock").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        fFailure = LastNativeError();
        return;
    }
    // Stored before the lock is tried, so that the destructor closes the file whichever way the
    // wait ends.
    fHandle = file;
    switch (LockByteWithin(file, OVERLAPPED{}, waitMilliseconds)) {
    case ERROR_SUCCESS:
        fState = NativeLockState::kHeld;
        return;
    case ERROR_LOCK_VIOLATION:
        fState = NativeLockState::kBusy;
        return;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
        fState = NativeLockState::kNoLocks;  // a network drive without locks
        return;
    default:
        // LockByteWithin makes no further call after the failing one, so the last error is still
        // the lock's.
        fFailure = LastNativeError();
        return;
    }
}

// The lock file is opened without sharing deletion: it cannot be deleted or replaced while held.
bool NativeFileLock::StillHeld() const { return true; }

NativeFileLock::~NativeFileLock()
{
    if (!fHandle)
        return;
    if (fState == NativeLockState::kHeld) {
        // Offset 0 and length 1 repeat the range locked in the constructor; an unlock has to name
        // exactly the locked range.
        OVERLAPPED at = {};
        UnlockFileEx(fHandle, 0, 1, 0, &at);
    }
    CloseHandle(fHandle);
}

void RemoveStaleTemporaries(const std::string& beside)
{
    const size_t slash = beside.find_last_of("/\\");
    // The search returns bare file names, so the folder is put back in front: "C:\a\prefs" gives
    // "C:\a\".
    const std::string folder = slash == std::string::npos ? std::string() : beside.substr(0, slash + 1);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((beside + kTemporaryInfix + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // A live writer keeps its temporary open without sharing deletion, so it cannot be deleted.
        if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            DeleteFileA((folder + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

} // namespace __Corvid__
