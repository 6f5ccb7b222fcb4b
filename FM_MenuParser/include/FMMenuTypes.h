// Records, callback table and result codes through which the menu code reader builds menus.
#pragma once

#include <cstdint>

// Platform mask of a statement: the parser passes the mask of the active platform block ANDed with
// the platform it builds for.
enum e_platform_value_t : int32_t {
    mb_platform_none = 0,
    mb_platform_win = 1,
    mb_platform_macclassic = 2,
    mb_platform_maccarbon = 4,
    mb_platform_mac = 6,
    mb_platform_all = 7,
};

// Shortcut modifier bits.
enum e_modifier_t : int32_t {
    mb_modifier_none = 0,
    mb_modifier_ctrl = 1,
    mb_modifier_alt = 2,
};

enum e_item_kind_t : int32_t {
    mb_item_kind_menuitem = 1,        // host command
    mb_item_kind_script = 2,          // script by name
    mb_item_kind_menuseparator = 3,
    mb_item_kind_macquit = 4,         // the Mac Quit item
    mb_item_kind_macpreferences = 5,  // the Mac Preferences item
};

// Result codes of the parse operations and the flat entries. A failed parse reports the line
// where the reader stopped. Where the language leaves the reader a choice:
// - Platform directives are checked for right after a statement and again at the top of the next
//   pass of the statement loop (the check after a statement belongs to the loop), so at most two
//   directive lines stand between two statements.
// - A directive that fails (codes 1, 3 and 4) is not consumed: the error line is the directive's.
// - Host command and menu names are matched over their full length: a NUL inside a name makes it
//   unknown (16 or 17) rather than cutting it short.
enum e_parse_result_t : int32_t {
    mb_parse_ok = 0,
    mb_parse_missing_token = 1,         // an expected token is missing
    mb_parse_unterminated = 2,          // string without closing quote; text ends inside a block
    mb_parse_endif_outside_block = 3,   // #END_IF outside a platform block
    mb_parse_nested_block = 4,          // platform block opened inside a platform block
    mb_parse_no_text = 7,               // text null or empty
    mb_parse_misplaced_keyword = 8,     // keyword not allowed there, or nothing resulted
    mb_parse_missing_callback = 10,     // callback table lacks a member this parse needs
    mb_parse_callback_failed = 11,      // a callback failed, or an exception was caught
    mb_parse_bad_shortcut_key = 13,     // key code 127 or unknown key name
    mb_parse_scripts_not_allowed = 15,  // script item where scripts are not allowed
    mb_parse_unknown_command = 16,      // host command name not in the table
    mb_parse_unknown_menu = 17,         // host menu name not in the table
    mb_parse_wrong_kind = 18,           // text describes another kind of menu than asked for
    mb_parse_nesting_too_deep = 19,     // menus nested deeper than kMaxMenuNesting
};

// Menus may nest at most this deep (the root or bar menus count as level 1); deeper code is
// refused so that hostile input cannot exhaust the host's stack.
constexpr int kMaxMenuNesting = 64;

// Handles are opaque to the parser: the callbacks create and own what they point to.
struct tag_opaque_mbar;
struct tag_opaque_menu;

// Every pointer below points into storage the parser owns and is valid only during the callback
// that receives it; callbacks copy what they keep.
struct tag_menu_info {
    e_platform_value_t platform;
    const char* caption;    // null: the host's default caption of menu_name_id
    uint32_t menu_name_id;  // host menu id, 0 for a custom menu
};

struct tag_item_info {
    e_platform_value_t platform;
    e_item_kind_t kind;
    const char* caption;     // null: the host's default caption of the command
    e_modifier_t modifiers;
    int32_t key;             // > 0 character code, < 0 complement of a key-name index, 0 none
    uint8_t enabled;
    const char* user_string; // "" when a command or script item has none; null for Quit,
                             // Preferences and separators
    union {
        struct {
            uint32_t item_name_id;  // kind 1: host command id
        } fmaker;
        const char* script_name;    // kinds 2, 4 and 5
    } item_data;                    // pointer-sized; 0 for separators
    uint8_t checked;
};
static_assert(sizeof(tag_item_info::item_data) == sizeof(void*), "item_data holds a pointer");

// The table through which the reader builds menus, in its fixed member order.
struct menu_callbacks_t {
    tag_opaque_mbar* (*mbar_create_proc)();
    void (*mbar_delete_proc)(tag_opaque_mbar* mbar);
    bool (*mbar_append_menu_proc)(tag_opaque_mbar* mbar, tag_opaque_menu* menu, const tag_menu_info* info);
    tag_opaque_menu* (*menu_create_proc)(const tag_menu_info* info);
    // Never receives null: a menu without a handle (one of another platform, or an application
    // menu when member 7 is absent) is not handed to it.
    void (*menu_delete_proc)(tag_opaque_menu* menu);
    bool (*menu_append_item_proc)(tag_opaque_menu* menu, const tag_item_info* info);
    bool (*menu_append_menu_proc)(tag_opaque_menu* parent, tag_opaque_menu* menu, const tag_menu_info* info);
    // Optional, both set or both null.
    tag_opaque_menu* (*menu_create_apple_menu_proc)();
    bool (*mbar_append_apple_menu_proc)(tag_opaque_mbar* mbar, tag_opaque_menu* menu, const char* caption);
    // Needed only to insert single statements into an existing menu.
    bool (*menu_insert_item_proc)(const tag_item_info* info, tag_opaque_menu* menu, long position, bool insert);
    bool (*menu_insert_menu_proc)(tag_opaque_menu* parent, tag_opaque_menu* menu, const char* caption,
                                  long position, bool insert);
};
