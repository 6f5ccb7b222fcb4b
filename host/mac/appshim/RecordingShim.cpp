// A stand-in for libappshim that records every call of its exports in the host's log, so that
// host tests see what a plug-in asks of the host's AppKit windows and application menu. It
// answers as a host without AppKit windows or an application-menu hook would.
#include <cstdint>
#include <cstdio>
#include <string>

#include "mac/CFString.h"
#include "mac/MacTypes.h"

// Each export turns its name and most of its arguments into one text line and passes it through
// Record to the host's log under the topic appshim. Nothing here reaches a window or a menu:
// results are false or null, and out-parameters are cleared when the caller supplied them.
// InitApplMenu is the exception, answering a non-null hook. That hook, kept in gHook, is the only
// shared state; no export reads it to decide its answer, so calls may come in any order.
typedef struct OpaqueMenuRef* MenuRef;
typedef void (*ShimCallback)(...);

extern "C" void KstHostRecord(const char* topic, const char* text);

namespace {

void Record(const std::string& call) { KstHostRecord("appshim", call.c_str()); }

// Addresses can differ from run to run, so a test should not compare this part of a line
// literally.
std::string Hex(const void* p)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", p);
    return buf;
}

// Keeps three cases apart in the log: a null string, a quoted text, and (?) when the conversion
// fails. The buffer includes the closing zero, so 511 UTF-8 bytes still fit and 512 give (?).
std::string Text(CFStringRef s)
{
    if (!s)
        return "(null)";
    char buf[512];
    return CFStringGetCString(s, buf, sizeof buf, kCFStringEncodingUTF8) ? "\"" + std::string(buf) + "\"" : "(?)";
}

void* gHook = nullptr;  // the application-menu hook InitApplMenu made

}  // namespace

// C linkage keeps the names unmangled, and default visibility keeps them exported even when the
// library is built with hidden symbols.
#define SHIM extern "C" __attribute__((visibility("default")))

SHIM void SecureCocoaWindow(WindowRef window, Boolean secure)
{
    Record("SecureCocoaWindow " + Hex(window) + " " + std::to_string(secure));
}
SHIM WindowRef GetFrontCocoaWindow()
{
    Record("GetFrontCocoaWindow");
    return nullptr;
}
SHIM WindowRef GetFrontCollapsableCocoaWindow()
{
    Record("GetFrontCollapsableCocoaWindow");
    return nullptr;
}
SHIM void GetNameFromCocoaWindowByRef(WindowRef window, CFStringRef* name)
{
    Record("GetNameFromCocoaWindowByRef " + Hex(window));
    if (name)
        *name = nullptr;
}
// The caller's array must have room for two SInt16 values, as both are written.
SHIM void GetCocoaWindowScrollPosition(WindowRef window, SInt16* position)
{
    Record("GetCocoaWindowScrollPosition " + Hex(window));
    if (position)
        position[0] = position[1] = 0;
}
SHIM void SubclassCocoaWindows(void* callback, void* userData)
{
    // Only the presence of the callback is logged, which keeps the line the same between runs.
    Record("SubclassCocoaWindows " + std::string(callback ? "callback" : "(null)"));
}
SHIM void InstallWindowActivationHandler(void* callback)
{
    Record("InstallWindowActivationHandler " + std::string(callback ? "callback" : "(null)"));
}
SHIM void UninstallWindowActivationHandler() { Record("UninstallWindowActivationHandler"); }
SHIM Boolean DeleteCocoaMenuItemsFromAppleMenu(UInt16 first, UInt16 count)
{
    Record("DeleteCocoaMenuItemsFromAppleMenu " + std::to_string(first) + " " + std::to_string(count));
    return false;
}
SHIM Boolean GetApplMenuItemData(UInt16 index, void** data)
{
    Record("GetApplMenuItemData " + std::to_string(index));
    if (data)
        *data = nullptr;
    return false;
}
SHIM Boolean CopyMenuItemsToAppleMenu(MenuRef menu, UInt16 first, UInt16 count, UInt16 insertAfter)
{
    Record("CopyMenuItemsToAppleMenu " + Hex(menu) + " " + std::to_string(first) + " " + std::to_string(count) + " " +
           std::to_string(insertAfter));
    return false;
}
SHIM void ReplaceSpecificApplMenuItems(CFStringRef name) { Record("ReplaceSpecificApplMenuItems " + Text(name)); }
SHIM void SetupPreferencesItem(CFStringRef title) { Record("SetupPreferencesItem " + Text(title)); }
SHIM void ResetSpecificApplMenuItems() { Record("ResetSpecificApplMenuItems"); }
SHIM void EnableApplMenuItem(UInt16 index, Boolean enable)
{
    Record("EnableApplMenuItem " + std::to_string(index) + " " + std::to_string(enable));
}
SHIM void* InitApplMenu(UInt8 kind, void* updateCallback)
{
    Record("InitApplMenu " + std::to_string(kind) + " " + std::string(updateCallback ? "callback" : "(null)"));
    // Only the address matters: it is non-null and the same on every call, so repeated calls share
    // one hook and a single UninitApplMenu clears it. Callers must not free it.
    static int hook;
    gHook = &hook;
    return gHook;
}
SHIM void UninitApplMenu()
{
    Record("UninitApplMenu");
    gHook = nullptr;
}
SHIM Boolean RunFMMenuItem(UInt16 index)
{
    Record("RunFMMenuItem " + std::to_string(index));
    return false;  // without a hook nothing ran
}
SHIM void CollectCocoaHelpMenuItems() { Record("CollectCocoaHelpMenuItems"); }
SHIM MenuRef GetCarbonHelpMenu()
{
    Record("GetCarbonHelpMenu");
    return nullptr;
}
SHIM MenuRef GetCarbonAppleMenu()
{
    Record("GetCarbonAppleMenu");
    return nullptr;
}
SHIM MenuRef GetCarbonRootMenu()
{
    Record("GetCarbonRootMenu");
    return nullptr;
}
SHIM MenuRef GetCarbonSubmenu(const UInt16* indexes)
{
    std::string list;
    // The list ends at the first 0: {3, 2, 0} logs "GetCarbonSubmenu 3 2", while a null or empty
    // list logs the bare name.
    for (const UInt16* p = indexes; p && *p; ++p)
        list += " " + std::to_string(*p);
    Record("GetCarbonSubmenu" + list);
    return nullptr;
}
// A null path is replaced because std::string cannot be built from a null pointer; the dictionary
// is left untouched.
SHIM void GetEXIFInfo(const char* path, void* dictionary) { Record("GetEXIFInfo " + std::string(path ? path : "(null)")); }
SHIM void LoadFunctions() { Record("LoadFunctions"); }
