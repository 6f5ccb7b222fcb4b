// Copying items through the File Manager: the copy is made under a temporary name and takes
// its final name only when complete, so that a failed or stopped copy leaves nothing behind
// and a replaced item survives a failure.
#include <mac/CopyObject.h>
#include <mac/testing/CopyObject.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The setting lives in a function-local static and is handed out by reference, so SetCopyChunkSize
// writes to the same value that CopyFork reads. A change holds for the whole process and takes
// effect at the next fork copied, as CopyFork sizes its buffer once per fork.
std::size_t& ChunkSize() {
    static std::size_t size = 64 * 1024;
    return size;
}

struct Progress {
    CopyObjectProgressProcPtr proc;
    void* refCon;
};

// Owns the characters of a name. The pointer from data() holds only while this object lives and
// text is unchanged, and the length has to travel with it in each File Manager call.
struct Name {
    std::u16string text;
    UniCharCount size() const { return text.size(); }
    const UniChar* data() const { return reinterpret_cast<const UniChar*>(text.data()); }
};

Name NameOf(const HFSUniStr255& name) {
    return Name{std::u16string(reinterpret_cast<const char16_t*>(name.unicode), name.length)};
}

// Closes a fork when it goes out of scope.
struct ForkCloser {
    FSIORefNum number = 0;
    bool open = false;
    ~ForkCloser() {
        if (open) FSCloseFork(number);
    }
};

// Copies one named fork of source over the same fork of target, which must already exist. Reads
// and writes use absolute offsets from the start. With a chunk size of 4, a 10-byte fork moves as
// 4, 4 and 2 bytes, with a progress call after each write; an empty fork makes no progress call.
// Each early return leaves closing to the ForkCloser objects.
OSErr CopyFork(const FSRef& source, const FSRef& target, const HFSUniStr255& fork, const Progress& progress) {
    ForkCloser in, out;
    if (OSErr err = FSOpenFork(&source, fork.length, fork.unicode, fsRdPerm, &in.number)) return err;
    in.open = true;
    if (OSErr err = FSOpenFork(&target, fork.length, fork.unicode, fsWrPerm, &out.number)) return err;
    out.open = true;
    SInt64 size = 0;
    if (OSErr err = FSGetForkSize(in.number, &size)) return err;
    // At least one byte, because a chunk size of zero would ask for nothing, read nothing and end
    // the loop before any data was copied.
    std::vector<char> buffer(std::max<std::size_t>(ChunkSize(), 1));
    for (SInt64 done = 0; done < size;) {
        ByteCount wanted = ByteCount(std::min<SInt64>(SInt64(buffer.size()), size - done)), got = 0, put = 0;
        OSErr err = FSReadFork(in.number, fsFromStart, done, wanted, buffer.data(), &got);
        // End of file is not a failure here: the bytes that came with it still have to be written.
        if (err != noErr && err != eofErr) return err;
        if (got == 0) break;
        if (OSErr werr = FSWriteFork(out.number, fsFromStart, done, got, buffer.data(), &put)) return werr;
        done += SInt64(got);
        if (progress.proc)
            if (OSErr answer = progress.proc(UInt64(got), progress.refCon)) return answer;
    }
    return noErr;
}

// Only the node flags are written, and the zeroed info keeps stray bits out of them. The result is
// ignored, so failing to change the lock does not fail the caller.
void SetLocked(const FSRef& item, bool locked) {
    FSCatalogInfo info{};
    info.nodeFlags = locked ? kFSNodeLockedMask : 0;
    FSSetCatalogInfo(&item, kFSCatInfoNodeFlags, &info);
}

// The items of a folder with their names.
OSErr ListFolder(const FSRef& folder, std::vector<FSRef>* refs, std::vector<HFSUniStr255>* names) {
    // The whole listing is gathered before the caller acts on it, so RemoveTree can delete the
    // children without disturbing an open iterator. Items come one per call, and running out of
    // them is the normal end, turned into noErr below.
    FSIterator iterator;
    if (OSErr err = FSOpenIterator(&folder, kFSIterateFlat, &iterator)) return err;
    FSRef ref;
    HFSUniStr255 name;
    ItemCount count = 0;
    OSErr err;
    while ((err = FSGetCatalogInfoBulk(iterator, 1, &count, nullptr, kFSCatInfoNone, nullptr, &ref, nullptr, &name)) ==
           noErr) {
        refs->push_back(ref);
        names->push_back(name);
    }
    FSCloseIterator(iterator);
    return err == errFSNoMoreItems ? OSErr(noErr) : err;
}

// Declared ahead because CopyItem and CopyFolderContents call each other, once per folder level.
OSErr CopyItem(const FSRef& source, const FSRef& destDir, const Name& name, const Progress& progress, FSRef* made);

OSErr CopyFolderContents(const FSRef& source, const FSRef& target, const Progress& progress) {
    std::vector<FSRef> children;
    std::vector<HFSUniStr255> names;
    if (OSErr err = ListFolder(source, &children, &names)) return err;
    for (size_t i = 0; i < children.size(); ++i)
        if (OSErr err = CopyItem(children[i], target, NameOf(names[i]), progress, nullptr)) return err;
    return noErr;
}

// Creates the item under name in destDir, then fills it. A null made marks an item inside a copied
// folder, which gets its lock here; the top item passes a pointer and is left unlocked. On failure
// the partial target stays in place for FSCopyObject to remove.
OSErr CopyItem(const FSRef& source, const FSRef& destDir, const Name& name, const Progress& progress, FSRef* made) {
    FSCatalogInfo info;
    if (OSErr err = FSGetCatalogInfo(&source, kFSCatInfoNodeFlags | kFSCatInfoFinderInfo, &info, nullptr, nullptr,
                                     nullptr))
        return err;
    FSRef target;
    bool folder = info.nodeFlags & kFSNodeIsDirectoryMask;
    OSErr err = folder ? FSCreateDirectoryUnicode(&destDir, name.size(), name.data(), kFSCatInfoNone, nullptr, &target,
                                                  nullptr, nullptr)
                       : FSCreateFileUnicode(&destDir, name.size(), name.data(), kFSCatInfoFinderInfo, &info, &target,
                                             nullptr);
    if (err) return err;
    if (folder) {
        // The contents go in before the folder can be locked.
        err = CopyFolderContents(source, target, progress);
    } else {
        HFSUniStr255 data, resource;
        FSGetDataForkName(&data);
        FSGetResourceForkName(&resource);
        err = CopyFork(source, target, data, progress);
        if (!err) err = CopyFork(source, target, resource, progress);
    }
    // The copy at the top is locked only once it has its final name.
    if (!err && (info.nodeFlags & kFSNodeLockedMask) && made == nullptr) SetLocked(target, true);
    // Set even when filling the target failed, but not when creating it failed.
    if (made) *made = target;
    return err;
}

// Removes an item and everything in it.
void RemoveTree(const FSRef& item) {
    // Deletion is best effort: errors are not reported, and an item whose information cannot be
    // read is left alone.
    FSCatalogInfo info;
    if (FSGetCatalogInfo(&item, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr)) return;
    // The lock comes off first because the File Manager refuses to delete a locked item.
    if (info.nodeFlags & kFSNodeLockedMask) SetLocked(item, false);
    if (info.nodeFlags & kFSNodeIsDirectoryMask) {
        std::vector<FSRef> children;
        std::vector<HFSUniStr255> names;
        ListFolder(item, &children, &names);
        // Children go before their folder, since FSDeleteObject does not delete a folder that
        // still holds something.
        for (const FSRef& child : children) RemoveTree(child);
    }
    FSDeleteObject(&item);
}

// Whether folder is item or lies inside it.
bool IsWithin(const FSRef& folder, const FSRef& item) {
    // Climbs from folder through its parents, comparing each with item. For item tree and folder
    // tree/sub, the first comparison fails, the parent is tree, and the second one matches. A
    // failed lookup or a parent ID of 1 ends the climb with false, and the depth limit keeps it
    // finite.
    FSRef current = folder;
    for (int depth = 0; depth < 4096; ++depth) {
        if (FSCompareFSRefs(&current, &item) == noErr) return true;
        FSCatalogInfo info;
        FSRef parent;
        if (FSGetCatalogInfo(&current, kFSCatInfoParentDirID, &info, nullptr, nullptr, &parent) ||
            info.parentDirID == 1)
            return false;
        current = parent;
    }
    return false;
}

}  // namespace

// Works in stages: build the copy under a temporary name, move any existing item aside, rename the
// copy, then delete the old item and apply the lock. The old item is deleted only after the copy
// holds the final name, so each earlier failure can still leave or put it back.
extern "C" OSErr FSCopyObject(const FSRef* source, const FSRef* destDir, const HFSUniStr255* newName,
                              DupeAction dupeAction, CopyObjectProgressProcPtr progress, void* refCon,
                              FSRef* newObjectRef) {
    if (!source || !destDir) return paramErr;
    HFSUniStr255 sourceName;
    FSCatalogInfo info;
    if (OSErr err = FSGetCatalogInfo(source, kFSCatInfoNodeFlags, &info, &sourceName, nullptr, nullptr)) return err;
    bool locked = info.nodeFlags & kFSNodeLockedMask;
    // A folder copied into itself or a descendant would gain the new copy as part of its own
    // contents.
    if (IsWithin(*destDir, *source)) return paramErr;
    Name name = NameOf(newName ? *newName : sourceName);
    FSRef existing;
    bool exists = FSMakeFSRefUnicode(destDir, name.size(), name.data(), kTextEncodingUnknown, &existing) == noErr;
    if (exists && dupeAction != kDupeActionReplace) return dupFNErr;

    // Cutting the name to 200 units leaves room for the prefix: 6 + 200 = 206, within the 255 that
    // HFSUniStr255 holds. The aside name reaches at most 10 + 200 = 210.
    Name temporary{u".copy-" + name.text.substr(0, 200)};
    FSRef stale;
    // An item already holding the temporary name would make the creation fail, so it is removed
    // first.
    if (FSMakeFSRefUnicode(destDir, temporary.size(), temporary.data(), kTextEncodingUnknown, &stale) == noErr)
        RemoveTree(stale);
    FSRef copy;
    std::memset(&copy, 0, sizeof copy);
    OSErr err = CopyItem(*source, *destDir, temporary, Progress{progress, refCon}, &copy);
    if (err) {
        // Looked up by name, because copy is still all zeros when CopyItem fails before creating
        // its target.
        if (FSMakeFSRefUnicode(destDir, temporary.size(), temporary.data(), kTextEncodingUnknown, &stale) == noErr)
            RemoveTree(stale);
        return err;
    }
    // The replaced item steps aside until the copy holds its name.
    Name aside{u".replaced-" + name.text.substr(0, 200)};
    // The rename also updates existing, which must refer to the moved item for the later removal
    // or the rename back.
    if (exists && (err = FSRenameUnicode(&existing, aside.size(), aside.data(), kTextEncodingUnknown, &existing))) {
        RemoveTree(copy);
        return err;
    }
    err = FSRenameUnicode(&copy, name.size(), name.data(), kTextEncodingUnknown, &copy);
    if (err) {
        RemoveTree(copy);
        // Puts the old item back under its own name, which is free again because the copy did not
        // take it.
        if (exists) FSRenameUnicode(&existing, name.size(), name.data(), kTextEncodingUnknown, nullptr);
        return err;
    }
    if (exists) RemoveTree(existing);
    // Comes last because a locked item cannot be renamed.
    if (locked) SetLocked(copy, true);
    if (newObjectRef) *newObjectRef = copy;
    return noErr;
}

namespace mac::testing {

void SetCopyChunkSize(std::size_t bytes) { ChunkSize() = bytes; }

}  // namespace mac::testing
