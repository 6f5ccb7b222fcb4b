// The application-menu exports: each goes to the hook, and does nothing (or answers false) while
// there is none.
#include <memory>
#include <vector>

#include "FMApplMenu.h"

namespace {

std::unique_ptr<appshim::FMApplMenu> gHook;

std::string Utf8(CFStringRef s)
{
    if (!s)
        return "";
    std::vector<char> buffer(size_t(CFStringGetLength(s)) * 4 + 1);
    return CFStringGetCString(s, buffer.data(), CFIndex(buffer.size()), kCFStringEncodingUTF8) ? buffer.data() : "";
}

}  // namespace

extern "C" {

const UInt32 TRCustomMenuCommand = 'CMCm';
const UInt32 TRCustomCocoaMenuCommand = 'CCMC';
const UInt32 TRMenuItemPropertyData = 'MMDt';
const UInt32 TRMenuItemPropertyCreator = 'MMgr';

// The host kind is accepted and not used.
SHIM_EXPORT void* InitApplMenu(UInt8, ShimApplMenuUpdateProc update)
{
    if (!gHook)
        gHook = appshim::FMApplMenu::InitWithAppValue(update);
    return gHook.get();
}

SHIM_EXPORT void UninitApplMenu()
{
    if (gHook)
        gHook->Uninit();
    gHook.reset();
}

SHIM_EXPORT Boolean DeleteCocoaMenuItemsFromAppleMenu(UInt16 first, UInt16 count)
{
    return gHook && gHook->DeleteItemsFrom(first, count);
}

SHIM_EXPORT Boolean CopyMenuItemsToAppleMenu(MenuRef menu, UInt16 firstItem, UInt16 count, UInt16 insertAfter)
{
    return gHook && gHook->AddItemsFromMenu(menu, firstItem, count, insertAfter);
}

SHIM_EXPORT Boolean GetApplMenuItemData(UInt16 index, void** data)
{
    return gHook && gHook->GetRepresentedObjectForItem(index, data);
}

SHIM_EXPORT void ReplaceSpecificApplMenuItems(CFStringRef name)
{
    if (gHook)
        gHook->ReplaceSpecificItemsWithName(Utf8(name));
}

SHIM_EXPORT void SetupPreferencesItem(CFStringRef title)
{
    if (gHook)
        gHook->SetupPreferencesItem(Utf8(title));
}

SHIM_EXPORT void ResetSpecificApplMenuItems()
{
    if (gHook)
        gHook->ResetSpecificItems();
}

SHIM_EXPORT void EnableApplMenuItem(UInt16 index, Boolean enable)
{
    if (gHook)
        gHook->EnableItem(index, enable);
}

// Without a hook nothing ran: false.
SHIM_EXPORT Boolean RunFMMenuItem(UInt16 index) { return gHook && gHook->RunFMMenuItem(index); }

// The Help menu needs no collecting.
SHIM_EXPORT void CollectCocoaHelpMenuItems() {}

}  // extern "C"
