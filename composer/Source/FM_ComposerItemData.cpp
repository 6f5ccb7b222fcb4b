/*
 * Turns one outline row into calls on the menu writer, and ties host menus and commands to their
 * symbolic names. A bar or menu opens in its header and closes in its footer, so its children have
 * to be written between the two; an item writes itself whole in its body. Each of these methods
 * passes the writer's result straight back, which lets the caller stop at a failure. For host
 * command items the numeric id leads and the stored name follows it.
 */
#include "FM_ComposerItemData.h"

#include "FMNameTables.h"
#include "FM_MenuBuilder.h"

#include <utility>

FM_ComposerItemData::FM_ComposerItemData(short propertyDlgID, std::string name, e_platform_value_t platform,
                                         unsigned char hasName)
    : mName(std::move(name)), mPlatform(platform), mPropertyDlgID(propertyDlgID), mHasName(hasName)
{
}

// --- menu bar

FM_ComposerMenuBarData::FM_ComposerMenuBarData() : FM_ComposerItemData(0, std::string(), mb_platform_all, 1) {}

std::unique_ptr<FM_ComposerItemData> FM_ComposerMenuBarData::Clone() const
{
    return std::make_unique<FM_ComposerMenuBarData>(*this);
}

bool FM_ComposerMenuBarData::BuildSyntaxHeader(tag_opaque_mbuilder* builder)
{
    return mbuilder_begin_mbar(builder);
}

bool FM_ComposerMenuBarData::BuildSyntaxFooter(tag_opaque_mbuilder* builder)
{
    return mbuilder_end_mbar(builder);
}

// --- menu

FM_ComposerMenuData::FM_ComposerMenuData(short propertyDlgID, std::string name, unsigned long hostMenuID,
                                         e_platform_value_t platform, unsigned char hasName)
    : FM_ComposerItemData(propertyDlgID, std::move(name), platform, hasName), mHostMenuID(hostMenuID)
{
}

std::unique_ptr<FM_ComposerItemData> FM_ComposerMenuData::Clone() const
{
    return std::make_unique<FM_ComposerMenuData>(*this);
}

const char* FM_ComposerMenuData::GetScriptOrOrigMenuName()
{
    // Id 0 marks a custom menu and skips the lookup. The name is emptied again after a failed
    // lookup, so that nothing the call may have left in it reaches the caller.
    const char* name = "";
    if (mHostMenuID != 0 && !TRGetFMMenuName(uint32_t(mHostMenuID), &name))
        name = "";
    return name;
}

bool FM_ComposerMenuData::BuildSyntaxHeader(tag_opaque_mbuilder* builder)
{
    // The application menu is written by its name alone: platform, host id and HasName() play no
    // part.
    if (IsAppleMenu())
        return mbuilder_begin_apple_menu(builder, mName.c_str());
    // A null caption means that the menu has no name of its own. The id needs the cast because
    // braces refuse a narrowing from unsigned long.
    const tag_menu_info info{mPlatform, HasName() ? mName.c_str() : nullptr, uint32_t(mHostMenuID)};
    return mbuilder_begin_menu(builder, &info);
}

bool FM_ComposerMenuData::BuildSyntaxFooter(tag_opaque_mbuilder* builder)
{
    // Has to choose as the header did, so the application-menu flag must not change while the
    // menu's children are being written.
    return IsAppleMenu() ? mbuilder_end_apple_menu(builder) : mbuilder_end_menu(builder);
}

// --- item

FM_ComposerMenuItemData::FM_ComposerMenuItemData(short propertyDlgID, std::string name, e_platform_value_t platform,
                                                 unsigned char hasName, e_item_kind_t kind, e_modifier_t modifier,
                                                 long key, bool enabled, bool checked, std::string scriptName,
                                                 unsigned long hostCommandID, std::string userString)
    : FM_ComposerItemData(propertyDlgID, kind == mb_item_kind_menuseparator ? kSeparatorName : std::move(name),
                          platform, hasName),
      mKind(kind),
      mModifier(modifier),
      mKey(key),
      mEnabled(enabled),
      mChecked(checked),
      mScriptOrCommandName(std::move(scriptName)),
      mHostCommandID(hostCommandID),
      mUserString(std::move(userString)),
      mCanBeQuitItem(kind == mb_item_kind_macquit),
      mCanBePreferences(kind == mb_item_kind_macpreferences)
{
}

std::unique_ptr<FM_ComposerItemData> FM_ComposerMenuItemData::Clone() const
{
    return std::make_unique<FM_ComposerMenuItemData>(*this);
}

short FM_ComposerMenuItemData::GetIconId() const
{
    // A kind without a case falls through to 0, for which the outline draws no icon and starts the
    // text further left.
    switch (mKind) {
    case mb_item_kind_menuitem: return 133;
    case mb_item_kind_script: return 131;
    case mb_item_kind_menuseparator: return 132;
    case mb_item_kind_macquit: return 134;
    case mb_item_kind_macpreferences: return 135;
    }
    return 0;
}

void FM_ComposerMenuItemData::SetName(const std::string& name)
{
    mName = mKind == mb_item_kind_menuseparator ? kSeparatorName : name;
}

const char* FM_ComposerMenuItemData::GetScriptOrOrigMenuName()
{
    // Not const, because a successful lookup refreshes the stored name. After a failed one the
    // last stored name is answered. The pointer leads into the member string and goes stale when
    // that string changes.
    const char* name = nullptr;
    if (mKind == mb_item_kind_menuitem && TRGetFMMenuItemName(uint32_t(mHostCommandID), &name))
        mScriptOrCommandName = name;
    return mScriptOrCommandName.c_str();
}

void FM_ComposerMenuItemData::SetScriptOrOrigMenuName(const char* name)
{
    const char* text = name != nullptr ? name : "";
    // Kinds other than host commands keep their id untouched. The text is stored even if no
    // command bears it, in which case the id is 0.
    if (mKind == mb_item_kind_menuitem) {
        uint32_t id = 0;
        mHostCommandID = TRGetFMMenuItemID(text, &id) ? id : 0;
    }
    mScriptOrCommandName = text;
}

bool FM_ComposerMenuItemData::BuildSyntaxBody(tag_opaque_mbuilder* builder)
{
    // Empty braces zero the structure, so a field that neither branch sets does not hold garbage.
    tag_item_info info{};
    info.platform = mPlatform;
    info.kind = mKind;
    info.modifiers = mModifier;
    info.key = int32_t(mKey);
    info.enabled = mEnabled;
    // The structure borrows the row's strings instead of copying them; the row must stay unchanged
    // until the append below returns.
    info.user_string = mUserString.c_str();
    if (mKind == mb_item_kind_menuitem) {
        // Without its own caption the writer gives the host command's default one.
        info.caption = HasName() ? mName.c_str() : nullptr;
        info.item_data.fmaker.item_name_id = uint32_t(mHostCommandID);
        // A host command item is written unchecked whatever mChecked holds.
        info.checked = false;
    } else {
        // Here the name is passed even when HasName() is false.
        info.caption = mName.c_str();
        info.item_data.script_name = mScriptOrCommandName.c_str();
        info.checked = mChecked;
    }
    return mbuilder_menu_append_item(builder, &info);
}
