// The plug-in's path value: a scheme kind, a folder text and a file-name text, as the host names
// files in its path lists ("filemac:/Disk/Folder/File.txt"). Operations answer false (or 0) on
// invalid input and leave the path as it was.
#pragma once

#include "fmx/Allocator.h"

#include <kstd/basic_buffer.h>
#include <kstd/mbyte_string.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct FSRef;

namespace fmx {

typedef kstd::mbyte_string<char, kstd::unichar_traits<char, false>, Allocator<char>> PathString;

class FilePath {
public:
    enum Kind : int32_t {
        kNone = -1,
        kFile = 0,     // "file": relative
        kFileMac = 1,  // "filemac": /volume/components/
        kFileWin = 2,  // "filewin": /C:/components/ or //host/components/
        kFmNet = 3,    // "fmnet": /address/ and a database name
        kFmName = 4,   // "fmname": a database name alone
    };

    FilePath() : fKind(kNone) {}

    Kind GetKind() const { return fKind; }
    const PathString& Folder() const { return fFolder; }
    const PathString& Name() const { return fName; }

    // Parses the text form; length 0 reads up to the NUL.
    bool AssignURL(const char* text, size_t length = 0);
    // A path of this system: a "filemac" path from a POSIX path on the Mac, a "filewin" path from
    // a drive or UNC path on Windows.
    bool AssignSystemPath(const char* systemPath, size_t length = 0);
    // The POSIX path of ref, with name appended when given.
    bool AssignFSRef(const FSRef& ref, const char* name = nullptr, size_t nameLength = 0);

    // Kinds 0 to 2 only; the name or component must be valid text without "/".
    bool SetFileName(const char* text, size_t length = 0);
    bool AppendFolder(const char* text, size_t length = 0);

    // The text form into out (replacing its content, NUL after the end); answers its length, 0
    // for kind -1.
    size_t ToText(kstd::basic_buffer<char>& out) const;
    // The system path into out likewise (POSIX of kind 1 on the Mac, drive or UNC of kind 2 on
    // Windows); 0 for other kinds.
    size_t GetSystemPath(kstd::basic_buffer<char>& out) const;
    // Windows: the system path NUL-terminated; false when empty or longer than the buffer takes.
    static constexpr size_t kMaxSystemPathBytes = 260;
    bool GetSystemPathCString(char (&buffer)[kMaxSystemPathBytes]) const;
    // Kind 1: the file system reference; false when the item does not exist.
    bool GetFSRef(FSRef& ref) const;
    // Kind 1: the item exists. Kinds 3 and 4 name open databases, which only the host knows.
    bool Exists() const;
    // Kind 1: creates every missing folder of the folder text.
    bool CreateFolders() const;

    // By kind, then folder and name without regard to case: -1, 0 or 1.
    static int Compare(const FilePath& a, const FilePath& b);
    static bool IsEqual(const FilePath& a, const FilePath& b);
    friend bool operator==(const FilePath& a, const FilePath& b) { return IsEqual(a, b); }
    friend bool operator<(const FilePath& a, const FilePath& b) { return Compare(a, b) < 0; }

    // The kind-0 path that leads from base's folder to target (both kind 1, or both kind 2).
    static bool MakeRelative(const FilePath& base, const FilePath& target, FilePath& result);
    // The path that relative (kind 0) names from base's folder (kind 1 or 2).
    static bool Resolve(const FilePath& base, const FilePath& relative, FilePath& result);

    class ComponentIterator;

private:
    friend class PathBuilderBase;

    Kind fKind;
    PathString fFolder;
    PathString fName;
};

// Walks the components of a path: folder components and then the name (forward), or the folder
// components from the last one (backward).
class FilePath::ComponentIterator {
public:
    enum Component : int32_t {
        kEnd = -1,
        kName = 0,
        kFolder = 1,
        kCurrent = 2,  // "."
        kParent = 3,   // ".."
        kVolume = 4,   // volume or drive
        kAddress = 5,  // the address of an fmnet path
        kHost = 6,     // the host of a network path
    };

    // Throws std::invalid_argument "invalid file path" for a null path or one of kind -1.
    ComponentIterator(const FilePath* path, bool forward);
    // The next component and its text; kEnd when there is none.
    Component Next(std::string_view& text);

private:
    struct Part {
        Component kind;
        std::string_view text;
    };
    std::vector<Part> fParts;  // in walking order
    size_t fNext = 0;
};

} // namespace fmx
