/*
 * Builds the composer's outline from the calls of the menu code reader, with rows in place of real
 * menus. A new menu starts as the last top-level row, takes its items there, and moves under its
 * parent when the reader appends it. Platform limits pass from a menu to its rows at two moments:
 * when an item is inserted and when a submenu is appended. All state is static, so SetParameters
 * has to come before a parse, and two parses cannot overlap.
 */
#include "UFM_Utilities.h"

#include "FMNameTables.h"
#include "FM_ComposerTreeView.h"
#include "FM_OutlineRules.h"

#include <cstdint>
#include <memory>

namespace {

constexpr intptr_t kSkippedMenu = -1;
constexpr intptr_t kMenuBar = 1;

intptr_t Position(const void* handle)
{
    return reinterpret_cast<intptr_t>(handle);
}

tag_opaque_menu* MenuHandle(intptr_t position)
{
    return reinterpret_cast<tag_opaque_menu*>(position);
}

// Applies a function to the row and every row of its sub-tree.
template <class Function>
void ForSubtree(FM_ComposerTreeView& tree, TableIndexT row, Function function)
{
    // The end is fixed before the loop, so the function may change row data but must not add or
    // remove rows. Row 4 with three descendants covers rows 4 to 7.
    const TableIndexT last = row + tree.CountAllDescendents(row);
    for (TableIndexT r = row; r <= last; ++r)
        if (FM_ComposerItemData* data = tree.GetRowData(r))
            function(*data);
}

e_platform_value_t WithoutWindows(e_platform_value_t platform)
{
    // Keeps the Mac bits alone; a platform with none of them comes out empty, which callers test
    // for as mb_platform_none.
    return e_platform_value_t(platform & mb_platform_mac);
}

}  // namespace

void UFM_Utilities::SetParameters(FM_ComposerTreeView* treeView, bool skipTopMenu, short scriptDlgID,
                                  short menuItemDlgID)
{
    sTreeView = treeView;
    sSkipTopMenu = skipTopMenu;
    sScriptDlgID = scriptDlgID;
    sMenuItemDlgID = menuItemDlgID;
    // Clearing the outline with null after a parse keeps the count, so DroppedRows can still be
    // asked then.
    if (treeView != nullptr)
        sDroppedRows = 0;
}

menu_callbacks_t UFM_Utilities::ReadingCallbacks()
{
    return menu_callbacks_t{&mbar_create_proc,
                            &mbar_delete_proc,
                            &mbar_append_menu_proc,
                            &menu_create_proc,
                            &menu_delete_proc,
                            &menu_append_item_proc,
                            &menu_append_menu_proc,
                            &menu_create_apple_menu_proc,
                            &mbar_append_apple_menu_proc,
                            nullptr,
                            nullptr};
}

menu_callbacks_t UFM_Utilities::InsertingCallbacks()
{
    menu_callbacks_t callbacks = ReadingCallbacks();
    callbacks.menu_insert_item_proc = &mac_menu_insert_item_proc;
    callbacks.menu_insert_menu_proc = &mac_menu_insert_menu_proc;
    return callbacks;
}

tag_opaque_mbar* UFM_Utilities::mbar_create_proc()
{
    return reinterpret_cast<tag_opaque_mbar*>(kMenuBar);
}

void UFM_Utilities::mbar_delete_proc(tag_opaque_mbar*)
{
    sTreeView->RemoveAllRows();
}

bool UFM_Utilities::mbar_append_menu_proc(tag_opaque_mbar*, tag_opaque_menu*, const tag_menu_info*)
{
    return true;
}

tag_opaque_menu* UFM_Utilities::menu_create_proc(const tag_menu_info* info)
{
    return int_menu_create_proc(info);
}

tag_opaque_menu* UFM_Utilities::template_menu_create_proc(const tag_menu_info* info)
{
    return int_menu_create_proc(info);
}

tag_opaque_menu* UFM_Utilities::int_menu_create_proc(const tag_menu_info* info)
{
    if (sSkipTopMenu) {
        // The flag is used up by the first menu, so menus created later in the same parse get
        // rows.
        sSkipTopMenu = false;
        return MenuHandle(kSkippedMenu);
    }
    const char* name = info->caption;
    if (name == nullptr && !TRGetFMMenuDefaultCaption(info->menu_name_id, &name))
        name = "";
    auto data = std::make_unique<FM_ComposerMenuData>(kMenuPropertyDlgID, name, info->menu_name_id, info->platform,
                                                      info->caption != nullptr);
    // Added behind the last top-level row, the new row shifts no earlier one, so row numbers
    // handed out before as handles stay good.
    const TableIndexT row = sTreeView->InsertSiblingData(FM_LastTopLevelRow(*sTreeView), std::move(data), true);
    return MenuHandle(intptr_t(row));
}

void UFM_Utilities::menu_delete_proc(tag_opaque_menu* menu)
{
    const intptr_t position = Position(menu);
    if (position >= 1)
        sTreeView->RemoveRows(1, TableIndexT(position));
}

tag_opaque_menu* UFM_Utilities::menu_create_apple_menu_proc()
{
    auto data = std::make_unique<FM_ComposerMenuData>(kMenuPropertyDlgID, "Apple", 0, mb_platform_mac, 1);
    data->SetIsAppleMenu(true);
    // In an empty outline the application menu becomes row 1; otherwise it goes in as the last
    // child of row 1. The name "Apple" holds until mbar_append_apple_menu_proc sets the caption.
    const TableIndexT row = sTreeView->GetWideOpenRowCount() == 0
                                ? sTreeView->InsertSiblingData(0, std::move(data), true)
                                : sTreeView->AddLastChildData(1, std::move(data), true);
    return MenuHandle(intptr_t(row));
}

bool UFM_Utilities::mbar_append_apple_menu_proc(tag_opaque_mbar*, tag_opaque_menu* menu, const char* caption)
{
    const intptr_t position = Position(menu);
    if (position < 1)
        return false;
    if (FM_ComposerItemData* data = sTreeView->GetRowData(TableIndexT(position)))
        data->SetName(caption != nullptr ? caption : "");
    return true;
}

bool UFM_Utilities::menu_append_item_proc(tag_opaque_menu* menu, const tag_item_info* info)
{
    const intptr_t position = Position(menu);
    // One past the last descendant makes menu_insert_item_proc append: with three descendants the
    // place is 4. For a menu without a row the place goes unused.
    const long place = position >= 1 ? long(sTreeView->CountAllDescendents(TableIndexT(position))) + 1 : 1;
    return menu_insert_item_proc(menu, place, info);
}

bool UFM_Utilities::template_menu_append_item_proc(tag_opaque_menu* menu, const tag_item_info* info)
{
    return menu_append_item_proc(menu, info);
}

bool UFM_Utilities::menu_insert_item_proc(tag_opaque_menu* menu, long position, const tag_item_info* info)
{
    const bool isCommand = info->kind == mb_item_kind_menuitem;
    const char* name = info->caption;
    // Only a command has a default caption to fall back on; for other kinds, or when the lookup
    // fails, the name is empty.
    if (name == nullptr && !(isCommand && TRGetFMMenuItemDefaultCaption(info->item_data.fmaker.item_name_id, &name)))
        name = "";

    short dialogID = 0;
    switch (info->kind) {
    case mb_item_kind_menuitem: dialogID = sMenuItemDlgID; break;
    case mb_item_kind_script:
    case mb_item_kind_macquit:
    case mb_item_kind_macpreferences: dialogID = sScriptDlgID; break;
    case mb_item_kind_menuseparator: dialogID = kSeparatorPropertyDlgID; break;
    }
    // The kind decides which member of item_data is read: script_name for scripts, Quit and
    // Preferences, item_name_id for commands, neither for a separator.
    const char* script = !isCommand && info->kind != mb_item_kind_menuseparator && info->item_data.script_name != nullptr
                             ? info->item_data.script_name
                             : "";
    auto data = std::make_unique<FM_ComposerMenuItemData>(
        dialogID, name, info->platform, info->caption != nullptr, info->kind, info->modifiers, info->key,
        info->enabled != 0, info->checked != 0, script, isCommand ? info->item_data.fmaker.item_name_id : 0,
        info->user_string != nullptr ? info->user_string : "");

    const intptr_t menuPosition = Position(menu);
    // Items of the skipped menu become top-level rows in reading order; position is ignored and no
    // platform is inherited.
    if (menuPosition < 1) {
        sTreeView->InsertSiblingData(FM_LastTopLevelRow(*sTreeView), std::move(data), false);
        return true;
    }
    const TableIndexT menuRow = TableIndexT(menuPosition);
    const FM_ComposerItemData* menuData = sTreeView->GetRowData(menuRow);
    if (menuData == nullptr)
        return false;
    // This cut has to come before the test for mb_platform_none below: an item for Windows alone
    // is left with no platform here and is then recognised there.
    if (!menuData->IsAvailOnWin()) {
        data->SetAvailOnWin(false);
        data->SetPlatform(WithoutWindows(data->GetPlatform()));
    }
    const bool free = menuData->GetPlatform() == mb_platform_all;
    data->SetCanChangePlatform(free);
    if (menuData->IsAppleMenu()) {
        // The application menu is the Mac's alone: its items keep their Mac platforms, and one
        // for Windows alone, which no platform shows there, gets no row.
        if (data->GetPlatform() == mb_platform_none) {
            ++sDroppedRows;
            return true;
        }
    } else if (!free) {
        data->SetPlatform(menuData->GetPlatform());
    }
    const TableIndexT descendants = sTreeView->CountAllDescendents(menuRow);
    if (position > long(descendants)) {
        sTreeView->AddLastChildData(menuRow, std::move(data), false);
    } else if (position <= 1) {
        sTreeView->InsertChildData(menuRow, std::move(data), false);
    } else {
        // In the middle of the menu: after the menu's child that holds the row above the place.
        TableIndexT above = menuRow + TableIndexT(position) - 1;
        // Climbs out of nested submenus. With the menu at row 2, a submenu at 3 holding rows 4 and
        // 5, and an item at 6, position 3 starts at row 4, climbs to 3, and the new row follows
        // the whole submenu as row 6.
        while (sTreeView->GetParentIndex(above) != menuRow)
            above = sTreeView->GetParentIndex(above);
        sTreeView->InsertSiblingData(above, std::move(data), false);
    }
    return true;
}

bool UFM_Utilities::menu_append_menu_proc(tag_opaque_menu* parent, tag_opaque_menu* menu, const tag_menu_info*)
{
    const intptr_t parentPosition = Position(parent);
    const intptr_t childPosition = Position(menu);
    // With the skipped menu as parent, the submenu is already where it belongs, at the top level.
    if (parentPosition < 1 || childPosition < 1)
        return true;
    const TableIndexT parentRow = TableIndexT(parentPosition);
    const TableIndexT childRow = TableIndexT(childPosition);
    const FM_ComposerItemData* parentData = sTreeView->GetRowData(parentRow);
    if (parentData == nullptr)
        return false;
    if (!parentData->IsAvailOnWin())
        ForSubtree(*sTreeView, childRow, [](FM_ComposerItemData& data) {
            data.SetAvailOnWin(false);
            data.SetPlatform(WithoutWindows(data.GetPlatform()));
        });
    const e_platform_value_t platform = parentData->GetPlatform();
    if (parentData->IsAppleMenu()) {
        // As for its items: a submenu keeps its Mac platform, which its rows take as in any menu
        // that is not for every platform, and rows for Windows alone go with their sub-trees
        // (from the last row up, so places hold).
        const FM_ComposerItemData* childData = sTreeView->GetRowData(childRow);
        if (childData == nullptr)
            return false;
        // Read after the Windows part was taken off above, and copied because rows are removed and
        // changed before its last use.
        const e_platform_value_t own = childData->GetPlatform();
        if (own == mb_platform_none) {
            sDroppedRows += int(1 + sTreeView->CountAllDescendents(childRow));
            sTreeView->RemoveRows(1, childRow);
            return true;
        }
        for (TableIndexT r = childRow + sTreeView->CountAllDescendents(childRow); r > childRow; --r) {
            const FM_ComposerItemData* data = sTreeView->GetRowData(r);
            if (data != nullptr && data->GetPlatform() == mb_platform_none) {
                // Going upwards, a row's own descendants without a platform were removed and
                // counted earlier, so this adds only what is still there and counts no row twice.
                sDroppedRows += int(1 + sTreeView->CountAllDescendents(r));
                sTreeView->RemoveRows(1, r);
            }
        }
        ForSubtree(*sTreeView, childRow, [own](FM_ComposerItemData& data) {
            data.SetCanChangePlatform(false);
            data.SetPlatform(own);
        });
    } else if (platform != mb_platform_all)
        ForSubtree(*sTreeView, childRow, [platform](FM_ComposerItemData& data) {
            data.SetCanChangePlatform(false);
            data.SetPlatform(platform);
        });
    // The move comes last because the passes above find the sub-tree by childRow. A parent at row
    // 1 with rows 2 to 4 takes a child at row 5 without changing its number, only its level.
    sTreeView->MoveLastChildRow(childRow, parentRow);
    return true;
}

bool UFM_Utilities::mac_menu_insert_menu_proc(tag_opaque_menu* parent, tag_opaque_menu* menu, const char*,
                                              long position, bool insert)
{
    const intptr_t parentPosition = Position(parent);
    const intptr_t menuPosition = Position(menu);
    if (menuPosition < 1)
        return true;
    // Without a parent row the position itself is the outline row; with the parent at row 4,
    // position 2 means row 6.
    const TableIndexT target = TableIndexT((parentPosition > 0 ? parentPosition : 0) + position);
    if (TableIndexT(menuPosition) != target)
        sTreeView->MoveSiblingRow(TableIndexT(menuPosition), target);
    if (insert)
        sTreeView->RemoveRows(1, target);
    return true;
}

bool UFM_Utilities::mac_menu_insert_item_proc(const tag_item_info* info, tag_opaque_menu* menu, long position,
                                              bool insert)
{
    if (!menu_insert_item_proc(menu, position, info))
        return false;
    // Replacing: the row that stood at the position now follows the new one.
    const intptr_t menuPosition = Position(menu);
    // With the menu at row 2 and position 3, the new row is 5 and the old one 6. The position has
    // to be that of a direct child, as an insertion inside a submenu goes behind that submenu.
    if (insert && menuPosition >= 1)
        sTreeView->RemoveRows(1, TableIndexT(menuPosition + position + 1));
    return true;
}
