/*
 * Wraps the Carbon menu calls that the other menu code shares: item texts and titles as UTF-8,
 * comparisons, submenu and command lookup, and an ID stored on a menu. TRMacMenuTree presents a
 * menu as a tree through the same helpers. Strings copied out of a menu are released before the
 * helper returns, and most failures turn into an empty, null or zero result.
 */
#include "TRMacMenus.h"

#include <algorithm>
#include <vector>

#include "FMMenuItemData.h"

const char kTRAppleMenuTitle[] = "\xEF\xA3\xBF";

// The caller owns the string and has to release it. Bytes that aren't valid UTF-8 give null.
CFStringRef TRCreateCFString(std::string_view utf8)
{
    return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(utf8.data()), CFIndex(utf8.size()),
                                   kCFStringEncodingUTF8, false);
}

std::string TRToUtf8(CFStringRef text)
{
    if (!text)
        return std::string();
    // One pass into room for the longest result: a UTF-16 unit takes at most three UTF-8 bytes.
    CFIndex length = CFStringGetLength(text);
    CFIndex used = 0;
    std::string out(size_t(length) * 3, '\0');
    CFStringGetBytes(text, CFRange{0, length}, kCFStringEncodingUTF8, 0, false,
                     reinterpret_cast<UInt8*>(out.data()), CFIndex(out.size()), &used);
    // Cuts the string to the bytes written: one "é" reserves 3 and uses 2.
    out.resize(size_t(used));
    return out;
}

// An empty result can mean an item without text as well as a failed call.
std::string TRItemText(MenuRef menu, MenuItemIndex item)
{
    CFStringRef text = nullptr;
    if (CopyMenuItemTextAsCFString(menu, item, &text) != noErr || !text)
        return std::string();
    std::string out = TRToUtf8(text);
    CFRelease(text);
    return out;
}

bool TRSetItemText(MenuRef menu, MenuItemIndex item, const std::string& utf8)
{
    CFStringRef text = TRCreateCFString(utf8);
    if (!text)
        return false;
    bool ok = SetMenuItemTextWithCFString(menu, item, text) == noErr;
    CFRelease(text);
    return ok;
}

bool TRSetMenuTitle(MenuRef menu, const std::string& utf8)
{
    CFStringRef text = TRCreateCFString(utf8);
    if (!text)
        return false;
    bool ok = SetMenuTitleWithCFString(menu, text) == noErr;
    CFRelease(text);
    return ok;
}

namespace {

// Whether a text copied out of a menu is the UTF-8 text; consumes the copy. Short texts compare
// without a string of their own.
bool CopiedTextIs(OSStatus copied, CFStringRef text, std::string_view utf8)
{
    // A text that could not be copied counts as empty, so it matches only an empty string.
    if (copied != noErr || !text)
        return utf8.empty();
    // A text of another length needs no conversion: an ASCII text has one unit a byte, any other
    // UTF-8 text no more units than bytes and at least a third as many.
    const CFIndex length = CFStringGetLength(text);
    // Looking for "Help" rejects any title that isn't exactly 4 units long before converting it.
    // The two bytes of "é" admit lengths 1 and 2.
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return uint8_t(c) < 0x80; });
    if (ascii ? size_t(length) != utf8.size() : size_t(length) > utf8.size() || size_t(length) * 3 < utf8.size()) {
        CFRelease(text);
        return false;
    }
    // A text that does not fit the buffer whole is longer than the one looked for.
    UInt8 buffer[32];
    CFIndex used = 0;
    // The call returns the units it converted, so fewer than length means that the buffer was too
    // small. Texts of more than 32 bytes therefore never match, which limits what callers can look
    // for.
    const bool whole = CFStringGetBytes(text, CFRange{0, length}, kCFStringEncodingUTF8, 0, false, buffer,
                                        CFIndex(sizeof buffer), &used) == length;
    CFRelease(text);
    return whole && std::string_view(reinterpret_cast<const char*>(buffer), size_t(used)) == utf8;
}

}  // namespace

bool TRMenuTitleIs(MenuRef menu, std::string_view utf8)
{
    CFStringRef title = nullptr;
    OSStatus copied = CopyMenuTitleAsCFString(menu, &title);
    return CopiedTextIs(copied, title, utf8);
}

bool TRItemTextIs(MenuRef menu, MenuItemIndex item, std::string_view utf8)
{
    CFStringRef text = nullptr;
    OSStatus copied = CopyMenuItemTextAsCFString(menu, item, &text);
    return CopiedTextIs(copied, text, utf8);
}

MenuRef TRItemSubmenu(MenuRef menu, MenuItemIndex item)
{
    // Set to null beforehand, so a failed call looks the same as an item without a submenu.
    MenuRef submenu = nullptr;
    GetMenuItemHierarchicalMenu(menu, item, &submenu);
    return submenu;
}

// Takes the first item with the command, in the menu or its submenus. Callers test the menu field,
// which is null when nothing was found.
TRFoundItem TRItemWithCommand(MenuRef menu, MenuCommand command)
{
    TRFoundItem found;
    if (GetIndMenuItemWithCommandID(menu, command, 1, &found.menu, &found.index) != noErr)
        return TRFoundItem{};
    return found;
}

// Gives the index just after the run of hidden items that starts at first: with items 4 to 6
// hidden and first 4, it is 7. If first itself is visible the result is first, and if the run
// reaches the menu's end it is the count plus one.
MenuItemIndex TREndOfHiddenBlock(MenuRef menu, MenuItemIndex first)
{
    MenuItemIndex i = first;
    MenuItemAttributes attributes = 0;
    while (i <= CountMenuItems(menu) && GetMenuItemAttributes(menu, i, &attributes) == noErr &&
           (attributes & kMenuItemAttrHidden))
        ++i;
    return i;
}

bool SetMenuCustomData(MenuRef menu, uint32_t hostMenuID)
{
    // Item 0 stands for the menu itself, so the ID doesn't depend on its items.
    return SetMenuItemProperty(menu, 0, FMMenuItemData::kPropertyCreator, FMMenuItemData::kPropertyTag,
                               sizeof hostMenuID, &hostMenuID) == noErr;
}

uint32_t GetMenuCustomData(MenuRef menu)
{
    uint32_t id = 0;
    ByteCount size = 0;
    // A value of another size is refused, and 0 is the answer for a menu without an ID.
    if (GetMenuItemProperty(menu, 0, FMMenuItemData::kPropertyCreator, FMMenuItemData::kPropertyTag, sizeof id,
                            &size, &id) != noErr ||
        size != sizeof id)
        return 0;
    return id;
}

int32_t TRMacMenuTree::CountItems() const { return CountMenuItems(menu_); }

FMMenuTreeNode::ItemData TRMacMenuTree::GetItemData(int32_t index, uint32_t* commandID) const
{
    FMMenuItemData data;
    if (!FMMenuItemData::Probe(menu_, uint16_t(index), data))
        return kNoData;
    // The command ID is written only for host commands; in the other cases the caller's variable
    // is untouched.
    if (data.kind != FMMenuItemData::kHostCommand)
        return kOtherData;
    *commandID = uint32_t(data.commandID);
    return kHostCommand;
}

const FMMenuTreeNode* TRMacMenuTree::GetSubmenu(int32_t index) const
{
    MenuRef submenu = TRItemSubmenu(menu_, MenuItemIndex(index));
    if (!submenu)
        return nullptr;
    // One child is kept at a time, so the node returned by an earlier call dies here. Callers must
    // finish with one submenu before asking for the next.
    delete child_;
    child_ = new TRMacMenuTree(submenu);
    return child_;
}
