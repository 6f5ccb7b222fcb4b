// Reading and writing the data and resource forks of files.
#include "Attributes.h"
#include "Sandbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string_view>

using namespace macfiles;

namespace {

constexpr std::u16string_view kResourceForkName = u"RESOURCE_FORK";

// State of one open fork. The device and inode are those of the file itself, even when fd is open
// on its resource fork, and mark is the current position used by the relative modes.
struct OpenFork {
    int fd;
    bool writable;
    SInt64 mark;
    dev_t device;
    ino_t inode;
};

// The one table of open forks, shared by every call below. An entry lives from FSOpenFork to
// FSCloseFork.
std::map<FSIORefNum, OpenFork>& Forks() {
    static std::map<FSIORefNum, OpenFork> forks;
    return forks;
}

// Writes no terminator, so readers must go by length, which counts UTF-16 units. The name must fit
// the fixed array of HFSUniStr255.
void FillName(std::u16string_view name, HFSUniStr255* out) {
    out->length = UInt16(name.size());
    std::memcpy(out->unicode, name.data(), name.size() * sizeof(UniChar));
}

// Looks for a writer only; forks open for reading don't count.
bool OpenForWriting(dev_t device, ino_t inode) {
    for (const auto& [number, fork] : Forks())
        if (fork.writable && fork.device == device && fork.inode == inode) return true;
    return false;
}

// Position a positioning mode and offset name in a fork; -1 when it lies before the start.
SInt64 Position(const OpenFork& fork, UInt16 mode, SInt64 offset) {
    // Only the low two bits of mode choose the base, so higher bits are ignored. In a 100-byte
    // fork with the mark at 10, fsFromLEOF with -20 gives 80, an offset of -4 from the mark gives
    // 6, and -11 from the mark gives -1. A position past the end is accepted.
    struct stat st;
    fstat(fork.fd, &st);
    switch (mode & 3) {
    case fsAtMark: return fork.mark;
    case fsFromStart: return offset < 0 ? -1 : offset;
    case fsFromLEOF: return st.st_size + offset < 0 ? -1 : st.st_size + offset;
    default: return fork.mark + offset < 0 ? -1 : fork.mark + offset;
    }
}

}  // namespace

extern "C" {

OSErr FSGetDataForkName(HFSUniStr255* dataForkName) {
    if (!dataForkName) return paramErr;
    // The data fork's name is the empty string, which FSOpenFork recognises by its zero length.
    FillName(u"", dataForkName);
    return noErr;
}

OSErr FSGetResourceForkName(HFSUniStr255* resourceForkName) {
    if (!resourceForkName) return paramErr;
    FillName(kResourceForkName, resourceForkName);
    return noErr;
}

// Checks the reference, fork name, lock and existing writers before opening anything, so those
// failures leave no descriptor or table entry behind.
OSErr FSOpenFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName, SInt8 permissions,
                 FSIORefNum* forkRefNum) {
    if (OSErr injected = TakeInjectedError("FSOpenFork")) return injected;
    // A null name is allowed when its length is zero, and then means the data fork.
    if (!forkRefNum || (!forkName && forkNameLength)) return paramErr;
    Sandbox& sandbox = Sandbox::Current();
    auto host = sandbox.Resolve(ref);
    if (!host) return errFSBadFSRef;
    struct stat st;
    if (stat(host->c_str(), &st) != 0) return ErrorFromErrno(errno);
    if (S_ISDIR(st.st_mode)) return notAFileErr;
    std::u16string_view name(reinterpret_cast<const char16_t*>(forkName), forkNameLength);
    if (!name.empty() && name != kResourceForkName) return paramErr;
    bool locked = IsLocked(*host);
    // fsCurPerm asks for whatever is possible: writing on an unlocked file, reading on a locked
    // one. An explicit request to write to a locked file fails instead.
    bool writable = permissions == fsWrPerm || permissions == fsRdWrPerm || (permissions == fsCurPerm && !locked);
    if (writable && locked) return permErr;
    fs::path file = name.empty() ? *host : sandbox.ResourceForkPath(*host);
    // A file may have one writer at a time. The test must come before the new entry is added, or
    // the fork would find itself.
    if (writable && OpenForWriting(st.st_dev, st.st_ino)) return opWrErr;
    // A resource fork lives in a separate file that may not exist yet, so its folder is made here
    // and O_CREAT below makes it empty, even for reading. A data fork is never created. A failure
    // to make the folder shows up in open.
    if (!name.empty()) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
    }
    int flags = (writable ? O_RDWR : O_RDONLY) | (name.empty() ? 0 : O_CREAT);
    int fd = open(file.c_str(), flags, 0644);
    if (fd < 0) return ErrorFromErrno(errno);
    static FSIORefNum next = 1;
    *forkRefNum = next++;
    Forks()[*forkRefNum] = OpenFork{fd, writable, 0, st.st_dev, st.st_ino};
    return noErr;
}

OSErr FSReadFork(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset, ByteCount requestCount,
                 void* buffer, ByteCount* actualCount) {
    // Cleared before any check, so every error return before the transfer reports zero bytes.
    if (actualCount) *actualCount = 0;
    if (OSErr injected = TakeInjectedError("FSReadFork")) return injected;
    auto found = Forks().find(forkRefNum);
    if (found == Forks().end()) return rfNumErr;
    if (!buffer && requestCount) return paramErr;
    SInt64 position = Position(found->second, positionMode, positionOffset);
    if (position < 0) return posErr;
    // pread takes the position as an argument and leaves the descriptor's own offset alone, so
    // mark is the only position to keep up to date.
    ssize_t got = pread(found->second.fd, buffer, requestCount, position);
    if (got < 0) return ErrorFromErrno(errno);
    found->second.mark = position + got;
    if (actualCount) *actualCount = ByteCount(got);
    // A short read is eofErr, yet its bytes are delivered and the mark has moved. Asking for 100
    // bytes at the start of a 60-byte fork returns eofErr with a count of 60 and the mark at 60.
    return ByteCount(got) < requestCount ? OSErr(eofErr) : OSErr(noErr);
}

OSErr FSWriteFork(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset, ByteCount requestCount,
                  const void* buffer, ByteCount* actualCount) {
    if (actualCount) *actualCount = 0;
    if (OSErr injected = TakeInjectedError("FSWriteFork")) return injected;
    auto found = Forks().find(forkRefNum);
    if (found == Forks().end()) return rfNumErr;
    if (!found->second.writable) return wrPermErr;
    if (!buffer && requestCount) return paramErr;
    SInt64 position = Position(found->second, positionMode, positionOffset);
    if (position < 0) return posErr;
    // Writing past the end lengthens the fork, and the gap reads as zeros.
    ssize_t wrote = pwrite(found->second.fd, buffer, requestCount, position);
    if (wrote < 0) return ErrorFromErrno(errno);
    found->second.mark = position + wrote;
    if (actualCount) *actualCount = ByteCount(wrote);
    return noErr;
}

// Asks the open descriptor for the size, so earlier writes are counted; the mark doesn't move.
OSErr FSGetForkSize(FSIORefNum forkRefNum, SInt64* forkSize) {
    auto found = Forks().find(forkRefNum);
    if (found == Forks().end()) return rfNumErr;
    if (!forkSize) return paramErr;
    struct stat st;
    if (fstat(found->second.fd, &st) != 0) return ErrorFromErrno(errno);
    *forkSize = st.st_size;
    return noErr;
}

OSErr FSSetForkSize(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset) {
    if (OSErr injected = TakeInjectedError("FSSetForkSize")) return injected;
    auto found = Forks().find(forkRefNum);
    if (found == Forks().end()) return rfNumErr;
    if (!found->second.writable) return wrPermErr;
    // The new size is given like a position: fsFromStart with 0 empties the fork, and fsFromLEOF
    // with 10 lengthens it by ten bytes.
    SInt64 size = Position(found->second, positionMode, positionOffset);
    if (size < 0) return posErr;
    if (ftruncate(found->second.fd, size) != 0) return ErrorFromErrno(errno);
    // Shortening pulls the mark back to the new end; lengthening leaves it where it was.
    if (found->second.mark > size) found->second.mark = size;
    return noErr;
}

OSErr FSCloseFork(FSIORefNum forkRefNum) {
    auto found = Forks().find(forkRefNum);
    if (found == Forks().end()) return rfNumErr;
    close(found->second.fd);
    // Dropping the entry also gives up the file's writer claim, so it can be opened for writing
    // again.
    Forks().erase(found);
    return noErr;
}

}  // extern "C"
