/*
 * Turns open requests into Launch Services calls. Documents and applications go through one helper
 * that opens a single item, with a named application or with none. Path requests are first
 * resolved to references and get library codes back, while the reference forms hand on the
 * system's own result.
 */
#include "kstd/mac/app_utils.h"

#include <mac/Gestalt.h>
#include <mac/LaunchServices.h>

#include <cstring>

namespace {

constexpr LSLaunchFlags kOpenFlags = 0x20800;

OSErr Open(const FSRef* application, const FSRef* items, ItemCount count) {
    LSLaunchFSRefSpec spec{application, count, items, nullptr, kOpenFlags, nullptr};
    return OSErr(LSOpenFromRefSpec(&spec, nullptr));
}

}  // namespace

bool AreWeOnOSX() {
    SInt32 version = 0;
    if (Gestalt(gestaltSystemVersion, &version) != noErr) return false;
    // The mask drops the low byte: 0x1039 becomes 0x1000, which is above 0x0FFF, while 0x0922
    // becomes 0x0900, which is not.
    return (version & 0xFF00) > 0x0FFF;
}

OSErr OpenFile(const FSRef* document, const FSRef* application) {
    if (!document) return paramErr;
    return Open(application, document, 1);
}

OSErr RunApplication(const FSRef* application) {
    if (!application) return paramErr;
    // The application is itself the item to open, so no application is named to open it with.
    return Open(nullptr, application, 1);
}

OSErr FindApplication(const FSRef* document, FSRef* application) {
    if (!document || !application) return paramErr;
    return OSErr(LSGetApplicationForItem(document, kLSRolesAll, application, nullptr));
}

int OpenFileEx(const MacPath& document, const MacPath* application, bool posix) {
    FSRef documentRef, applicationRef;
    MacPath missing;
    // Resolution also succeeds for a missing item in an existing folder, so a leftover name means
    // there is no document.
    if (!GetFSRefFromFullPath(document, posix, &documentRef, &missing, nullptr) || !missing.empty())
        return kMacErrNotFound;
    if (application) {
        if (!GetFSRefFromFullPath(*application, posix, &applicationRef, &missing, nullptr)) return kMacErrAppPath;
        if (!missing.empty()) return kMacErrNoApp;
    }
    return OpenFile(&documentRef, application ? &applicationRef : nullptr) == noErr ? kMacNoErr : kMacErrIsFolder;
}

bool OpenFile(const MacPath& document, const MacPath* application) {
    return OpenFileEx(document, application, false) == kMacNoErr;
}

void OpenURL(const char* url) {
    if (!url) return;
    CFURLRef made = CFURLCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(url),
                                         CFIndex(std::strlen(url)), kCFStringEncodingUTF8, nullptr);
    if (!made) return;
    LSOpenCFURLRef(made, nullptr);
    CFRelease(made);
}
