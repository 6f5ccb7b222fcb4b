// Listing the items of a folder.
#include "Sandbox.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace macfiles;

// A snapshot of the folder's host names, taken when the iterator is opened, with the index of the
// next one to return. Names are turned into references only when fetched, which is how items
// removed meanwhile are noticed.
struct OpaqueFSIterator {
    FSRef container;
    std::vector<std::string> names;
    size_t next = 0;
};

extern "C" {

OSErr FSOpenIterator(const FSRef* container, FSIteratorFlags iteratorFlags, FSIterator* iterator) {
    if (OSErr injected = TakeInjectedError("FSOpenIterator")) return injected;
    if (!iterator || iteratorFlags != kFSIterateFlat) return paramErr;
    auto host = Sandbox::Current().Resolve(container);
    if (!host) return errFSBadFSRef;
    std::error_code ec;
    // symlink_status doesn't follow links, so a symbolic link to a folder is refused.
    if (!fs::is_directory(fs::symlink_status(*host, ec))) return errFSNotAFolder;
    // Belongs to the caller until FSCloseIterator deletes it.
    auto* listing = new OpaqueFSIterator{*container, {}, 0};
    for (fs::directory_iterator it(*host, ec), end; !ec && it != end; it.increment(ec))
        listing->names.push_back(it->path().filename().string());
    // The other volumes lie beside the start-up volume on the host, so their names have to be
    // added to the listing of /Volumes by hand.
    if (Sandbox::Current().IsVolumesFolder(*host))
        for (const std::string& volume : Sandbox::Current().VolumeNames()) listing->names.push_back(volume);
    // Directory order is unspecified on the host; sorting makes listings repeatable.
    std::sort(listing->names.begin(), listing->names.end());
    *iterator = listing;
    return noErr;
}

OSErr FSCloseIterator(FSIterator iterator) {
    if (!iterator) return paramErr;
    delete iterator;
    return noErr;
}

OSErr FSGetCatalogInfoBulk(FSIterator iterator, ItemCount maximumObjects, ItemCount* actualObjects,
                           Boolean* containerChanged, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfos,
                           FSRef* refs, FSSpec* specs, HFSUniStr255* names) {
    if (!iterator || !actualObjects) return paramErr;
    *actualObjects = 0;
    if (containerChanged) *containerChanged = false;
    // With five names and a maximum of two, successive calls return 2, 2 and 1 items, then
    // errFSNoMoreItems. A name that has vanished is passed over without using up a slot.
    while (*actualObjects < maximumObjects && iterator->next < iterator->names.size()) {
        std::u16string name = HfsNameFromHost(iterator->names[iterator->next++]);
        FSRef ref;
        if (FSMakeFSRefUnicode(&iterator->container, name.size(), reinterpret_cast<const UniChar*>(name.data()),
                               kTextEncodingUnknown, &ref) != noErr) {
            if (containerChanged) *containerChanged = true;  // removed since the listing was taken
            continue;
        }
        // The index counts found items, not names, so the output arrays have no gaps.
        ItemCount i = (*actualObjects)++;
        if (refs) refs[i] = ref;
        if (OSErr err = FSGetCatalogInfo(&ref, whichInfo, catalogInfos ? &catalogInfos[i] : nullptr,
                                         names ? &names[i] : nullptr, specs ? &specs[i] : nullptr, nullptr))
            return err;
    }
    // The end is reported only by a call that returns nothing; a short last batch is still noErr.
    return *actualObjects == 0 ? OSErr(errFSNoMoreItems) : OSErr(noErr);
}

}  // extern "C"
