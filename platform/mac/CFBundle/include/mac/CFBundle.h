// Bundles: a folder with Contents/Info.plist, Contents/MacOS/<executable> and Contents/Resources
// (localized strings in <language>.lproj/<table>.strings), or a framework folder
// <Name>.framework/Versions/A/<Name>. Bundle objects live below 4 GB: a bundle reference can be
// handed to the host's plug-ins in a 4-byte word.
#pragma once

#include "mac/CFArray.h"
#include "mac/CFBase.h"
#include "mac/CFDictionary.h"
#include "mac/CFString.h"
#include "mac/CFURL.h"

typedef struct __CFBundle* CFBundleRef;

extern "C" {

extern const CFStringRef kCFBundleInfoDictionaryVersionKey;
extern const CFStringRef kCFBundleExecutableKey;
extern const CFStringRef kCFBundleIdentifierKey;
extern const CFStringRef kCFBundleVersionKey;
extern const CFStringRef kCFBundleNameKey;

CFTypeID CFBundleGetTypeID(void);

// The bundle of a folder URL; the same (retained) bundle for a URL already opened. Null when the
// folder does not exist.
CFBundleRef CFBundleCreate(CFAllocatorRef allocator, CFURLRef bundleURL);
// The running application's bundle (not retained).
CFBundleRef CFBundleGetMainBundle(void);
// Every bundle opened in the process, the main bundle first (not retained).
CFArrayRef CFBundleGetAllBundles(void);
// The opened bundle with that identifier (not retained), or null.
CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID);

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
// Null when the bundle names no executable that exists.
CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle);
// Relative to the bundle URL: "Contents/Frameworks/" (a framework: "Frameworks/").
CFURLRef CFBundleCopyPrivateFrameworksURL(CFBundleRef bundle);
// Relative to the bundle URL: "Contents/Resources/" (a framework: "Resources/").
CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle);
// A resource file in the resources folder (or its English localization); null when missing.
CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName, CFStringRef resourceType,
                                 CFStringRef subDirName);

// Info.plist's values (not retained); an empty dictionary when there is no Info.plist.
CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle);
CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key);
CFStringRef CFBundleGetIdentifier(CFBundleRef bundle);

// The localized string of a key in a table (null: "Localizable"); when missing, the value given
// (or the key when the value is null or empty). Retained.
CFStringRef CFBundleCopyLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef value, CFStringRef tableName);

Boolean CFBundleLoadExecutable(CFBundleRef bundle);
Boolean CFBundleIsExecutableLoaded(CFBundleRef bundle);
// An exported function or datum of the loaded executable by its C name; null when missing or not loaded.
void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName);
void* CFBundleGetDataPointerForName(CFBundleRef bundle, CFStringRef symbolName);

}  // extern "C"
