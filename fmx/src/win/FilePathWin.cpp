// The Windows bodies of the path's system operations: drive and UNC paths, folder creation and
// existence through the file system.
#include "fmx/FilePath.h"
#include "fmx/FmObjects.h"

#include "PathBuilder.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstring>
#include <string>
#include <vector>

namespace fmx {

namespace {

constexpr size_t kMaxSystemPath = 260;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Components of a system path: '\' and '/' separate, ASCII must be a long-file-name character,
// bytes from 0x80 up always pass, and "." or ".." cannot stand for a folder.
class PathBuilderFromWinPath : public PathBuilderBase {
public:
    using PathBuilderBase::PathBuilderBase;

    // Classifies one byte at a time, so charLength is 1 except on empty input, where it is 0. Both
    // kinds of slash give kSlash, which lets a path mix them.
    CharResult NextChar(const char* text, size_t length, size_t& charLength, CharResult) override
    {
        charLength = 0;
        if (length == 0)
            return kBadChar;
        charLength = 1;
        const unsigned char c = static_cast<unsigned char>(text[0]);
        if (IsSeparator(char(c)))
            return kSlash;
        if (c >= 0x80)
            return kChar;
        return c != 0 && (PathGetCharTypeW(wchar_t(c)) & GCT_LFNCHAR) ? kChar : kBadChar;
    }

    ScanResult ScanComponent(const char* text, size_t length, size_t& componentLength, size_t& used) override
    {
        ScanResult result = PathBuilderBase::ScanComponent(text, length, componentLength, used);
        // The base scan accepts dots as ordinary characters, so the relative names are refused
        // here, and only as folders: "a\..\b" fails, while a folder called "..." passes this test.
        if (result == kFolderComponent && ((componentLength == 1 && text[0] == '.') ||
                                           (componentLength == 2 && text[0] == '.' && text[1] == '.')))
            return kInvalid;
        return result;
    }
};

// A path's text: '/' becomes '\', "%" and two hex digits becomes that byte.
void AppendSystemForm(std::string& out, std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a literal '/' turns into a backslash. An escaped one, "%2F", comes out as the byte
        // '/' because decoded bytes skip that replacement.
        const int byte = EscapedByte(text, i);
        if (byte < 0) {
            out += text[i] == '/' ? '\\' : text[i];
        } else {
            out += char(byte);
            // Together with the loop's own step this passes the three characters of an escape, so
            // "a%20b" gives "a b".
            i += 2;
        }
    }
}

std::string SystemFolder(const PathString& folder)
{
    std::string_view text(folder.data(), folder.size());
    // A drive folder loses its leading slash, so "/C:/Data/" becomes "C:\Data\". A network folder
    // keeps both slashes, which turn into the "\\" of a UNC path.
    if (text.compare(0, 2, "//") != 0 && !text.empty())
        text.remove_prefix(1);
    std::string out;
    AppendSystemForm(out, text);
    return out;
}

// The folder's elements in system form: the root first ("C:" or "\\server"), then each folder.
std::vector<std::string> SystemElements(const PathString& folder)
{
    std::vector<std::string> elements;
    std::string_view text(folder.data(), folder.size());
    const bool network = text.compare(0, 2, "//") == 0;
    // The folder must begin with its slash or slashes, which are dropped here so that the first
    // element is the drive or server.
    text.remove_prefix(network ? 2 : 1);
    while (!text.empty()) {
        size_t slash = text.find('/');
        std::string element;
        AppendSystemForm(element, text.substr(0, slash));
        elements.push_back(std::move(element));
        // A closing slash leaves the text empty and adds no element: "/C:/Data/Sub/" gives "C:",
        // "Data" and "Sub".
        text.remove_prefix(slash == std::string_view::npos ? text.size() : slash + 1);
    }
    if (network && !elements.empty())
        elements.front() = "\\\\" + elements.front();
    return elements;
}

} // namespace

bool FilePath::AssignSystemPath(const char* systemPath, size_t length)
{
    if (!systemPath)
        return false;
    // A length of 0 means that the text is NUL-terminated.
    std::string_view text(systemPath, length ? length : std::strlen(systemPath));
    // The path is assembled in a local value and moved into this one at the end, so a refused path
    // leaves the object as it was.
    FilePath built;
    built.fKind = kFileWin;
    // The drive becomes the root folder and the builder gets the rest: "C:\Data\x" gives "/C:/"
    // and leaves "Data\x". "C:x" has no separator after the colon and is refused.
    if (text.size() >= 3 && IsLetter(text[0]) && text[1] == ':' && IsSeparator(text[2])) {
        built.fFolder.assign("/");
        built.fFolder.append(text.data(), 2);
        built.fFolder += '/';
        text.remove_prefix(3);
    } else if (text.size() >= 3 && IsSeparator(text[0]) && IsSeparator(text[1]) && !IsSeparator(text[2])) {
        // Finds the end of the server name. In "\\srv\share\f" it stops at 5, which makes the root
        // "//srv/" and leaves "share\f" for the builder.
        size_t end = 2;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        if (end == text.size())
            return false;  // a server without a share or file
        built.fFolder.assign("//");
        AppendEscaped(built.fFolder, text.substr(2, end - 2), ':');
        built.fFolder += '/';
        text.remove_prefix(end + 1);
    } else {
        return false;
    }
    PathBuilderFromWinPath builder(built);
    if (!builder.Build(text.data(), text.size(), true))
        return false;
    *this = std::move(built);
    return true;
}

bool FilePath::AssignFSRef(const FSRef&, const char*, size_t) { return false; }

size_t FilePath::GetSystemPath(kstd::basic_buffer<char>& out) const
{
    out.resize(0);
    std::string path;
    if (fKind == kFileWin) {
        path = SystemFolder(fFolder);
        AppendSystemForm(path, std::string_view(fName.data(), fName.size()));
        // An escaped "%00" decodes to a NUL, at which the system calls would cut the path and
        // reach another item. Such a path has no system form.
        if (path.find('\0') != std::string::npos)
            path.clear();
    }
    out.append(path.data(), path.size());
    // The terminator is written and then taken out of the size again, so it stands just behind the
    // text. GetSystemPathCString copies length + 1 bytes and relies on it.
    out.append('\0');
    out.resize(path.size());
    return path.size();
}

bool FilePath::GetSystemPathCString(char (&buffer)[kMaxSystemPathBytes]) const
{
    // A failure leaves an empty string in the buffer. Success needs room for the terminator, so a
    // length equal to the buffer size is refused.
    buffer[0] = '\0';
    kstd::auto_buffer<char, kMaxSystemPathBytes> path;
    const size_t length = GetSystemPath(path);
    if (length == 0 || length >= kMaxSystemPathBytes)
        return false;
    std::memcpy(buffer, path.data(), length + 1);
    return true;
}

bool FilePath::GetFSRef(FSRef&) const { return false; }

bool FilePath::Exists() const
{
    if (fKind == kNone || fKind == kFile)
        return false;
    // These kinds name a database rather than a disk item, so the answer is whether it is open.
    if (fKind == kFmNet || fKind == kFmName)
        return IsOpenDatabase(*this);
    char path[kMaxSystemPathBytes];
    // Folders count as existing too. A kind without a Windows form yields an empty path and so
    // false.
    return GetSystemPathCString(path) && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// Creates the folders of the path but not the item named by its last part. Folders made before a
// failing step stay on disk.
bool FilePath::CreateFolders() const
{
    if (fKind != kFileWin)
        return false;
    std::vector<std::string> elements = SystemElements(fFolder);
    if (elements.empty())
        return false;
    std::string path = elements.front();
    if (path.size() == 2 && path[1] == ':') {
        // GetVolumeInformationA wants the root with its trailing backslash, as in "C:\". A failure
        // here means that the drive is missing or not ready.
        const std::string root = path + "\\";
        if (!GetVolumeInformationA(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0))
            return false;
    }
    bool creating = false;
    for (size_t i = 1; i < elements.size(); ++i) {
        path += "\\" + elements[i];
        // The ANSI calls count the terminator within their 260 characters, so 259 is the longest
        // path let through.
        if (path.size() >= kMaxSystemPath)
            return false;
        // Below the first missing folder nothing can exist, so from there on each level is created
        // without being looked up.
        if (!creating) {
            const DWORD attributes = GetFileAttributesA(path.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES) {
                if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
                    return false;  // a file stands where a folder should be
                continue;
            }
            // Only a "not found" answer allows creation. Others, such as access denied, say
            // nothing about whether the folder is there.
            const DWORD error = GetLastError();
            if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
                return false;
            creating = true;
        }
        if (!CreateDirectoryA(path.c_str(), nullptr))
            return false;
    }
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace fmx
