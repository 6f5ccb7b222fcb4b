// Launch Services: opening documents, applications and URLs, and the application that opens
// a document. Here opening only records the request; see mac/testing/LaunchServices.h.
#pragma once

#include <mac/CFURL.h>
#include <mac/Files.h>

typedef OptionBits LSLaunchFlags;
typedef OptionBits LSRolesMask;

enum : LSLaunchFlags { kLSLaunchDefaults = 0x00000001 };
enum : LSRolesMask {
    kLSRolesNone = 0x00000001,
    kLSRolesViewer = 0x00000002,
    kLSRolesEditor = 0x00000004,
    kLSRolesAll = 0xFFFFFFFF,
};

enum : OSStatus {
    kLSApplicationNotFoundErr = -10814,
    kLSLaunchInProgressErr = -10818,
};

// What to open: documents with an application (null: each document's own), or, without
// documents, the application itself.
struct LSLaunchFSRefSpec {
    const FSRef* appRef;
    ItemCount numDocs;
    const FSRef* itemRefs;
    const void* passThruParams;  // an Apple event descriptor; unused here
    LSLaunchFlags launchFlags;
    void* asyncRefCon;
};

extern "C" {

OSStatus LSOpenFromRefSpec(const LSLaunchFSRefSpec* inLaunchSpec, FSRef* outLaunchedRef);
OSStatus LSOpenCFURLRef(CFURLRef inURL, CFURLRef* outLaunchedURL);
// The application that opens the item in one of the roles; kLSApplicationNotFoundErr if none.
OSStatus LSGetApplicationForItem(const FSRef* inItemRef, LSRolesMask inRoleMask, FSRef* outAppRef,
                                 CFURLRef* outAppURL);

}  // extern "C"
