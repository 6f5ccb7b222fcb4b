// Menu code writer: menus handed over element by element, in the reader's records, come back as
// menu code that the reader accepts.
//
// Calling order. Menu bar: create, mbuilder_begin_mbar, optionally mbuilder_begin_apple_menu with
// its items and mbuilder_end_apple_menu, then each menu with mbuilder_begin_menu, its items and
// submenus and mbuilder_end_menu, then mbuilder_end_mbar. Context, pop-up and hierarchical menus:
// create, then items and submenus at the root, which stays open. Then mbuilder_get_syntax_length,
// a buffer of that length plus one, mbuilder_get_syntax (no NUL is written), and
// mbuilder_dispose_builder.
//
// Lines end with CR; in the calculation form with 0xA6 CR and every quote the writer emits doubled.
// Every function answers false (or null) for a null handle or record and for a refused element.
#pragma once

#include "FMMenuTypes.h"

struct tag_opaque_mbuilder;

tag_opaque_mbuilder* mbuilder_create_mbar_builder(bool calcForm);
tag_opaque_mbuilder* mbuilder_create_context_menu_builder(bool calcForm);
tag_opaque_mbuilder* mbuilder_create_popup_menu_builder(bool calcForm);
// The root menu comes from `info`, which is required.
tag_opaque_mbuilder* mbuilder_create_hier_menu_builder(const tag_menu_info* info, bool calcForm);
void mbuilder_dispose_builder(tag_opaque_mbuilder* builder);

bool mbuilder_begin_mbar(tag_opaque_mbuilder* builder);
bool mbuilder_end_mbar(tag_opaque_mbuilder* builder);
bool mbuilder_begin_apple_menu(tag_opaque_mbuilder* builder, const char* caption);
bool mbuilder_end_apple_menu(tag_opaque_mbuilder* builder);
bool mbuilder_begin_menu(tag_opaque_mbuilder* builder, const tag_menu_info* info);
bool mbuilder_end_menu(tag_opaque_mbuilder* builder);
bool mbuilder_menu_append_item(tag_opaque_mbuilder* builder, const tag_item_info* info);

// Length in bytes of the text, without a terminator; false when no text can be written.
bool mbuilder_get_syntax_length(tag_opaque_mbuilder* builder, long* length);
// Copies exactly that many bytes into `buffer`.
bool mbuilder_get_syntax(tag_opaque_mbuilder* builder, char* buffer);
