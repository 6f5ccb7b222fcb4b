/*
 * Exposes the builders as plain functions on an opaque handle, which is an FM_Builder pointer in
 * disguise. Each function tests its pointers and then forwards to a virtual method, so the kind of
 * builder chosen at creation decides which calls succeed. Exceptions from construction are caught
 * here, those from building and writing inside the builder.
 */
#include "FM_MenuBuilder.h"

#include "FM_Builder.h"

namespace {

FM_Builder* AsBuilder(tag_opaque_mbuilder* builder)
{
    return reinterpret_cast<FM_Builder*>(builder);
}

template <typename MakeBuilder>
tag_opaque_mbuilder* CreateBuilder(MakeBuilder make)
{
    try {
        // Converted to the base class before the cast, because AsBuilder casts the handle back to
        // exactly this type.
        FM_Builder* builder = make();
        return reinterpret_cast<tag_opaque_mbuilder*>(builder);
    } catch (...) {
        // Covers failed allocation and a hierarchical root record that cannot be written.
        return nullptr;
    }
}

}  // namespace

tag_opaque_mbuilder* mbuilder_create_mbar_builder(bool calcForm)
{
    return CreateBuilder([&] { return new FM_MenuBarBuilder(calcForm); });
}

tag_opaque_mbuilder* mbuilder_create_context_menu_builder(bool calcForm)
{
    return CreateBuilder([&] { return new FM_MenuBuilder(FM_MenuBuilder::kContextMenu, calcForm, nullptr); });
}

tag_opaque_mbuilder* mbuilder_create_popup_menu_builder(bool calcForm)
{
    return CreateBuilder([&] { return new FM_MenuBuilder(FM_MenuBuilder::kPopupMenu, calcForm, nullptr); });
}

tag_opaque_mbuilder* mbuilder_create_hier_menu_builder(const tag_menu_info* info, bool calcForm)
{
    if (!info)
        return nullptr;
    return CreateBuilder([&] { return new FM_MenuBuilder(FM_MenuBuilder::kHierMenu, calcForm, info); });
}

void mbuilder_dispose_builder(tag_opaque_mbuilder* builder)
{
    // Frees the whole tree through the virtual destructor; a null handle is harmless.
    delete AsBuilder(builder);
}

bool mbuilder_begin_mbar(tag_opaque_mbuilder* builder)
{
    return builder && AsBuilder(builder)->AppendMenuBar();
}

bool mbuilder_end_mbar(tag_opaque_mbuilder* builder)
{
    // Goes up one level from whatever node is open, so every begun menu must be ended first;
    // otherwise the bar stays open and yields no text.
    return builder && AsBuilder(builder)->FinishItem();
}

bool mbuilder_begin_apple_menu(tag_opaque_mbuilder* builder, const char* caption)
{
    return builder && AsBuilder(builder)->AppendAppleMenu(caption);
}

bool mbuilder_end_apple_menu(tag_opaque_mbuilder* builder)
{
    return mbuilder_end_menu(builder);
}

bool mbuilder_begin_menu(tag_opaque_mbuilder* builder, const tag_menu_info* info)
{
    return builder && info && AsBuilder(builder)->AppendMenu(*info);
}

bool mbuilder_end_menu(tag_opaque_mbuilder* builder)
{
    return builder && AsBuilder(builder)->FinishItem();
}

bool mbuilder_menu_append_item(tag_opaque_mbuilder* builder, const tag_item_info* info)
{
    return builder && info && AsBuilder(builder)->AppendMenuItem(*info);
}

bool mbuilder_get_syntax_length(tag_opaque_mbuilder* builder, long* length)
{
    return builder && length && AsBuilder(builder)->GetSyntaxLength(length);
}

bool mbuilder_get_syntax(tag_opaque_mbuilder* builder, char* buffer)
{
    // The buffer's size cannot be checked here. On failure nothing is copied.
    return builder && buffer && AsBuilder(builder)->GetSyntax(buffer);
}
