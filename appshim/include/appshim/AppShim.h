// libappshim's exports, for its own tests and for hosts that call it directly (the plug-in binds
// them by name at run time). Boolean answers are 0 or 1.
#pragma once

#include "mac/CFArray.h"
#include "mac/CFDictionary.h"
#include "mac/CFString.h"
#include "mac/MacTypes.h"

typedef struct OpaqueMenuRef* MenuRef;
typedef struct OpaqueEventRef* EventRef;

namespace appkit {
struct NSEvent;
}

// Every declaration below is an export of the library.
#define APPSHIM_API __attribute__((visibility("default")))

extern "C" {

typedef void (*ShimMouseEventProc)(EventRef event, void* userData);
typedef void (*ShimWindowActivationProc)(WindowRef window);
// Asked for the state of the application menu's item of a 1-based index.
typedef void (*ShimApplMenuUpdateProc)(int index);

// Commands and the item data property, as 32-bit values.
APPSHIM_API extern const UInt32 TRCustomMenuCommand;        // 'CMCm': custom Carbon items
APPSHIM_API extern const UInt32 TRCustomCocoaMenuCommand;   // 'CCMC': chosen custom items of the application menu
APPSHIM_API extern const UInt32 TRMenuItemPropertyData;     // 'MMDt': the item data property's tag
APPSHIM_API extern const UInt32 TRMenuItemPropertyCreator;  // 'MMgr': and its creator

// Windows -----------------------------------------------------------------------------------------
APPSHIM_API void SecureCocoaWindow(WindowRef window, Boolean secure);
APPSHIM_API WindowRef GetFrontCocoaWindow();
APPSHIM_API WindowRef GetFrontCollapsableCocoaWindow();
// A new string the caller releases.
APPSHIM_API void GetNameFromCocoaWindowByRef(WindowRef window, CFStringRef* name);
// {vertical, horizontal}.
APPSHIM_API void GetCocoaWindowScrollPosition(WindowRef window, SInt16* position);
APPSHIM_API void SubclassCocoaWindows(ShimMouseEventProc callback, void* userData);
APPSHIM_API void CallCocoaMouseEventHandlerProcPtr(const appkit::NSEvent* event);
APPSHIM_API void InstallWindowActivationHandler(ShimWindowActivationProc callback);
APPSHIM_API void UninstallWindowActivationHandler();

// The application menu ------------------------------------------------------------------------------
APPSHIM_API void* InitApplMenu(UInt8 hostKind, ShimApplMenuUpdateProc update);
APPSHIM_API void UninitApplMenu();
APPSHIM_API Boolean DeleteCocoaMenuItemsFromAppleMenu(UInt16 first, UInt16 count);
APPSHIM_API Boolean CopyMenuItemsToAppleMenu(MenuRef menu, UInt16 firstItem, UInt16 count, UInt16 insertAfter);
// The copy is the caller's to free.
APPSHIM_API Boolean GetApplMenuItemData(UInt16 index, void** data);
APPSHIM_API void ReplaceSpecificApplMenuItems(CFStringRef name);
APPSHIM_API void SetupPreferencesItem(CFStringRef title);
APPSHIM_API void ResetSpecificApplMenuItems();
APPSHIM_API void EnableApplMenuItem(UInt16 index, Boolean enable);
APPSHIM_API Boolean RunFMMenuItem(UInt16 index);
APPSHIM_API void CollectCocoaHelpMenuItems();

// Carbon menus behind AppKit menus --------------------------------------------------------------------
APPSHIM_API void LoadFunctions();
APPSHIM_API MenuRef GetCarbonHelpMenu();
APPSHIM_API MenuRef GetCarbonAppleMenu();
APPSHIM_API MenuRef GetCarbonRootMenu();
// Follows 1-based item indexes (ended by 0) from the main menu.
APPSHIM_API MenuRef GetCarbonSubmenu(const UInt16* indexes);

// Image data --------------------------------------------------------------------------------------
// A new string the caller releases.
APPSHIM_API CFStringRef NSArrayToNSString(CFArrayRef array);
APPSHIM_API void GetEXIFInfo(const char* path, CFMutableDictionaryRef info);

}  // extern "C"
