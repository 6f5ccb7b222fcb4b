/*
 * Finds a free path by putting a number in parentheses between a stem and its suffix and looking
 * up each result. One function numbers whatever base it is given; the others first check whether
 * the path is taken and split it. Nothing is created, so a name is free only at the moment of the
 * lookup.
 */
#include "path_text.h"

using namespace kstd_mac;

bool GetUniqueFileNameEx(const MacPath& base, const MacPath& suffix, MacPath& path, bool posix) {
    constexpr int kCandidates = 1024;
    for (int n = 0; n < kCandidates; ++n) {
        MacPath candidate = base;
        candidate.push_back('(');
        candidate.AppendInt(long(n));
        candidate.push_back(')');
        candidate += suffix;
        MacPath name;
        bool folder = false;
        if (GetFSRefFromFullPath(candidate, posix, nullptr, &name, &folder) && !name.empty() && !folder) {
            path = candidate;
            return true;
        }
    }
    return false;
}

int GenerateUniqueFileNameEx(MacPath& path, bool posix) {
    MacPath name;
    // A path whose lookup fails or whose item is missing succeeds unchanged.
    if (!GetFSRefFromFullPath(path, posix, nullptr, &name, nullptr) || !name.empty()) return kMacNoErr;
    // A folder's path may end with a separator: its new name is still a sibling, not a child.
    MacPath item = path;
    if (!item.empty() && item.back() == Separator(posix)) item.pop_back();
    size_t separator = item.rfind(Separator(posix));
    if (separator == MacPath::npos) return kMacErrUnsupported;
    MacPath stem, extension;
    SplitExtension(item.substr(separator + 1), stem, extension);
    MacPath unique;
    // For a taken "/a/b.txt", the first candidate is "/a/b(0).txt".
    if (!GetUniqueFileNameEx(item.substr(0, separator + 1) + stem, extension, unique, posix)) return kMacErrBadParam;
    path = unique;
    return kMacNoErr;
}

bool GenerateUniqueFileName(MacPath& path) { return GenerateUniqueFileNameEx(path, false) == kMacNoErr; }
