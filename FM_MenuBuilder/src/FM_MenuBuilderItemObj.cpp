/*
 * Turns one item record into a node, and the node into one line of menu code. The constructor
 * first drops the fields that the item's kind does not write, then Create checks what is left, so
 * the writing methods can rely on known commands, usable keys and texts without quotes. The
 * platform is the exception: it is checked only when the header is written, where a bad value
 * throws and stops the whole text.
 */
#include "FM_MenuBuilderObjs.h"

#include "FMNameTables.h"
#include "FMSyntaxParserBase.h"

#include <utility>

namespace {

bool HoldsQuote(const std::string& text)
{
    return text.find('"') != std::string::npos;
}

std::string TextOrEmpty(const char* text)
{
    return text ? text : "";
}

// A key the reader gives back without error: a key name, or one byte other than a quote and DEL.
bool IsWritableKey(int32_t key)
{
    // A negative key is the bitwise complement of an index into shortcutMap: -1 stands for entry 0
    // and -3 for entry 2. The lowest key allowed is the complement of the last index.
    if (key < 0)
        return key >= ~(kShortcutMapCount - 1);
    // Zero passes as well; it means that the item has no shortcut.
    return key <= 0xFF && key != '"' && key != 0x7F;
}

bool HasShortcutAndUserString(e_item_kind_t kind)
{
    return kind == mb_item_kind_menuitem || kind == mb_item_kind_script;
}

}  // namespace

std::unique_ptr<FM_MenuBuilderMenuItemObj> FM_MenuBuilderMenuItemObj::Create(const tag_item_info& info,
                                                                             bool calcForm)
{
    // Refused before the constructor runs, because the kind decides which part of item_data is
    // read.
    if (info.kind < mb_item_kind_menuitem || info.kind > mb_item_kind_macpreferences)
        return nullptr;
    std::unique_ptr<FM_MenuBuilderMenuItemObj> item(new FM_MenuBuilderMenuItemObj(info, calcForm));
    const char* hostName = nullptr;
    // PutCommandOrScript repeats this lookup without testing its result, so an id that fails here
    // must not get into the tree.
    if (item->kind_ == mb_item_kind_menuitem && !TRGetFMMenuItemName(item->commandId_, &hostName))
        return nullptr;
    // These are the kept values, not the record's: a separator whose record has a quote in its
    // caption passes, since its caption was dropped.
    if (HoldsQuote(item->Name()) || HoldsQuote(item->scriptName_) || HoldsQuote(item->userString_))
        return nullptr;  // the language has no escape for a quote
    if (!IsWritableKey(item->key_))
        return nullptr;
    return item;
}

FM_MenuBuilderMenuItemObj::FM_MenuBuilderMenuItemObj(const tag_item_info& info, bool calcForm)
    : FM_MenuBuilderBaseObj(info.kind == mb_item_kind_menuseparator ? std::string() : TextOrEmpty(info.caption),
                            info.platform, calcForm),
      kind_(info.kind),
      modifiers_(mb_modifier_none),
      key_(0),
      enabled_(info.enabled != 0),
      commandId_(0),
      checked_(info.kind == mb_item_kind_script && info.checked != 0)
{
    // Keep only what the item's kind writes, so that what it does not write cannot refuse it.
    if (HasShortcutAndUserString(kind_)) {
        // Other modifier bits are masked off, so PutShortcut can compare with mb_modifier_none to
        // learn whether CTRL or ALT is set.
        modifiers_ = static_cast<e_modifier_t>(info.modifiers & (mb_modifier_ctrl | mb_modifier_alt));
        key_ = info.key;
        userString_ = TextOrEmpty(info.user_string);
    }
    if (kind_ == mb_item_kind_menuitem)
        commandId_ = info.item_data.fmaker.item_name_id;
    else if (kind_ != mb_item_kind_menuseparator)
        scriptName_ = TextOrEmpty(info.item_data.script_name);
}

bool FM_MenuBuilderMenuItemObj::IsMacOnlyItem() const
{
    return kind_ == mb_item_kind_macquit || kind_ == mb_item_kind_macpreferences;
}

void FM_MenuBuilderMenuItemObj::PutSyntaxHeader(std::string& text, int, e_platform_value_t inForce,
                                                e_platform_value_t base) const
{
    // Needed here for Quit and Preferences, which skip SwitchPlatformBlock and the same check
    // inside it.
    CheckWritablePlatform(GetPlatform());
    // Quit and Preferences stand in whatever block is open: they neither open nor close one.
    if (!IsMacOnlyItem())
        SwitchPlatformBlock(text, inForce, base, GetPlatform());
}

void FM_MenuBuilderMenuItemObj::PutSyntaxBody(std::string& text, int depth, e_platform_value_t) const
{
    InsertTabs(text, depth);
    switch (kind_) {
    case mb_item_kind_menuseparator:
        // Returns before the common ending, so a disabled separator is written like an enabled
        // one.
        AppendLine(text, "FM_MENUITEMSEPARATOR ()");
        return;
    case mb_item_kind_menuitem:
    case mb_item_kind_script:
        PutCommandOrScript(text);
        break;
    case mb_item_kind_macquit:
    case mb_item_kind_macpreferences:
        text += kind_ == mb_item_kind_macquit ? "FM_MACQUITITEM ( " : "FM_MACPREFERENCES ( ";
        AppendQuoted(text, Name());
        text += ", ";
        AppendQuoted(text, scriptName_);
        break;
    }
    if (!enabled_)
        text += ", Disabled";
    text += " )";
    AppendCFLF(text);
}

e_platform_value_t FM_MenuBuilderMenuItemObj::PutSyntaxFooter(std::string&, int, e_platform_value_t inForce) const
{
    // The header opened no block for Quit or Preferences, so the block from before is still in
    // force. Answering the item's own platform could make the next sibling close a block that was
    // never opened.
    return IsMacOnlyItem() ? inForce : GetPlatform();
}

void FM_MenuBuilderMenuItemObj::PutCommandOrScript(std::string& text) const
{
    if (kind_ == mb_item_kind_menuitem) {
        text += "FM_MENUITEM ( ";
        // Without a caption the host command's name stands alone; a script item below writes its
        // caption even when empty, which keeps the script name in second place.
        if (!Name().empty()) {
            AppendQuoted(text, Name());
            text += ", ";
        }
        const char* hostName = nullptr;
        TRGetFMMenuItemName(commandId_, &hostName);
        text += hostName;
    } else {
        text += "FM_MENUSCRIPTITEM ( ";
        AppendQuoted(text, Name());
        text += ", ";
        AppendQuoted(text, scriptName_);
    }
    PutShortcut(text);
    if (!userString_.empty()) {
        text += ", String:";
        AppendQuoted(text, userString_);
    }
    if (checked_)
        text += ", Check-On";
}

void FM_MenuBuilderMenuItemObj::PutShortcut(std::string& text) const
{
    if (key_ == 0)
        return;  // modifiers alone make no shortcut the reader accepts
    // Only a function key stands alone: any other key written alone reads back as CTRL + key,
    // a shortcut the item does not have.
    const bool functionKey = key_ < 0 && ~key_ >= kFirstFunctionKeyIndex;
    // An S without modifiers writes nothing, while a key whose index is kFirstFunctionKeyIndex or
    // higher is written by name alone. This relies on the function keys filling the end of
    // shortcutMap.
    if (modifiers_ == mb_modifier_none && !functionKey)
        return;
    text += ", ";
    if (modifiers_ & mb_modifier_ctrl)
        text += "CTRL + ";
    if (modifiers_ & mb_modifier_alt)
        text += "ALT + ";
    // A positive key is written as that single byte, a negative one as its table name. S with both
    // modifiers gives , CTRL + ALT + "S" in the plain form.
    AppendQuoted(text, key_ > 0 ? std::string(1, static_cast<char>(key_)) : std::string(shortcutMap[~key_]));
}
