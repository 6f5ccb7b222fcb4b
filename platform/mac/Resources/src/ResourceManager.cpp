// The chain of open resource files, most recently opened last; resources load into handles.
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "mac/CFBundle.h"
#include "mac/Memory.h"
#include "mac/ResourceFile.h"
#include "mac/Resources.h"

namespace {

// The keys of loaded are the addresses of elements in resources, so that vector must not be
// resized or reordered once a resource has been loaded from it. Each stored handle is owned by
// this record until ReleaseResource or CloseResFile disposes of it.
struct OpenFile {
    SInt16 refNum;
    std::vector<mac::resources::Resource> resources;
    std::map<const mac::resources::Resource*, Handle> loaded;
};

struct State {
    std::vector<OpenFile> files;  // in opening order
    SInt16 current = 0;
    // Advances once per successful open, so the first file gets 256 and the next 257. That keeps
    // ordinary numbers apart from 0 (no current file) and -1 (failed open).
    SInt16 nextRefNum = 0x100;
    OSErr error = noErr;
};

State& S()
{
    // Allocated once and not destroyed at exit, so calls made from other static destructors still
    // find the state alive.
    static auto* s = new State;
    return *s;
}

OSErr Set(OSErr e)
{
    S().error = e;
    return e;
}

// The pointer leads into the files vector, so opening or closing a file can invalidate it.
OpenFile* FileOf(SInt16 refNum)
{
    for (auto& f : S().files)
        if (f.refNum == refNum)
            return &f;
    return nullptr;
}

// A null answer has two meanings: the file lacks the resource, with the error left untouched, or
// the heap is full, with memFullErr set. Find relies on that difference.
Handle Load(OpenFile& f, ResType type, ResID id)
{
    for (const auto& r : f.resources) {
        if (r.type != type || r.id != id)
            continue;
        auto it = f.loaded.find(&r);
        if (it != f.loaded.end())
            return it->second;
        Handle h = NewHandle(Size(r.data.size()));
        if (!h) {
            Set(memFullErr);
            return nullptr;
        }
        if (!r.data.empty())
            std::memcpy(*h, r.data.data(), r.data.size());
        // Recorded so that a second request gives back the same handle instead of a second copy.
        f.loaded[&r] = h;
        return h;
    }
    return nullptr;
}

// Searches from the current file towards the first opened one (or only the current file). A
// resource found but not loadable ends the search with memFullErr: an older file's resource of
// the same type and id is not the one asked for.
Handle Find(ResType type, ResID id, bool currentOnly)
{
    // Clearing the error first matters because the loop reads it after each miss. A memFullErr
    // left from an earlier call would otherwise stop the search at the first file lacking the
    // resource.
    Set(noErr);
    auto& files = S().files;
    // Stays -1 when no open file is current; the loop then does not run and the answer is
    // resNotFound.
    int start = -1;
    for (int i = 0; i < int(files.size()); ++i)
        if (files[i].refNum == S().current)
            start = i;
    for (int i = start; i >= 0; --i) {
        if (Handle h = Load(files[i], type, id))
            return h;
        if (S().error == memFullErr || currentOnly)
            break;
    }
    if (S().error != memFullErr)
        Set(resNotFound);
    return nullptr;
}

}  // namespace

extern "C" {

SInt16 OpenResourceFile(const char* path)
{
    // A null path becomes an empty one, which cannot be opened and so ends in fnfErr.
    std::ifstream in(path ? path : "", std::ios::binary);
    if (!in) {
        Set(fnfErr);
        return -1;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Parsing fills a local record, so a malformed file leaves the chain and the current file as
    // they were.
    OpenFile f;
    if (!mac::resources::ParseResourceFile(bytes.str(), f.resources)) {
        Set(mapReadErr);
        return -1;
    }
    f.refNum = S().nextRefNum++;
    S().files.push_back(std::move(f));
    S().current = S().files.back().refNum;
    Set(noErr);
    return S().current;
}

// Derives the file name from the executable's name: for a bundle at /A/Foo.app whose executable is
// called Foo, it opens /A/Foo.app/Contents/Resources/Foo.rsrc. A missing bundle, URL or path gives
// -1 with resFNotFound; after that the errors are those of OpenResourceFile.
SInt16 CFBundleOpenBundleResourceMap(CFBundleRef bundle)
{
    CFURLRef url = bundle ? CFBundleCopyBundleURL(bundle) : nullptr;
    if (!url) {
        Set(resFNotFound);
        return -1;
    }
    char path[1024];
    bool ok = CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof path);
    CFRelease(url);
    CFURLRef exec = CFBundleCopyExecutableURL(bundle);
    char execPath[1024];
    if (!ok || !exec || !CFURLGetFileSystemRepresentation(exec, true, reinterpret_cast<UInt8*>(execPath), sizeof execPath)) {
        if (exec)
            CFRelease(exec);
        Set(resFNotFound);
        return -1;
    }
    CFRelease(exec);
    std::string name = execPath;
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // name.
    name = name.substr(name.find_last_of('/') + 1);
    return OpenResourceFile((std::string(path) + "/Contents/Resources/" + name + ".rsrc").c_str());
}

void CloseResFile(SInt16 refNum)
{
    auto& files = S().files;
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (it->refNum != refNum)
            continue;
        // The handles go before the record that lists them; pointers callers still hold to this
        // file's resources are dead afterwards.
        for (auto& [res, h] : it->loaded)
            DisposeHandle(h);
        files.erase(it);
        // Closing the current file makes the most recently opened survivor current, or 0 when none
        // is left. Closing another file leaves the current one alone.
        if (S().current == refNum)
            S().current = files.empty() ? 0 : files.back().refNum;
        Set(noErr);
        return;
    }
    Set(resFNotFound);
}

SInt16 CurResFile(void) { return S().current; }

void UseResFile(SInt16 refNum)
{
    // Zero is accepted without a lookup and means no current file, after which lookups answer
    // resNotFound.
    if (refNum != 0 && !FileOf(refNum)) {
        Set(resFNotFound);
        return;
    }
    S().current = refNum;
    Set(noErr);
}

OSErr ResError(void) { return S().error; }

Handle GetResource(ResType theType, ResID theID) { return Find(theType, theID, false); }
Handle Get1Resource(ResType theType, ResID theID) { return Find(theType, theID, true); }

SInt16 Count1Resources(ResType theType)
{
    OpenFile* f = FileOf(S().current);
    SInt16 n = 0;
    if (f)
        for (const auto& r : f->resources)
            n += r.type == theType;
    Set(noErr);
    return n;
}

// Finds the owner by comparing handles across the open files. The cache entry goes too, so the
// next request loads a fresh copy from the parsed data.
void ReleaseResource(Handle theResource)
{
    for (auto& f : S().files)
        for (auto it = f.loaded.begin(); it != f.loaded.end(); ++it)
            if (it->second == theResource) {
                DisposeHandle(theResource);
                f.loaded.erase(it);
                Set(noErr);
                return;
            }
    Set(resNotFound);
}

// Walks a big-endian 16-bit count followed by strings that each start with a length byte. Index 1
// is the first string; reaching index n means stepping over the n - 1 before it.
void GetIndString(Str255 theString, SInt16 strListID, SInt16 index)
{
    if (!theString)
        return;
    // The empty string is the answer for every failure below, so it is stored before the first of
    // those returns.
    theString[0] = 0;
    Handle h = GetResource('STR#', strListID);
    Size size = h ? GetHandleSize(h) : 0;
    if (size < 2 || index < 1)
        return;
    auto* p = reinterpret_cast<const uint8_t*>(*h);
    int count = p[0] << 8 | p[1];
    Size at = 2;
    for (int i = 1; i <= count && at < size; ++i) {
        uint8_t len = p[at];
        // With 7 bytes of data, a string at offset 5 with length 2 would end at 8 and is refused.
        if (at + 1 + len > size)
            return;  // a list cut short answers nothing past the cut
        if (i == index) {
            theString[0] = len;
            std::memcpy(theString + 1, p + at + 1, len);
            return;
        }
        at += 1 + len;
    }
}

}  // extern "C"
