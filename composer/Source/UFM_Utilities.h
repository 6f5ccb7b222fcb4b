// The reader's callbacks for the composer: instead of real menus they make outline rows with
// their row data. A menu handle is the outline position of the menu's row; -1 stands for the
// skipped top menu of a context or pop-up menu; the menu-bar handle is 1 (there is no bar row).
#pragma once

#include "FMMenuTypes.h"

class FM_ComposerTreeView;

class UFM_Utilities {
public:
    // Set before each parse: the outline that receives the rows, whether the first menu is
    // skipped (its items become top-level rows), and the dialog ids of the document kind.
    static void SetParameters(FM_ComposerTreeView* treeView, bool skipTopMenu, short scriptDlgID,
                              short menuItemDlgID);

    // Statements for Windows alone that the last parse left out of the Mac's application menu,
    // where no platform shows them.
    static int DroppedRows() { return sDroppedRows; }

    // The table for reading a whole menu structure (the insert members stay null).
    static menu_callbacks_t ReadingCallbacks();
    // The table for inserting single statements as well.
    static menu_callbacks_t InsertingCallbacks();

    static tag_opaque_mbar* mbar_create_proc();
    static void mbar_delete_proc(tag_opaque_mbar* mbar);
    static bool mbar_append_menu_proc(tag_opaque_mbar* mbar, tag_opaque_menu* menu, const tag_menu_info* info);
    static tag_opaque_menu* menu_create_proc(const tag_menu_info* info);
    static void menu_delete_proc(tag_opaque_menu* menu);
    static bool menu_append_item_proc(tag_opaque_menu* menu, const tag_item_info* info);
    static bool menu_append_menu_proc(tag_opaque_menu* parent, tag_opaque_menu* menu, const tag_menu_info* info);
    static tag_opaque_menu* menu_create_apple_menu_proc();
    static bool mbar_append_apple_menu_proc(tag_opaque_mbar* mbar, tag_opaque_menu* menu, const char* caption);
    static bool mac_menu_insert_item_proc(const tag_item_info* info, tag_opaque_menu* menu, long position,
                                          bool insert);
    static bool mac_menu_insert_menu_proc(tag_opaque_menu* parent, tag_opaque_menu* menu, const char* caption,
                                          long position, bool insert);
    // The template readers' variants; they behave as menu_create_proc and menu_append_item_proc.
    static tag_opaque_menu* template_menu_create_proc(const tag_menu_info* info);
    static bool template_menu_append_item_proc(tag_opaque_menu* menu, const tag_item_info* info);

    // Inserts an item record into a menu at a position counted within the menu's sub-tree.
    static bool menu_insert_item_proc(tag_opaque_menu* menu, long position, const tag_item_info* info);

private:
    static tag_opaque_menu* int_menu_create_proc(const tag_menu_info* info);

    static inline FM_ComposerTreeView* sTreeView = nullptr;
    static inline bool sSkipTopMenu = false;
    static inline short sScriptDlgID = 0;
    static inline short sMenuItemDlgID = 0;
    static inline int sDroppedRows = 0;
};
