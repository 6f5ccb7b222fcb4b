// Items named by location, edited through the reader's insertion callbacks, and built menus read
// back as menu code.
#include "FMSyntaxParser.h"
#include "TRDynamicItems.h"
#include "TRItemLocation.h"
#include "TRMacMenuBuild.h"
#include "TRMacMenus.h"
#include "TRMenuCode.h"
#include "TRMenuMgr.h"
#include "TRResults.h"
#include "TRStatus.h"

// Walks the location one index per level, opening submenus until the last index names the item.
// For indexes 2 and 3 in the main bar, 2 becomes bar item 3, whose submenu is opened, and 3 is
// then used unshifted there. The outputs are cleared first and filled only on success, so a failed
// call leaves a null menu and index 0. onlyMenus comes back true only when the target sits
// directly in the bar.
bool TRMenuMgr::ResolveItemLocation(const std::string& location, TRMenuHandle* outMenu, uint16_t* outIndex,
                                    bool* onlyMenus, bool rangeCheck)
{
    *outMenu = nullptr;
    *outIndex = 0;
    *onlyMenus = false;
    TRItemLocation parsed;
    if (!TRParseItemLocation(location, parsed) || !TRDynamicItems::Exists())
        return false;
    bool isMainBar = false;
    TRFMMenu* entry = FindMenuByName(parsed.menuName, &isMainBar);
    MenuRef menu = entry ? AsMenuRef(entry->GetMenu()) : nullptr;
    if (!menu)
        return false;
    MenuRef bar = isMainBar ? menu : nullptr;
    TRDynamicItems& lists = TRDynamicItems::GetInstance();
    for (size_t level = 0;; ++level) {
        // In a bar the first index skips the application menu.
        int32_t index = parsed.indexes[level] + (menu == bar ? 1 : 0);
        if (level + 1 == parsed.indexes.size()) {
            // The last index counts as the dynamic lists count, not as the menu manager does. With
            // rangeCheck and 5 items, 5 passes and 6 is refused.
            const uint16_t count = lists.CountItems(menu);
            if (rangeCheck && index > count)
                return false;
            if (!TRTakeIndexPastTheLargest(index, count))
                return false;
            *outMenu = menu;
            *outIndex = uint16_t(index);
            *onlyMenus = menu == bar;
            return true;
        }
        // Checked before narrowing: 65536 would otherwise wrap to 0 and name another item.
        if (index > UINT16_MAX)
            return false;
        uint16_t stored = uint16_t(index);
        if (!lists.ToStoredIndex(menu, stored))
            return false;  // a host list opens no menu
        menu = stored <= CountMenuItems(menu) ? TRItemSubmenu(menu, stored) : nullptr;
        if (!menu)
            return false;
    }
}

// Failure is reported twice, by the return value and by the text in result, which is written on
// every path, a thrown exception included. The parser makes the change itself through the
// callbacks, at the given menu and index.
bool TRMenuMgr::InsertItemFromCode(const std::string& code, TRMenuHandle menu, uint16_t index, bool replace,
                                   bool onlyMenus, fmx::Data& result)
{
    try {
        menu_callbacks_t callbacks = TRMacMenuCallbacks(false, true);
        FMSyntaxParser parser(code.data(), code.size(), mb_platform_maccarbon, false);
        parser.SetInsertionLevel(InsertionLevel());
        long errorOffset = 0;
        int status = parser.ParseItem(&errorOffset, &callbacks, static_cast<tag_opaque_menu*>(menu), index, replace,
                                      onlyMenus);
        SetResultText(result, status == mb_parse_ok ? kTROK : kTRInvalidMenuItem);
        return status == mb_parse_ok;
    } catch (...) {
        SetResultText(result, kTRGenericError);
        return false;
    }
}

bool TRMenuMgr::GetMenuCode(const std::string& name, fmx::Data& result)
{
    bool isMainBar = false;
    TRFMMenu* entry = FindMenuByName(name, &isMainBar);
    if (!entry)
        return true;  // an unknown name writes nothing
    std::string code;
    // A false return means reading back failed, and result is then left untouched.
    if (!TRReadBackMenuCode(AsMenuRef(entry->GetMenu()), isMainBar, code))
        return false;
    SetResultUtf8(result, code);
    return true;
}
