// Menu code as real Carbon menus, to show the user what the code will look like: a whole menu
// bar, a context menu or a pop-up menu. The reader runs with the composer's own procedures, which
// build plain menus (no host lists, no live host menus).
#pragma once

#include "FMMenuTypes.h"

#include <mac/Menus.h>

#include <cstddef>

// The bar being read: its root menu, and the Mac Quit and Preferences items the code gave,
// which are kept aside instead of becoming menu items.
struct MacMenuBarInfo {
    MenuRef root = nullptr;
    char* quitName = nullptr;
    char* quitScript = nullptr;
    unsigned char quitEnabled = 1;
    char* prefName = nullptr;
    char* prefScript = nullptr;
    unsigned char prefEnabled = 1;
};

class UFM_Renderer {
public:
    // Each answers the menu (the caller releases it) or null with the reader's error line. A bar's
    // Quit and Preferences items take no part in its preview.
    static MenuRef GetPreviewMenuBar(const char* text, size_t length, int* errorLine);
    static MenuRef GetPreviewContextMenu(const char* text, size_t length, int* errorLine);
    static MenuRef GetPreviewPopupMenu(const char* text, size_t length, int* errorLine);

    // The platforms a preview shows: Mac Carbon from system 10.0 on, Mac classic before.
    static e_platform_value_t PreviewPlatform();
    // The procedures, in the reader's slot order; the insertion slots stay empty.
    static menu_callbacks_t PreviewCallbacks();

    static tag_opaque_mbar* mac_mbar_create_proc();
    static void mac_mbar_delete_proc(tag_opaque_mbar* mbar);
    static bool mac_mbar_append_menu_proc(tag_opaque_mbar* mbar, tag_opaque_menu* menu, const tag_menu_info* info);
    static tag_opaque_menu* mac_menu_create_proc(const tag_menu_info* info);
    static void mac_menu_delete_proc(tag_opaque_menu* menu);
    static bool mac_menu_append_item_proc(tag_opaque_menu* menu, const tag_item_info* info);
    static bool mac_menu_append_menu_proc(tag_opaque_menu* parent, tag_opaque_menu* menu, const tag_menu_info* info);
    static tag_opaque_menu* mac_menu_create_apple_menu();
    static bool mac_mbar_append_apple_menu(tag_opaque_mbar* mbar, tag_opaque_menu* menu, const char* title);
    // Inserts at a 1-based position; with `replace` the item that stood there goes.
    static bool mac_menu_insert_item_proc_p(const tag_item_info* info, tag_opaque_menu* menu, long position,
                                            bool replace);
    static bool mac_menu_insert_menu_proc(tag_opaque_menu* parent, tag_opaque_menu* menu, const char* caption,
                                          long position, bool replace);
    static tag_opaque_menu* mac_template_menu_create_proc(const tag_menu_info* info);
    static bool mac_template_menu_append_item_proc(tag_opaque_menu* menu, const tag_item_info* info);

private:
    static inline MacMenuBarInfo* sMenuBar = nullptr;
};
