#include "pp/LFile.h"

#include <kstd/links.h>
#include <kstd/temporaries.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// How long a save waits for another save of the same file to finish its in-place write.
const int kLockWaitSeconds = 10;

class FileErrors : public std::error_category {
public:
    const char* name() const noexcept override { return "file"; }
    std::string message(int code) const override
    {
        switch (LFileError(code)) {
        case LFileError::kNotARegularFile: return "It is not a regular file (a device, a pipe or a socket).";
        case LFileError::kTooLarge: return "It is larger than any menu document (16 MB).";
        case LFileError::kReplaced: return "Another file took its name during the save; nothing was written to it.";
        case LFileError::kBusy:
            return "Another save of it was still running after " + std::to_string(kLockWaitSeconds) +
                   " seconds; nothing was written to it.";
        }
        return "Unknown file error.";
    }
};

std::error_code LastError()
{
    return std::error_code(errno, std::generic_category());
}

// Closes the descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : mFd(fd) {}
    ~Descriptor()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return mFd; }
    // Closes now; the error of the close, if any.
    std::error_code Close()
    {
        const int fd = mFd;
        mFd = -1;
        return fd >= 0 && ::close(fd) != 0 ? LastError() : std::error_code();
    }

private:
    int mFd;
};

// Writes every byte from the offset on, retrying after interruptions and short writes.
bool WriteFully(int fd, const char* data, size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, size, offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= size_t(written);
        offset += written;
    }
    return true;
}

std::error_code NotARegularFile(const struct stat& info)
{
    if (S_ISDIR(info.st_mode))
        return std::error_code(EISDIR, std::generic_category());
    if (!S_ISREG(info.st_mode))
        return LFileError::kNotARegularFile;
    return {};
}

// The file a path names once its symbolic links are followed; the path itself when it names no
// link (or nothing yet).
std::error_code FollowLinks(const fs::path& path, fs::path* target)
{
    std::string followed;
    if (!kstd::follow_links(path.string(), followed))
        return LastError();
    *target = followed;
    return {};
}

fs::path FolderOf(const fs::path& file)
{
    return file.has_parent_path() ? file.parent_path() : ".";
}

// The longest name the folder's file system holds; 255 bytes where it does not say.
size_t LongestName(const fs::path& folder)
{
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? size_t(longest) : 255;
}

// At most `room` bytes of the name, cut where a UTF-8 character starts, so that the names made from
// it show whole characters.
std::string CutTo(const std::string& name, size_t room)
{
    if (name.size() <= room)
        return name;
    size_t end = room;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

// The room a name made from the file's name has for it: what the folder holds less the marks
// added to it, none when they take it all.
size_t RoomBeside(const fs::path& file, size_t marks)
{
    const size_t longest = LongestName(FolderOf(file));
    return longest > marks ? longest - marks : 0;
}

const size_t kUniqueLength = 6;  // mkstemp's XXXXXX

// Whether `candidate` is `prefix`, six letters or digits, then `suffix`.
bool IsNamedWithUniquePart(const std::string& candidate, const std::string& prefix, const std::string& suffix)
{
    if (candidate.size() != prefix.size() + kUniqueLength + suffix.size() ||
        candidate.compare(0, prefix.size(), prefix) != 0 ||
        candidate.compare(prefix.size() + kUniqueLength, suffix.size(), suffix) != 0)
        return false;
    return std::all_of(candidate.begin() + long(prefix.size()), candidate.begin() + long(prefix.size() + kUniqueLength),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The names of this file's temporaries: "." + name + ".saving-" + six letters or digits, the name
// cut where the whole would be longer than the folder holds (a file whose name shares that cut
// start shares its temporaries' names; they are a save's all the same). Not the ".<name>.XXXXXX" of
// other programs' temporaries, which take no lock and are not ours to remove.
const char kTemporaryInfix[] = ".saving-";

std::string TemporaryPrefix(const fs::path& file)
{
    const size_t marks = 1 + (sizeof kTemporaryInfix - 1) + kUniqueLength;
    return "." + CutTo(file.filename().string(), RoomBeside(file, marks)) + kTemporaryInfix;
}

// The names of the whole copies kept while a hard-linked file is written in place: visible, and
// with the file's extension, so that the user finds and opens them; the stem is cut where the
// whole would be longer than the folder holds (a file whose name shares that cut start and the
// extension shares the copies' names), and an extension too long to keep is cut with it.
const char kCopyOpening[] = " (unfinished save ";
const char kCopyClosing[] = ")";

struct CopyName {
    std::string prefix, suffix;  // around the unique part
};

CopyName CopyNameOf(const fs::path& file)
{
    const size_t room = RoomBeside(file, (sizeof kCopyOpening - 1) + kUniqueLength + (sizeof kCopyClosing - 1));
    std::string stem = file.stem().string(), extension = file.extension().string();
    if (extension.size() > room) {
        stem = file.filename().string();
        extension.clear();
    }
    return {CutTo(stem, room - extension.size()) + kCopyOpening, kCopyClosing + extension};
}

// Temporaries of ours that no writer holds were left by killed saves.
void RemoveStaleTemporaries(const fs::path& target)
{
    const std::string prefix = TemporaryPrefix(target);
    kstd::remove_unheld_temporaries(FolderOf(target).string(), [&](const std::string& entry) {
        return IsNamedWithUniquePart(entry, prefix, "");
    });
}

// A temporary file beside the target, locked for as long as the descriptor stays open.
std::error_code MakeTemporary(const fs::path& target, std::string* name, int* fd)
{
    std::string pattern = (FolderOf(target) / (TemporaryPrefix(target) + "XXXXXX")).string();
    const int made = kstd::make_held_temporary(pattern);
    if (made < 0)
        return LastError();
    *name = pattern;
    *fd = made;
    return {};
}

std::error_code SyncFolder(const fs::path& folder)
{
    return kstd::sync_folder(folder.string()) ? std::error_code() : LastError();
}

// Whether an open of what was a regular file failed because something else took its name: a
// pipe without a reader, a link, a folder.
bool IsReplacedError(int error)
{
    return error == ENXIO || error == ELOOP || error == EISDIR;
}

// Holds the file's exclusive lock, so that the writes, truncates and syncs of two saves in place
// never interleave. Where the file system has no locks the write goes on without one.
std::error_code LockForWriting(int fd)
{
    switch (kstd::lock_exclusive_within(fd, kLockWaitSeconds * 1000)) {
    case kstd::lock_state::held:
    case kstd::lock_state::no_locks: return {};
    case kstd::lock_state::busy: return LFileError::kBusy;
    case kstd::lock_state::failed: break;
    }
    return LastError();
}

// Writes the text over the file's own bytes, so that its other hard links see it too. The file is
// opened without waiting (a pipe put in its place would block the open for ever) and written only
// when it is still the file that was checked, under its lock until its new content is on disk.
// Room is taken first, so that a full disk refuses before the file is touched; `touched` tells
// whether a failure came after the first byte was written.
std::error_code WriteInPlace(const fs::path& target, const struct stat& expected, const std::string& text,
                             bool* touched)
{
    *touched = false;
    Descriptor fd(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0)
        return IsReplacedError(errno) ? LFileError::kReplaced : LastError();
    if (const std::error_code error = LockForWriting(fd.Get()))
        return error;
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0)
        return LastError();
    if (info.st_dev != expected.st_dev || info.st_ino != expected.st_ino)
        return LFileError::kReplaced;
    if (off_t(text.size()) > info.st_size && ::fallocate(fd.Get(), FALLOC_FL_KEEP_SIZE, 0, off_t(text.size())) != 0 &&
        errno != EOPNOTSUPP)
        return LastError();
    *touched = true;
    if (!WriteFully(fd.Get(), text.data(), text.size(), 0) || ::ftruncate(fd.Get(), off_t(text.size())) != 0 ||
        ::fsync(fd.Get()) != 0)
        return LastError();
    return fd.Close();
}

// Writes a hard-linked file in place from its synced temporary. Until the file holds the new
// content on disk, the temporary stays as a whole copy under a name of its own that no clean-up
// takes: a save killed half way leaves it for the next open to report, and a save failed half way
// names it in `unfinished`. A failure before the file was touched leaves no copy.
std::error_code WriteHardLinked(const fs::path& target, const struct stat& old, const std::string& temporary,
                                const std::string& text, fs::path* unfinished)
{
    const fs::path folder = FolderOf(target);
    const std::string unique = temporary.substr(temporary.size() - kUniqueLength);
    const CopyName name = CopyNameOf(target);
    const fs::path copy = folder / (name.prefix + unique + name.suffix);
    if (::link(temporary.c_str(), copy.c_str()) != 0) {
        const std::error_code error = LastError();
        ::unlink(temporary.c_str());
        return error;
    }
    ::unlink(temporary.c_str());
    bool touched = false;
    std::error_code error = SyncFolder(folder);
    if (!error)
        error = WriteInPlace(target, old, text, &touched);
    if (!error || !touched)
        ::unlink(copy.c_str());
    else if (unfinished != nullptr)
        *unfinished = copy;
    return error;
}

}  // namespace

const std::error_category& LFileCategory()
{
    static const FileErrors category;
    return category;
}

std::error_code make_error_code(LFileError error)
{
    return std::error_code(int(error), LFileCategory());
}

std::error_code LFile::ReadAll(std::string* text) const
{
    // Without blocking: a pipe nobody writes to opens at once, and is then refused.
    Descriptor fd(::open(mPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0)
        return LastError();
    if (const std::error_code error = NotARegularFile(info))
        return error;
    if (size_t(info.st_size) > kMaxReadSize)
        return LFileError::kTooLarge;
    std::string content;
    content.reserve(size_t(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return LastError();
        if (got == 0)
            break;
        content.append(buffer, size_t(got));
        if (content.size() > kMaxReadSize)
            return LFileError::kTooLarge;  // it grew while we read
    }
    *text = std::move(content);
    return {};
}

std::error_code LFile::WriteAll(const std::string& text, fs::path* unfinished) const
{
    if (unfinished != nullptr)
        unfinished->clear();
    fs::path target;
    if (const std::error_code error = FollowLinks(mPath, &target))
        return error;
    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        return LastError();
    if (exists) {
        if (const std::error_code error = NotARegularFile(old))
            return error;
    }
    RemoveStaleTemporaries(target);

    std::string temporary;
    int made = -1;
    if (const std::error_code error = MakeTemporary(target, &temporary, &made))
        return error;
    Descriptor fd(made);  // its lock tells other saves that the temporary is in use
    const mode_t mode = exists ? (old.st_mode & 07777) : kstd::new_file_mode();
    if (!WriteFully(fd.Get(), text.data(), text.size(), 0) || ::fchmod(fd.Get(), mode) != 0 || ::fsync(fd.Get()) != 0) {
        const std::error_code error = LastError();
        ::unlink(temporary.c_str());
        return error;
    }
    if (exists && old.st_nlink > 1)
        return WriteHardLinked(target, old, temporary, text, unfinished);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const std::error_code error = LastError();
        ::unlink(temporary.c_str());
        return error;
    }
    return SyncFolder(FolderOf(target));
}

std::vector<fs::path> LFile::CopiesOfUnfinishedSaves() const
{
    fs::path target;
    if (FollowLinks(mPath, &target))
        target = mPath;
    const CopyName name = CopyNameOf(target);
    std::vector<fs::path> copies;
    std::error_code error;
    for (fs::directory_iterator entry(FolderOf(target), error), end; !error && entry != end; entry.increment(error))
        if (IsNamedWithUniquePart(entry->path().filename().string(), name.prefix, name.suffix))
            copies.push_back(entry->path());
    std::sort(copies.begin(), copies.end());
    return copies;
}
