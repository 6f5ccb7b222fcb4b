/*
 * Holds the menu tree and writes it out depth first. A parent owns its children and decides at
 * append time whether a node's platform and kind are allowed; a refused node is destroyed with the
 * pointer that carried it. While writing, the parent calls header, body and footer on each child
 * in that order and passes along the platform block in force, so that neighbours of one platform
 * share a single block. Nodes carry no link to the text: it is handed down as a parameter and only
 * appended to.
 */
#include "FM_MenuBuilderObjs.h"

#include "FMNameTables.h"

#include <utility>

namespace {

bool IsWritablePlatform(e_platform_value_t platform)
{
    switch (platform) {
    case mb_platform_win:
    case mb_platform_macclassic:
    case mb_platform_maccarbon:
    case mb_platform_mac:
    // Counts as writable although DirectiveOpening has no directive for it: such a node is written
    // outside any block.
    case mb_platform_all:
        return true;
    default:
        return false;
    }
}

const char* DirectiveOpening(e_platform_value_t platform)
{
    switch (platform) {
    case mb_platform_win:
        return "#IF_WIN";
    case mb_platform_macclassic:
        return "#IF_MACCLASSIC";
    case mb_platform_maccarbon:
        return "#IF_MACCARBON";
    case mb_platform_mac:
        return "#IF_MAC";
    default:
        // mb_platform_all would land here only under a parent limited to one platform, and
        // AcceptsPlatform refuses that combination when the node is appended.
        throw FM_SyntaxError("no platform block for this platform");
    }
}

}  // namespace

// ---- FM_MenuBuilderBaseObj

FM_MenuBuilderBaseObj::FM_MenuBuilderBaseObj(std::string name, e_platform_value_t platform, bool calcForm)
    : name_(std::move(name)), platform_(platform), calcForm_(calcForm)
{
}

// Refusal is the default for the three append methods, so an item, which overrides none of them,
// can have no children.
FM_MenuBuilderBaseObj* FM_MenuBuilderBaseObj::AppendMenuItem(std::unique_ptr<FM_MenuBuilderMenuItemObj>)
{
    return nullptr;
}

FM_MenuBuilderBaseObj* FM_MenuBuilderBaseObj::AppendMenu(std::unique_ptr<FM_MenuBuilderMenuObj>)
{
    return nullptr;
}

FM_MenuBuilderBaseObj* FM_MenuBuilderBaseObj::AppendAppleMenu(std::unique_ptr<FM_AppleMenuBuilderMenuObj>)
{
    return nullptr;
}

void FM_MenuBuilderBaseObj::InsertTabs(std::string& text, int depth) const
{
    text.append(static_cast<size_t>(depth), '\t');
}

void FM_MenuBuilderBaseObj::AppendQuoteToSyntax(std::string& text) const
{
    // The calculation form is pasted into a calculation's text literal, where a quote is doubled.
    text += calcForm_ ? "\"\"" : "\"";
}

void FM_MenuBuilderBaseObj::AppendCFLF(std::string& text) const
{
    // 0xA6 is the pilcrow in Mac Roman: the line break of a calculation's text literal.
    if (calcForm_)
        text += '\xA6';
    text += '\r';
}

// The value goes in unchanged, even in the calculation form; only the enclosing quotes are
// doubled. That works because the Create functions refuse texts holding a quote.
void FM_MenuBuilderBaseObj::AppendQuoted(std::string& text, const std::string& value) const
{
    AppendQuoteToSyntax(text);
    text += value;
    AppendQuoteToSyntax(text);
}

void FM_MenuBuilderBaseObj::AppendLine(std::string& text, const char* line) const
{
    text += line;
    AppendCFLF(text);
}

void FM_MenuBuilderBaseObj::CheckWritablePlatform(e_platform_value_t platform)
{
    if (!IsWritablePlatform(platform))
        throw FM_SyntaxError("platform value has no platform block");
}

// With base mb_platform_all and children for Windows, Windows, Mac and all platforms, the calls
// write #IF_WIN, then nothing, then #END_IF and #IF_MAC, then #END_IF. Directives are written
// without tabs, whatever the depth.
void FM_MenuBuilderBaseObj::SwitchPlatformBlock(std::string& text, e_platform_value_t inForce,
                                                e_platform_value_t base, e_platform_value_t to) const
{
    // Comes before the comparison because a root's header is called with its own platform in
    // force; a bad value there would otherwise compare equal and go unnoticed.
    CheckWritablePlatform(to);
    if (to == inForce)
        return;
    // Closing comes first, so two blocks of the same body are never nested.
    if (inForce != base)
        AppendLine(text, "#END_IF");
    if (to != base)
        AppendLine(text, DirectiveOpening(to));
}

// ---- FM_MenuBuilderComplexObj

FM_MenuBuilderBaseObj* FM_MenuBuilderComplexObj::AppendMenuItem(std::unique_ptr<FM_MenuBuilderMenuItemObj> item)
{
    if (!item || !AcceptsPlatform(item->GetPlatform()) || !AcceptsItem(*item))
        return nullptr;
    return AddChild(std::move(item));
}

FM_MenuBuilderBaseObj* FM_MenuBuilderComplexObj::AppendMenu(std::unique_ptr<FM_MenuBuilderMenuObj> menu)
{
    if (!menu || !AcceptsPlatform(menu->GetPlatform()))
        return nullptr;
    return AddChild(std::move(menu));
}

bool FM_MenuBuilderComplexObj::AcceptsPlatform(e_platform_value_t platform) const
{
    // A menu for one platform takes exactly that value: a mb_platform_mac menu refuses a
    // mb_platform_maccarbon item, and a mb_platform_all item too.
    return GetPlatform() == mb_platform_all || GetPlatform() == platform;
}

bool FM_MenuBuilderComplexObj::AcceptsItem(const FM_MenuBuilderMenuItemObj& item) const
{
    return !item.IsMacOnlyItem();
}

FM_MenuBuilderBaseObj* FM_MenuBuilderComplexObj::AddChild(std::unique_ptr<FM_MenuBuilderBaseObj> child)
{
    // The back pointer does not own. It stays valid, as does the pointer answered below, because
    // growing the vector moves the owning pointers and not the nodes.
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

void FM_MenuBuilderComplexObj::PutSyntaxBody(std::string& text, int depth, e_platform_value_t inForce) const
{
    // `inForce` is the body's base: the platform its children need no block for.
    const e_platform_value_t base = inForce;
    for (const auto& child : children_) {
        child->PutSyntaxHeader(text, depth + 1, inForce, base);
        // The child's platform becomes the base of its own body, so items inside a Windows menu
        // need no further #IF_WIN.
        child->PutSyntaxBody(text, depth + 1, child->GetPlatform());
        inForce = child->PutSyntaxFooter(text, depth + 1, inForce);
    }
    // A block left open by the last child has to end before the footer writes the closing brace.
    if (inForce != base)
        AppendLine(text, "#END_IF");
}

e_platform_value_t FM_MenuBuilderComplexObj::PutSyntaxFooter(std::string& text, int depth, e_platform_value_t) const
{
    InsertTabs(text, depth);
    AppendLine(text, "}");
    // The brace does not end the platform block. Answering the menu's platform keeps the block
    // open for a following sibling of the same platform.
    return GetPlatform();
}

// ---- FM_MenuBuilderMenuObj

std::unique_ptr<FM_MenuBuilderMenuObj> FM_MenuBuilderMenuObj::Create(const tag_menu_info& info, bool calcForm)
{
    // A missing caption is treated as an empty one.
    std::string caption = info.caption ? info.caption : "";
    const char* hostName = nullptr;
    if (caption.find('"') != std::string::npos)
        return nullptr;  // the language has no escape for a quote
    // Id 0 marks a custom menu and is not looked up. Any other id must resolve here, since the
    // header later uses the name without testing the lookup.
    if (info.menu_name_id != 0 && !TRGetFMMenuName(info.menu_name_id, &hostName))
        return nullptr;
    return std::unique_ptr<FM_MenuBuilderMenuObj>(
        new FM_MenuBuilderMenuObj(std::move(caption), info.platform, info.menu_name_id, calcForm));
}

FM_MenuBuilderMenuObj::FM_MenuBuilderMenuObj(std::string name, e_platform_value_t platform, uint32_t menuId,
                                             bool calcForm)
    : FM_MenuBuilderComplexObj(std::move(name), platform, calcForm), menuId_(menuId)
{
}

void FM_MenuBuilderMenuObj::PutSyntaxHeader(std::string& text, int depth, e_platform_value_t inForce,
                                            e_platform_value_t base) const
{
    SwitchPlatformBlock(text, inForce, base, GetPlatform());
    InsertTabs(text, depth);
    text += "FM_MENU ( ";
    // A custom menu always has its caption written, even an empty one: its header may not be empty.
    if (!Name().empty() || menuId_ == 0)
        AppendQuoted(text, Name());
    // A caption File alone gives FM_MENU ( "File" ), a host menu alone gives its bare name between
    // the parentheses, and both together give "File" , and then the name.
    if (menuId_ != 0) {
        const char* hostName = nullptr;
        TRGetFMMenuName(menuId_, &hostName);
        if (!Name().empty())
            text += " , ";
        text += hostName;
    }
    text += " )";
    AppendCFLF(text);
    InsertTabs(text, depth);
    AppendLine(text, "{");
}

// ---- FM_AppleMenuBuilderMenuObj

std::unique_ptr<FM_AppleMenuBuilderMenuObj> FM_AppleMenuBuilderMenuObj::Create(const char* caption, bool calcForm)
{
    // Unlike an ordinary menu, a null caption is refused here; an empty string is accepted.
    if (!caption || std::string(caption).find('"') != std::string::npos)
        return nullptr;
    return std::unique_ptr<FM_AppleMenuBuilderMenuObj>(new FM_AppleMenuBuilderMenuObj(caption, calcForm));
}

FM_AppleMenuBuilderMenuObj::FM_AppleMenuBuilderMenuObj(std::string name, bool calcForm)
    : FM_MenuBuilderMenuObj(std::move(name), mb_platform_mac, 0, calcForm)
{
}

// Writes no platform directive. The bar takes this menu only as its first child, so no block can
// be open at this point.
void FM_AppleMenuBuilderMenuObj::PutSyntaxHeader(std::string& text, int depth, e_platform_value_t,
                                                 e_platform_value_t) const
{
    InsertTabs(text, depth);
    text += "FM_APPMENU ( ";
    AppendQuoted(text, Name());
    text += " )";
    AppendCFLF(text);
    InsertTabs(text, depth);
    AppendLine(text, "{");
}

e_platform_value_t FM_AppleMenuBuilderMenuObj::PutSyntaxFooter(std::string& text, int depth,
                                                               e_platform_value_t inForce) const
{
    FM_MenuBuilderComplexObj::PutSyntaxFooter(text, depth, inForce);
    // Matches the header, which opened no block. Answering mb_platform_mac would leave a following
    // Mac menu without its #IF_MAC and make a menu for another platform write a stray #END_IF.
    return mb_platform_all;
}

bool FM_AppleMenuBuilderMenuObj::AcceptsPlatform(e_platform_value_t platform) const
{
    // The body's base is mb_platform_mac, so items with that value need no block, while classic
    // and Carbon items get their own inside the menu.
    return platform == mb_platform_macclassic || platform == mb_platform_maccarbon || platform == mb_platform_mac;
}

bool FM_AppleMenuBuilderMenuObj::AcceptsItem(const FM_MenuBuilderMenuItemObj&) const
{
    // Lifts the one restriction of the base class, which turns away Quit and Preferences.
    return true;
}

// ---- FM_MenuBuilderPopupMenuObj

FM_MenuBuilderPopupMenuObj::FM_MenuBuilderPopupMenuObj(bool context, bool calcForm)
    : FM_MenuBuilderComplexObj(std::string(), mb_platform_all, calcForm), context_(context)
{
}

// The platform arguments can be ignored: this node is built for all platforms and its header is
// written as the root's.
void FM_MenuBuilderPopupMenuObj::PutSyntaxHeader(std::string& text, int depth, e_platform_value_t,
                                                 e_platform_value_t) const
{
    InsertTabs(text, depth);
    text += context_ ? "FM_CONTEXTMENU (" : "FM_POPUPMENU (";
    text += " )";
    AppendCFLF(text);
    InsertTabs(text, depth);
    AppendLine(text, "{");
}

// ---- FM_MenuBuilderMBarObj

FM_MenuBuilderMBarObj::FM_MenuBuilderMBarObj(bool calcForm)
    : FM_MenuBuilderComplexObj(std::string(), mb_platform_all, calcForm)
{
}

FM_MenuBuilderBaseObj* FM_MenuBuilderMBarObj::AppendMenuItem(std::unique_ptr<FM_MenuBuilderMenuItemObj>)
{
    // The builder reports false and the bar stays open for further menus.
    return nullptr;  // a bar holds menus only
}

FM_MenuBuilderBaseObj* FM_MenuBuilderMBarObj::AppendAppleMenu(std::unique_ptr<FM_AppleMenuBuilderMenuObj> menu)
{
    // The same test refuses a second application menu.
    if (!menu || HasChildren())
        return nullptr;  // only as the bar's first element
    return AddChild(std::move(menu));
}

void FM_MenuBuilderMBarObj::PutSyntaxHeader(std::string& text, int depth, e_platform_value_t,
                                            e_platform_value_t) const
{
    InsertTabs(text, depth);
    AppendLine(text, "FM_MENUBAR ()");
    InsertTabs(text, depth);
    AppendLine(text, "{");
}
