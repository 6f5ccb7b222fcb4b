// The Cocoa helper library, libappshim, beside the plug-in's executable: loaded at the first use of
// any of its functions and bound by name once. Every call does nothing (false or null) when the
// library or the function is missing.
#pragma once

#include <cstdint>

#include "mac/CFBase.h"
#include "mac/MacTypes.h"

typedef struct OpaqueMenuRef* MenuRef;
typedef struct OpaqueEventRef* EventRef;

namespace fmx {

typedef void (*CocoaMouseEventProc)(EventRef event, void* userData);
typedef void (*WindowActivationProc)(WindowRef window);
// Asked to update the application menu's item of a 1-based index.
typedef void (*ApplMenuUpdateProc)(int index);

// Loads and binds once; later calls do nothing.
void LoadShimLibrary();
// Whether the load found the library, and whether an export was bound.
bool ShimLibraryLoaded();
bool ShimFunctionBound(const char* name);

WindowRef ShimGetFrontCollapsableCocoaWindow();
void ShimGetCocoaWindowScrollPosition(WindowRef window, int16_t* position);
void ShimSubclassCocoaWindows(CocoaMouseEventProc callback, void* userData);
void* ShimInitApplMenu(uint8_t hostKind, ApplMenuUpdateProc update);
void ShimUninitApplMenu();
uint8_t ShimDeleteCocoaMenuItemsFromAppleMenu(uint16_t first, uint16_t count);
uint8_t ShimCopyMenuItemsToAppleMenu(MenuRef menu, uint16_t firstItem, uint16_t count, uint16_t insertAfter);
void ShimReplaceSpecificApplMenuItems(CFStringRef name);
void ShimSetupPreferencesItem(CFStringRef title);
void ShimResetSpecificApplMenuItems();
uint8_t ShimGetApplMenuItemData(uint16_t index, void** data);
// Enables or disables the application menu's item of a 0-based index.
void ShimEnableApplMenuItem(uint16_t index, bool enable);
MenuRef ShimGetCarbonHelpMenu();
MenuRef ShimGetCarbonAppleMenu();
// Follows the 1-based indexes (ended by 0) from the main menu.
MenuRef ShimGetCarbonSubmenu(const uint16_t* indexes);
uint8_t ShimRunFMMenuItem(uint16_t index);

// Secures a host window: through libappshim from interface version 52, else by clearing (or, not
// secure, setting) its close, zoom and collapse attributes.
void SecureHostWindow(WindowRef window, bool secure);

}  // namespace fmx
