// The host's answers to the standard Apple events other applications send it: open documents
// ('aevt'/'odoc', a database file by its file spec), activate ('misc'/'actv', come to the front)
// and its own go to ('FMPR'/'GOTO', a window by its name comes forward).
#include <cstring>
#include <string>

#include "host/SimulatedHost.h"
#include "mac/AEObjects.h"
#include "mac/AppleEvents.h"
#include "mac/Files.h"
#include "mac/Processes.h"

namespace host {
namespace {

// A file spec travels as the Mac lays it out: volume (2 bytes), parent folder id (4), name (64).
constexpr Size kFileSpecBytes = 70;
constexpr AEEventClass kHostGotoClass = 'FMPR';
constexpr AEEventID kHostGotoEvent = 'GOTO';
constexpr OSErr kNoSuchObject = -1728;  // the Apple Event Manager's "no such object"

OSErr ReadFileSpec(const AppleEvent* event, FSSpec& spec)
{
    unsigned char bytes[kFileSpecBytes];
    DescType type = 0;
    Size size = 0;
    if (const OSErr err = AEGetParamPtr(event, keyDirectObject, typeFSS, &type, bytes, sizeof bytes, &size))
        return err;
    if (size != kFileSpecBytes)
        return errAECorruptData;
    std::memset(&spec, 0, sizeof spec);
    std::memcpy(&spec.vRefNum, bytes, 2);
    std::memcpy(&spec.parID, bytes + 2, 4);
    std::memcpy(spec.name, bytes + 6, 64);
    return spec.name[0] <= 63 ? OSErr(noErr) : OSErr(bdNamErr);
}

std::string NameOf(const FSSpec& spec)
{
    return std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0] <= 63 ? spec.name[0] : 63);
}

// The file a spec names, as the File Manager finds it: a missing volume, folder or file and a
// folder in place of a file are refused with the File Manager's error.
OSErr FindDatabaseFile(const FSSpec& spec, std::string& folder, std::string& name)
{
    FSRef ref;
    if (const OSErr err = FSpMakeFSRef(&spec, &ref))
        return err;
    FSCatalogInfo info{};
    if (const OSErr err = FSGetCatalogInfo(&ref, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr))
        return err;
    if (info.nodeFlags & kFSNodeIsDirectoryMask)
        return notAFileErr;
    return HostObjects::ItemLocation(&ref, folder, name) ? OSErr(noErr) : OSErr(fnfErr);
}

OSErr HandleOpenDocuments(const AppleEvent* event, AppleEvent*, SRefCon refCon)
{
    auto& sim = *static_cast<SimulatedHost*>(refCon);
    FSSpec spec;
    std::string folder, name;
    OSErr err = ReadFileSpec(event, spec);
    if (err == noErr)
        err = FindDatabaseFile(spec, folder, name);
    if (err != noErr) {
        sim.Host().Log().Add("database", "cannot open \"" + (err == bdNamErr ? std::string() : NameOf(spec)) +
                                             "\": error " + std::to_string(err));
        return err;
    }
    // A database already open comes forward in its window instead of opening twice.
    Database* db = sim.Host().FindDatabase(name, folder);
    if (db == nullptr)
        db = &sim.Host().OpenDatabase(name, folder);
    for (HostWindow* window : sim.Objects().Windows())
        if (window->database == db) {
            sim.Objects().SelectWindow(*window);
            return noErr;
        }
    sim.Objects().OpenWindow(*db, name);
    return noErr;
}

OSErr HandleActivate(const AppleEvent*, AppleEvent*, SRefCon refCon)
{
    auto& sim = *static_cast<SimulatedHost*>(refCon);
    const ProcessSerialNumber self{0, kCurrentProcess};
    if (const OSStatus err = SetFrontProcessWithOptions(&self, 0))
        return OSErr(err);
    sim.Host().Log().Add("host", "to the front");
    return noErr;
}

// The name of the window an object specifier names ('obj ' with the name as its 'seld').
OSErr ReadWindowName(const AppleEvent* event, std::string& title)
{
    AEDesc specifier, name;
    AEInitializeDesc(&specifier);
    AEInitializeDesc(&name);
    OSErr err = AEGetParamDesc(event, keyDirectObject, typeObjectSpecifier, &specifier);
    if (err == noErr)
        err = AEGetKeyDesc(&specifier, keyAEKeyData, typeChar, &name);
    if (err == noErr) {
        title.resize(size_t(AEGetDescDataSize(&name)));
        err = AEGetDescData(&name, title.data(), Size(title.size()));
    }
    AEDisposeDesc(&name);
    AEDisposeDesc(&specifier);
    return err;
}

OSErr HandleGoto(const AppleEvent* event, AppleEvent*, SRefCon refCon)
{
    auto& sim = *static_cast<SimulatedHost*>(refCon);
    std::string title;
    if (const OSErr err = ReadWindowName(event, title))
        return err;
    for (HostWindow* window : sim.Objects().Windows())
        if (window->title == title) {
            sim.Objects().SelectWindow(*window);
            sim.Host().Log().Add("window", "\"" + title + "\" to the front");
            return noErr;
        }
    sim.Host().Log().Add("window", "no window \"" + title + "\"");
    return kNoSuchObject;
}

}  // namespace

void SimulatedHost::InstallDocumentEvents()
{
    AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, NewAEEventHandlerUPP(HandleOpenDocuments), this, false);
    AEInstallEventHandler(kAEMiscStandards, kAEActivate, NewAEEventHandlerUPP(HandleActivate), this, false);
    AEInstallEventHandler(kHostGotoClass, kHostGotoEvent, NewAEEventHandlerUPP(HandleGoto), this, false);
}

void SimulatedHost::RemoveDocumentEvents()
{
    AERemoveEventHandler(kCoreEventClass, kAEOpenDocuments, NewAEEventHandlerUPP(HandleOpenDocuments), false);
    AERemoveEventHandler(kAEMiscStandards, kAEActivate, NewAEEventHandlerUPP(HandleActivate), false);
    AERemoveEventHandler(kHostGotoClass, kHostGotoEvent, NewAEEventHandlerUPP(HandleGoto), false);
}

}  // namespace host
