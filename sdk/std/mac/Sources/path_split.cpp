/*
 * Splits, joins and checks paths purely as text, without asking the file system whether anything
 * exists. The style flag picks the separator, '/' or ':'. The Ex forms drop one trailing separator
 * and pass the rest to the plain forms, turning their true or false into an error code.
 */
#include "path_text.h"

using namespace kstd_mac;

bool GetFileNameFromPath(const MacPath& path, bool posix, MacPath& name) {
    size_t separator = path.rfind(Separator(posix));
    if (separator == MacPath::npos) return false;
    // With a trailing separator the name is empty: "/a/b/" gives "" here, but "b" through the Ex
    // form.
    name = path.substr(separator + 1);
    return true;
}

bool GetParentFolderFromPath(const MacPath& path, bool posix, MacPath& folder) {
    size_t separator = path.rfind(Separator(posix));
    if (separator == MacPath::npos) return false;
    folder = path.substr(0, separator);
    return true;
}

namespace {

MacPath WithoutTrailingSeparator(const MacPath& path, bool posix) {
    if (!path.empty() && path.back() == Separator(posix)) return path.substr(0, path.size() - 1);
    return path;
}

}  // namespace

int GetFileNameFromPathEx(const MacPath& path, bool posix, MacPath& name) {
    // A path left without a separator is a bad parameter: "Disk:" becomes "Disk", which has none.
    return GetFileNameFromPath(WithoutTrailingSeparator(path, posix), posix, name) ? kMacNoErr : kMacErrBadParam;
}

int GetParentFolderFromPathEx(const MacPath& path, bool posix, MacPath& folder) {
    return GetParentFolderFromPath(WithoutTrailingSeparator(path, posix), posix, folder) ? kMacNoErr
                                                                                         : kMacErrBadParam;
}

bool ComposeFullPath(const MacPath& folder, const MacPath& name, MacPath& path, bool posix) {
    // The result is built in a local copy, so path may be the same object as folder or name. An
    // empty folder adds no separator and gives the name alone.
    MacPath composed = folder;
    if (!composed.empty() && composed.back() != Separator(posix)) composed.push_back(Separator(posix));
    composed += name;
    path = composed;
    return true;
}

bool IsItemNameCorrect(const MacPath& name, bool posix) {
    if (name.empty() || name.size() > 255 || name == Text(".") || name == Text("..")) return false;
    for (unsigned short c : name)
        if (c == 0 || c == Separator(posix)) return false;
    return true;
}

bool CheckFilePath(const MacPath& path, bool posix) {
    constexpr size_t kMaxPath = 1024;
    if (path.empty() || path.size() > kMaxPath) return false;
    // A POSIX path has to start at the root. An HFS path needs a colon, but not in front, since a
    // leading colon makes it relative.
    if (posix ? path[0] != '/' : (path[0] == ':' || path.find(':') == MacPath::npos)) return false;
    size_t start = posix ? 1 : 0;
    while (start < path.size()) {
        size_t end = path.find(Separator(posix), start);
        if (end == MacPath::npos) end = path.size();
        MacPath part = path.substr(start, end - start);
        if (part.size() > 255) return false;
        for (unsigned short c : part)
            if (c == 0) return false;
        // Steps over the separator; a trailing one puts start at the end and stops the loop. Empty
        // parts between separators pass the check.
        start = end + 1;
    }
    return true;
}
