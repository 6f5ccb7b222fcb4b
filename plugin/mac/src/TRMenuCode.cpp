/*
 * Turns a live menu back into menu source text. TRReadBackMenuCode creates a builder, lets Writer
 * feed it the items, and fetches the finished text. Writer's Items merges the host lists with the
 * real items, and Item hands anything without item data to MenuOrSeparator, which calls Items
 * again for submenus. A builder call that fails stops the whole walk.
 */
#include "TRMenuCode.h"

#include <memory>
#include <vector>

#include "FM_MenuBuilder.h"
#include "FMMenuItemData.h"
#include "TRDynamicItems.h"
#include "TRMacMenuBuild.h"
#include "TRMacMenus.h"

namespace {

// Has to match the number of keys TRKeyGlyph knows, -1 to -25.
constexpr int32_t kKeyNameCount = 25;

using Builder = std::unique_ptr<tag_opaque_mbuilder, void (*)(tag_opaque_mbuilder*)>;

class Writer {
public:
    explicit Writer(tag_opaque_mbuilder* builder) : b_(builder) {}

    // The menu's items, each host list once in its visible place. The copies of the host's entries
    // that an opened menu shows go first, so a list is never written entry by entry.
    bool Items(MenuRef menu, bool appMenu)
    {
        std::vector<TRDynamicItems::Record> lists;
        if (TRDynamicItems::Exists()) {
            // This changes the menu itself, and it must happen before the loop counts the items.
            TRDynamicItems::GetInstance().StripItems(menu);
            lists = TRDynamicItems::GetInstance().GetMenuRecords(menu);
        }
        size_t next = 0;
        uint32_t position = 1;
        for (UInt32 i = 1; i <= CountMenuItems(menu); ++i) {
            // Positions count lists and items together. With a list at 2 and items A and B, A is
            // written at 1, the list at 2 and B at 3. The records have to be in ascending order
            // for this to work.
            for (; next < lists.size() && lists[next].position <= position; ++next, ++position)
                if (!List(lists[next], appMenu))
                    return false;
            if (!Item(menu, i, appMenu))
                return false;
            ++position;
        }
        // Lists placed after the last item, or in a menu without items, are written here.
        for (; next < lists.size(); ++next)
            if (!List(lists[next], appMenu))
                return false;
        return true;
    }

    // The application menu of a bar, captioned with the bar's title.
    bool AppMenu(MenuRef bar, MenuRef app)
    {
        std::string caption = trnative::MenuTitle(bar);
        return mbuilder_begin_apple_menu(b_, caption.c_str()) && Items(app, true) && mbuilder_end_apple_menu(b_);
    }

private:
    bool List(const TRDynamicItems::Record& list, bool appMenu)
    {
        tag_item_info info{};
        info.platform = appMenu ? mb_platform_mac : mb_platform_all;
        info.kind = mb_item_kind_menuitem;
        info.caption = nullptr;  // a list has no caption of its own
        info.enabled = uint8_t(list.enabled ? 1 : 0);
        info.user_string = list.userString.c_str();
        // A list is identified by its command ID, as it has no caption to go by.
        info.item_data.fmaker.item_name_id = uint32_t(list.commandID);
        return mbuilder_menu_append_item(b_, &info);
    }

    bool Item(MenuRef menu, MenuItemIndex i, bool appMenu)
    {
        FMMenuItemData data;
        if (!FMMenuItemData::Probe(menu, i, data))
            return MenuOrSeparator(menu, i);
        std::string text = TRItemText(menu, i);
        // An item without text is left out, which doesn't count as a failure.
        if (text.empty())
            return true;
        tag_item_info info{};
        info.platform = appMenu ? mb_platform_mac : mb_platform_all;
        info.kind = e_item_kind_t(data.kind);
        // The builder gets pointers into text and data, so both must live until the append call
        // below.
        info.caption = text.c_str();
        info.key = TRItemShortcutKey(menu, i);
        info.modifiers = TRItemShortcutModifiers(menu, i, info.key);
        info.enabled = data.enabled;
        info.user_string = data.userString.c_str();
        // A host command is identified by its ID and any other item by its script name; only the
        // member that fits the kind is set.
        if (data.kind == FMMenuItemData::kHostCommand)
            info.item_data.fmaker.item_name_id = uint32_t(data.commandID);
        else
            info.item_data.script_name = data.scriptName.c_str();
        // The check mark is kept for script items but written as 0 for host commands.
        info.checked = data.kind == FMMenuItemData::kHostCommand ? 0 : data.checked;
        return mbuilder_menu_append_item(b_, &info);
    }

    // An item without item data: a submenu, or a separator (which carries no data either).
    bool MenuOrSeparator(MenuRef menu, MenuItemIndex i)
    {
        MenuRef sub = TRItemSubmenu(menu, i);
        if (!sub) {
            MenuItemAttributes attributes = 0;
            GetMenuItemAttributes(menu, i, &attributes);
            // An item that is neither a submenu nor a separator and has no data can't be
            // expressed, so it is skipped.
            if (!(attributes & kMenuItemAttrSeparator))
                return true;
            tag_item_info info{};
            info.platform = mb_platform_all;
            info.kind = mb_item_kind_menuseparator;
            info.enabled = 1;
            return mbuilder_menu_append_item(b_, &info);
        }
        std::string title = trnative::MenuTitle(sub);
        // A submenu without a title is skipped together with everything inside it.
        if (title.empty())
            return true;
        // The application menu is recognised by its item's text and takes its caption from the
        // enclosing bar, not from its own title.
        if (TRItemText(menu, i) == kTRAppleMenuTitle)
            return AppMenu(menu, sub);
        tag_menu_info info{mb_platform_all, title.c_str(), 0};
        return mbuilder_begin_menu(b_, &info) && Items(sub, false) && mbuilder_end_menu(b_);
    }

    tag_opaque_mbuilder* b_;
};

}  // namespace

// A character key comes back as its positive code, a named key as -1 to -25, and no shortcut as 0.
int32_t TRItemShortcutKey(MenuRef menu, MenuItemIndex item)
{
    UInt16 character = 0;
    if (GetMenuItemCommandKey(menu, item, false, &character) == noErr && character)
        return character;
    SInt16 glyph = 0;
    // Searches TRKeyGlyph in reverse: the up arrow is third in its table, so its glyph gives -3.
    if (GetMenuItemKeyGlyph(menu, item, &glyph) == noErr && glyph)
        for (int32_t key = -1; key >= -kKeyNameCount; --key)
            if (TRKeyGlyph(key) == glyph)
                return key;
    return 0;
}

e_modifier_t TRItemShortcutModifiers(MenuRef menu, MenuItemIndex item, int32_t key)
{
    UInt8 modifiers = 0;
    GetMenuItemModifiers(menu, item, &modifiers);
    int32_t out = mb_modifier_none;
    // Carbon stores the absence of Command, so a clear bit means that Command is used. It is
    // written as ctrl, and only if there is a key, since an item without a shortcut has the bit
    // clear too.
    if (key != 0 && !(modifiers & kMenuNoCommandModifier))
        out |= mb_modifier_ctrl;
    if (modifiers & kMenuOptionModifier)
        out |= mb_modifier_alt;
    return e_modifier_t(out);
}

// Passing mainBar wraps the items in a bar, while a context menu is written without a wrapper. The
// code argument changes only on success.
bool TRReadBackMenuCode(MenuRef menu, bool mainBar, std::string& code)
{
    Builder builder(mainBar ? mbuilder_create_mbar_builder(false) : mbuilder_create_context_menu_builder(false),
                    mbuilder_dispose_builder);
    if (!builder || !menu)
        return false;
    Writer writer(builder.get());
    bool ok = mainBar ? mbuilder_begin_mbar(builder.get()) && writer.Items(menu, false) && mbuilder_end_mbar(builder.get())
                      : writer.Items(menu, false);
    long length = 0;
    if (!ok || !mbuilder_get_syntax_length(builder.get(), &length) || length < 0)
        return false;
    // The extra byte is for the terminating zero, which is not copied into code.
    std::vector<char> text(size_t(length) + 1, '\0');
    if (!mbuilder_get_syntax(builder.get(), text.data()))
        return false;
    code.assign(text.data(), size_t(length));
    return true;
}
