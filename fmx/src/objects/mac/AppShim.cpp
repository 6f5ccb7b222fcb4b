/*
 * Calls window and menu functions in a helper library that lies beside the plug-in's executable.
 * The first use loads the library and binds its exports by name into a static table; each wrapper
 * then takes its entry from the table, casts it to the right signature and calls it. A library or
 * export that is missing is no error: the wrapper does nothing, or returns null or 0. Loading
 * needs the registry, whose host data holds the bundle. SecureHostWindow uses the library or the
 * system's window attributes, depending on the host's extnVersion.
 */
#include "fmx/AppShim.h"

#include <cstring>
#include <string>

#include "fmx/AccessMgr.h"
#include "mac/CFBundle.h"
#include "mac/CFURL.h"
#include "mac/DynamicLoader.h"
#include "mac/MacWindows.h"

namespace fmx {

namespace {

// The bound exports, in binding order.
enum Export {
    // The values index both kExportNames and sExports, so a new export goes into the enum and the
    // name table at the same position. For example, kInitApplMenu is 15, and entry 15 of the names
    // is "InitApplMenu".
    kSecureCocoaWindow,
    kGetFrontCocoaWindow,
    kGetFrontCollapsableCocoaWindow,
    kGetNameFromCocoaWindowByRef,
    kGetCocoaWindowScrollPosition,
    kSubclassCocoaWindows,
    kInstallWindowActivationHandler,
    kUninstallWindowActivationHandler,
    kDeleteCocoaMenuItemsFromAppleMenu,
    kGetApplMenuItemData,
    kCopyMenuItemsToAppleMenu,
    kReplaceSpecificApplMenuItems,
    kSetupPreferencesItem,
    kResetSpecificApplMenuItems,
    kEnableApplMenuItem,
    kInitApplMenu,
    kUninitApplMenu,
    kRunFMMenuItem,
    kCollectCocoaHelpMenuItems,
    kGetCarbonHelpMenu,
    kGetCarbonAppleMenu,
    kGetCarbonRootMenu,
    kGetCarbonSubmenu,
    kGetEXIFInfo,
    kExportCount
};

const char* const kExportNames[kExportCount] = {
    "SecureCocoaWindow", "GetFrontCocoaWindow", "GetFrontCollapsableCocoaWindow", "GetNameFromCocoaWindowByRef",
    "GetCocoaWindowScrollPosition", "SubclassCocoaWindows", "InstallWindowActivationHandler",
    "UninstallWindowActivationHandler", "DeleteCocoaMenuItemsFromAppleMenu", "GetApplMenuItemData",
    "CopyMenuItemsToAppleMenu", "ReplaceSpecificApplMenuItems", "SetupPreferencesItem",
    "ResetSpecificApplMenuItems", "EnableApplMenuItem", "InitApplMenu", "UninitApplMenu", "RunFMMenuItem",
    "CollectCocoaHelpMenuItems", "GetCarbonHelpMenu", "GetCarbonAppleMenu", "GetCarbonRootMenu", "GetCarbonSubmenu",
    "GetEXIFInfo"};

// Set once loading has been tried, even without success, so a missing library is not searched for
// again at each call.
bool sLoaded = false;
const mach_header* sImage = nullptr;
// An entry stays null when the library lacks that export, and the wrappers test for this before
// calling.
void* sExports[kExportCount] = {};

constexpr CFIndex kMaxPath = 1024;

// The library's path beside the plug-in's executable; false when it cannot be had.
bool ShimLibraryPath(char (&path)[kMaxPath])
{
    auto bundle = static_cast<CFBundleRef>(AccessMgr::GetInstance().Host().bundle);
    if (!bundle)
        return false;
    // The Copy and Create calls hand over ownership, so each URL is released as soon as the next
    // one has been made from it, also when that step failed.
    CFURLRef executable = CFBundleCopyExecutableURL(bundle);
    if (!executable)
        return false;
    CFURLRef folder = CFURLCreateCopyDeletingLastPathComponent(nullptr, executable);
    CFRelease(executable);
    if (!folder)
        return false;
    CFURLRef library = CFURLCreateCopyAppendingPathComponent(nullptr, folder, CFSTR("libappshim.dylib"), false);
    CFRelease(folder);
    if (!library)
        return false;
    // The path must fit in kMaxPath bytes with its terminator; otherwise the call fails and the
    // library counts as not found.
    bool ok = CFURLGetFileSystemRepresentation(library, true, reinterpret_cast<UInt8*>(path), kMaxPath);
    CFRelease(library);
    return ok;
}

template <class F>
F Bound(Export which)
{
    // Loads at first use, so the wrappers need no setup call. The cast is unchecked: F must match
    // the export's real signature.
    LoadShimLibrary();
    return reinterpret_cast<F>(sExports[which]);
}

}  // namespace

void LoadShimLibrary()
{
    if (sLoaded)
        return;
    if (!sExports[0]) {
        char path[kMaxPath];
        bool havePath = false;
        try {
            havePath = ShimLibraryPath(path);
        } catch (...) {
            return;  // no registry yet: nothing was tried, so a later call may still load it
        }
        // With this option a file that cannot be loaded gives null instead of ending the program.
        if (havePath && !sImage)
            sImage = NSAddImage(path, NSADDIMAGE_OPTION_RETURN_ON_ERROR);
        if (sImage) {
            for (int i = 0; i < kExportCount; ++i) {
                // C symbols carry a leading underscore in Mach-O, so "InitApplMenu" is looked up
                // as "_InitApplMenu".
                std::string symbol = std::string("_") + kExportNames[i];
                // The test comes first because binding an undefined symbol is a link error that
                // can end the process, not a null result.
                if (NSIsSymbolNameDefinedWithHint(symbol.c_str(), path))
                    sExports[i] = NSAddressOfSymbol(NSLookupAndBindSymbolWithHint(symbol.c_str(), path));
            }
        }
    }
    sLoaded = true;
}

bool ShimLibraryLoaded()
{
    LoadShimLibrary();
    // Tells only that the image is there; single exports may still be unbound, which
    // ShimFunctionBound answers.
    return sImage != nullptr;
}

bool ShimFunctionBound(const char* name)
{
    LoadShimLibrary();
    // Compares with the names without the underscore. A name outside the table gives false, even
    // if the library exports it.
    for (int i = 0; i < kExportCount; ++i)
        if (std::strcmp(kExportNames[i], name) == 0)
            return sExports[i] != nullptr;
    return false;
}

WindowRef ShimGetFrontCollapsableCocoaWindow()
{
    auto f = Bound<WindowRef (*)()>(kGetFrontCollapsableCocoaWindow);
    return f ? f() : nullptr;
}

void ShimGetCocoaWindowScrollPosition(WindowRef window, int16_t* position)
{
    if (auto f = Bound<void (*)(WindowRef, int16_t*)>(kGetCocoaWindowScrollPosition))
        f(window, position);
}

void ShimSubclassCocoaWindows(CocoaMouseEventProc callback, void* userData)
{
    if (auto f = Bound<void (*)(CocoaMouseEventProc, void*)>(kSubclassCocoaWindows))
        f(callback, userData);
}

void* ShimInitApplMenu(uint8_t hostKind, ApplMenuUpdateProc update)
{
    auto f = Bound<void* (*)(uint8_t, ApplMenuUpdateProc)>(kInitApplMenu);
    // Null can mean an unbound export as well as the library's own null answer.
    return f ? f(hostKind, update) : nullptr;
}

void ShimUninitApplMenu()
{
    if (auto f = Bound<void (*)()>(kUninitApplMenu))
        f();
}

uint8_t ShimDeleteCocoaMenuItemsFromAppleMenu(uint16_t first, uint16_t count)
{
    auto f = Bound<bool (*)(uint16_t, uint16_t)>(kDeleteCocoaMenuItemsFromAppleMenu);
    // The export returns a bool, widened here to 0 or 1. A 0 also stands for an unbound export, so
    // the caller cannot tell the two apart.
    return f ? uint8_t(f(first, count)) : 0;
}

uint8_t ShimCopyMenuItemsToAppleMenu(MenuRef menu, uint16_t firstItem, uint16_t count, uint16_t insertAfter)
{
    auto f = Bound<bool (*)(MenuRef, uint16_t, uint16_t, uint16_t)>(kCopyMenuItemsToAppleMenu);
    return f ? uint8_t(f(menu, firstItem, count, insertAfter)) : 0;
}

void ShimReplaceSpecificApplMenuItems(CFStringRef name)
{
    if (auto f = Bound<void (*)(CFStringRef)>(kReplaceSpecificApplMenuItems))
        f(name);
}

void ShimSetupPreferencesItem(CFStringRef title)
{
    if (auto f = Bound<void (*)(CFStringRef)>(kSetupPreferencesItem))
        f(title);
}

void ShimResetSpecificApplMenuItems()
{
    if (auto f = Bound<void (*)()>(kResetSpecificApplMenuItems))
        f();
}

uint8_t ShimGetApplMenuItemData(uint16_t index, void** data)
{
    auto f = Bound<bool (*)(uint16_t, void**)>(kGetApplMenuItemData);
    return f ? uint8_t(f(index, data)) : 0;
}

void ShimEnableApplMenuItem(uint16_t index, bool enable)
{
    // This export takes its flag as a byte, so the bool is passed as exactly 1 or 0.
    if (auto f = Bound<void (*)(uint16_t, uint8_t)>(kEnableApplMenuItem))
        f(index, enable ? 1 : 0);
}

MenuRef ShimGetCarbonHelpMenu()
{
    auto f = Bound<MenuRef (*)()>(kGetCarbonHelpMenu);
    return f ? f() : nullptr;
}

MenuRef ShimGetCarbonAppleMenu()
{
    auto f = Bound<MenuRef (*)()>(kGetCarbonAppleMenu);
    return f ? f() : nullptr;
}

MenuRef ShimGetCarbonSubmenu(const uint16_t* indexes)
{
    auto f = Bound<MenuRef (*)(const uint16_t*)>(kGetCarbonSubmenu);
    // The array goes through unchanged, so its layout and end are a matter between the caller and
    // the library.
    return f ? f(indexes) : nullptr;
}

uint8_t ShimRunFMMenuItem(uint16_t index)
{
    auto f = Bound<bool (*)(uint16_t)>(kRunFMMenuItem);
    return f ? uint8_t(f(index)) : 0;
}

void SecureHostWindow(WindowRef window, bool secure)
{
    // From extnVersion 52 on, only the library is used: with the export unbound the window stays
    // as it is, and the attributes below are not tried.
    if (AccessMgr::GetInstance().Host().extnVersion >= 52) {
        if (auto f = Bound<void (*)(WindowRef, uint8_t)>(kSecureCocoaWindow))
            f(window, secure);
        return;
    }
    const WindowAttributes controls = kWindowCloseBoxAttribute | kWindowHorizontalZoomAttribute |
                                      kWindowVerticalZoomAttribute | kWindowCollapseBoxAttribute;
    // The second argument lists attributes to set and the third those to clear. Securing thus
    // removes the close, zoom and collapse boxes, and the other branch sets the same four.
    if (secure)
        ChangeWindowAttributes(window, kWindowNoAttributes, controls);
    else
        ChangeWindowAttributes(window, controls, kWindowNoAttributes);
}

}  // namespace fmx
