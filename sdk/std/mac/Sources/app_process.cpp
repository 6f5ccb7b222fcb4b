// The running application's files, and the forms on file specifications, which before system
// 10 go through the Finder and the desktop databases.
#include "kstd/mac/app_utils.h"

#include <mac/Aliases.h>
#include <mac/AppleEvents.h>
#include <mac/DesktopManager.h>
#include <mac/Memory.h>
#include <mac/Processes.h>

#include <cstring>

namespace {

constexpr DescType kTypeAlias = 'alis';
constexpr AEEventClass kFinderEventClass = 'FNDR';
constexpr AEEventID kOpenSelectionEvent = 'sope';
constexpr AEKeyword kSelectionKeyword = 'fsel';

ProcessSerialNumber CurrentProcess() { return ProcessSerialNumber{0, kCurrentProcess}; }

// Walks the process list from kNoProcess, which makes GetNextProcess begin at the first process,
// until type and signature both match. When the list ends without a match the answer is
// procNotFound, and finder no longer names a usable process.
OSErr FindFinder(ProcessSerialNumber& finder) {
    finder = ProcessSerialNumber{0, kNoProcess};
    while (GetNextProcess(&finder) == noErr) {
        ProcessInfoRec info{};
        // The length must be set before the call. The name and file pointers stay null from the
        // initializer, so those two are not asked for.
        info.processInfoLength = sizeof info;
        if (GetProcessInformation(&finder, &info) == noErr && info.processType == 'MACS' &&
            info.processSignature == 'FNDR')
            return noErr;
    }
    return procNotFound;
}

// Disposes of what an Apple event is built from.
struct EventParts {
    AliasHandle folder = nullptr;
    AliasHandle item = nullptr;
    AEDesc target, event, list;
    // Descriptors start out as null ones, so the destructor can dispose of them even when building
    // the event stopped halfway.
    EventParts() {
        AEInitializeDesc(&target);
        AEInitializeDesc(&event);
        AEInitializeDesc(&list);
    }
    ~EventParts() {
        if (folder) DisposeHandle(reinterpret_cast<Handle>(folder));
        if (item) DisposeHandle(reinterpret_cast<Handle>(item));
        AEDisposeDesc(&target);
        AEDisposeDesc(&event);
        AEDisposeDesc(&list);
    }
};

// The alias record itself is written, not its handle, so its size is taken from the handle. Index
// 0 appends to a list; keyword is used just for the event parameter form.
OSErr PutAlias(AliasHandle alias, AEDesc* into, AEKeyword keyword, bool asListItem) {
    Size size = GetHandleSize(reinterpret_cast<Handle>(alias));
    return asListItem ? AEPutPtr(into, 0, kTypeAlias, *alias, size)
                      : AEPutParamPtr(into, keyword, kTypeAlias, *alias, size);
}

// The application with the document's creator in the desktop database of any volume.
OSErr FindInDesktopDatabases(const FSSpec* document, FSSpec* application) {
    FSRef documentRef;
    FSCatalogInfo info;
    // The creator code sits in the document's Finder information, so a document that does not
    // exist ends the search here with the system's error.
    if (OSErr err = FSpMakeFSRef(document, &documentRef)) return err;
    if (OSErr err = FSGetCatalogInfo(&documentRef, kFSCatInfoFinderInfo, &info, nullptr, nullptr, nullptr)) return err;
    FileInfo finder;
    std::memcpy(&finder, info.finderInfo, sizeof finder);
    FSVolumeRefNum volume;
    // Volume indexes count from 1, and the first error ends the loop. The first volume whose
    // database knows the creator wins.
    for (ItemCount index = 1; FSGetVolumeInfo(0, index, &volume, 0, nullptr, nullptr, nullptr) == noErr; ++index) {
        DTPBRec pb{};
        pb.ioVRefNum = volume;
        // This call opens the volume's desktop database and leaves its reference in pb for the
        // lookup below. A volume without one is passed over rather than ending the search.
        if (PBDTGetPath(&pb) != noErr) continue;
        Str255 name;
        pb.ioNamePtr = name;
        pb.ioFileCreator = finder.fileCreator;
        pb.ioIndex = 0;
        if (PBDTGetAPPLSync(&pb) != noErr) continue;
        application->vRefNum = volume;
        application->parID = pb.ioAPPLParID;
        // A specification holds at most 63 name bytes. For a 70-byte name, 64 bytes are copied,
        // the length byte included, and the next line corrects that length from 70 to 63.
        std::memcpy(application->name, name, std::min<size_t>(name[0], 63) + 1);
        application->name[0] = UInt8(std::min<size_t>(name[0], 63));
        return noErr;
    }
    return fnfErr;
}

}  // namespace

OSErr GetApplicationSpec(FSSpec* spec) {
    if (!spec) return paramErr;
    ProcessSerialNumber current = CurrentProcess();
    ProcessInfoRec info{};
    info.processInfoLength = sizeof info;
    // The system writes the application's file through this pointer, so spec is filled by the call
    // below.
    info.processAppSpec = spec;
    return GetProcessInformation(&current, &info);
}

OSErr GetApplicationFolder(FSRef* folder) {
    if (!folder) return paramErr;
    ProcessSerialNumber current = CurrentProcess();
    FSRef bundle;
    if (OSErr err = OSErr(GetProcessBundleLocation(&current, &bundle))) return err;
    // The last argument receives the parent of the bundle, which is the folder wanted here.
    return FSGetCatalogInfo(&bundle, kFSCatInfoNone, nullptr, nullptr, nullptr, folder);
}

OSErr GetApplicationFolder(FSSpec* folder) {
    if (!folder) return paramErr;
    OSErr err;
    if (AreWeOnOSX()) {
        ProcessSerialNumber current = CurrentProcess();
        FSRef bundle;
        err = OSErr(GetProcessBundleLocation(&current, &bundle));
        // This asks for the specification of the bundle itself, whose parID is already the folder
        // that holds it.
        if (!err) err = FSGetCatalogInfo(&bundle, kFSCatInfoNone, nullptr, nullptr, folder, nullptr);
    } else {
        err = GetApplicationSpec(folder);
    }
    // Both branches leave the specification of an item inside the folder. With the name emptied,
    // the volume and parent ID that remain stand for the folder.
    if (!err) folder->name[0] = 0;
    return err;
}

OSErr OpenFile(const FSSpec* document) {
    if (!document) return paramErr;
    // Before system 10 the Finder opens the document, so success then means that the request was
    // sent, not that the document opened.
    if (!AreWeOnOSX()) return OpenSelection(document);
    FSRef ref;
    if (OSErr err = FSpMakeFSRef(document, &ref)) return err;
    return OpenFile(&ref, nullptr);
}

OSErr RunApplication(const FSSpec* application) {
    if (!application) return paramErr;
    if (!AreWeOnOSX()) return OpenSelection(application);
    FSRef ref;
    if (OSErr err = FSpMakeFSRef(application, &ref)) return err;
    return RunApplication(&ref);
}

OSErr FindApplication(const FSSpec* document, FSSpec* application) {
    if (!document || !application) return paramErr;
    if (!AreWeOnOSX()) return FindInDesktopDatabases(document, application);
    FSRef documentRef, applicationRef;
    if (OSErr err = FSpMakeFSRef(document, &documentRef)) return err;
    if (OSErr err = FindApplication(&documentRef, &applicationRef)) return err;
    return FSGetCatalogInfo(&applicationRef, kFSCatInfoNone, nullptr, nullptr, application, nullptr);
}

// Builds a Finder event from two aliases: the folder as direct object and a one-item list as the
// selection. From the first alias on, a step runs only while err is zero, so the first failure is
// the one returned, and parts releases whatever was made by then.
OSErr OpenSelection(const FSSpec* item) {
    if (!item) return paramErr;
    ProcessSerialNumber finder;
    if (OSErr err = FindFinder(finder)) return err;
    FSRef itemRef, folderRef;
    if (OSErr err = FSpMakeFSRef(item, &itemRef)) return err;
    if (OSErr err = FSGetCatalogInfo(&itemRef, kFSCatInfoNone, nullptr, nullptr, nullptr, &folderRef)) return err;
    EventParts parts;
    OSErr err = FSNewAlias(nullptr, &folderRef, &parts.folder);
    if (!err) err = FSNewAlias(nullptr, &itemRef, &parts.item);
    // The event is addressed to the process found above, so the Finder must be running.
    if (!err) err = AECreateDesc(typeProcessSerialNumber, &finder, sizeof finder, &parts.target);
    if (!err)
        err = AECreateAppleEvent(kFinderEventClass, kOpenSelectionEvent, &parts.target, kAutoGenerateReturnID,
                                 kAnyTransactionID, &parts.event);
    if (!err) err = PutAlias(parts.folder, &parts.event, keyDirectObject, false);
    if (!err) err = AECreateList(nullptr, 0, false, &parts.list);
    if (!err) err = PutAlias(parts.item, &parts.list, 0, true);
    // The list is copied into the event, so it has to be filled before this step, and parts can
    // still dispose of its own copy.
    if (!err) err = AEPutParamDesc(&parts.event, kSelectionKeyword, &parts.list);
    if (!err) err = AESend(&parts.event, nullptr, kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr);
    return err;
}
