/*
 * Grows a tree of menu nodes from a stream of append calls and turns it into text when the text is
 * first asked for. One pointer, current_, marks the open node: an appended menu becomes current,
 * an appended item does not, and FinishItem climbs to the parent. A null current_ means either a
 * finished root or a refused menu, so menuRefused_ is kept to tell the two apart. Exceptions from
 * allocation or from node writing end here as a false result.
 */
#include "FM_Builder.h"

#include <cstring>
#include <stdexcept>
#include <utility>

// ---- FM_Builder

bool FM_Builder::AppendMenu(const tag_menu_info& info)
{
    if (!current_)
        return false;
    try {
        auto menu = FM_MenuBuilderMenuObj::Create(info, calcForm_);
        // The reader refuses menus nested deeper than kMaxMenuNesting.
        const bool fits = NestingAtCurrent() < kMaxMenuNesting;
        // The level count is taken before the menu is added, so a menu is accepted while fewer
        // than kMaxMenuNesting levels are open.
        current_ = menu && fits ? current_->AppendMenu(std::move(menu)) : nullptr;
    } catch (...) {
        current_ = nullptr;
    }
    menuRefused_ = menuRefused_ || !current_;
    return current_ != nullptr;
}

bool FM_Builder::AppendMenuItem(const tag_item_info& info)
{
    if (!current_)
        return false;
    try {
        auto item = FM_MenuBuilderMenuItemObj::Create(info, calcForm_);
        // A refused item leaves current_ and menuRefused_ alone: it is missing from the text, but
        // building goes on.
        return item && current_->AppendMenuItem(std::move(item)) != nullptr;
    } catch (...) {
        return false;
    }
}

bool FM_Builder::FinishItem()
{
    if (!current_)
        return false;
    if (FM_MenuBuilderBaseObj* parent = current_->GetParent()) {
        current_ = parent;
        return true;
    }
    if (current_ != Root())
        return false;
    // For a bar this null is what GenerateSyntax waits for; for a menu writer it rules out
    // generating text, because the root has to be open then.
    current_ = nullptr;
    return true;
}

bool FM_Builder::GetSyntaxLength(long* length)
{
    *length = 0;
    try {
        if (!HasText() && !GenerateSyntax())
            return false;
    } catch (...) {
        return false;
    }
    *length = static_cast<long>(syntax_.size());
    return *length != 0;
}

bool FM_Builder::GetSyntax(char* buffer)
{
    try {
        if (!HasText() && !GenerateSyntax())
            return false;
    } catch (...) {
        return false;
    }
    std::memcpy(buffer, syntax_.data(), syntax_.size());
    return true;
}

// In a bar with a menu and its submenu open this gives 0 + 2 = 2; in a pop-up with one submenu
// open, 1 + 1 = 2.
int FM_Builder::NestingAtCurrent() const
{
    int nesting = RootNesting();
    for (const FM_MenuBuilderBaseObj* node = current_; node && node != Root(); node = node->GetParent())
        ++nesting;
    return nesting;
}

void FM_Builder::WriteTree(const FM_MenuBuilderBaseObj& root)
{
    // The root stands outside any platform block; a hierarchical root of one platform puts its
    // children in that platform's block instead, inside its braces.
    std::string text;
    root.PutSyntaxHeader(text, 0, root.GetPlatform(), mb_platform_all);
    root.PutSyntaxBody(text, 0, mb_platform_all);
    root.PutSyntaxFooter(text, 0, mb_platform_all);
    // Stored only after the whole walk succeeded, so an exception halfway leaves syntax_ empty and
    // HasText false.
    syntax_ = std::move(text);
}

// ---- FM_MenuBarBuilder

bool FM_MenuBarBuilder::AppendMenuBar()
{
    if (root_)
        return false;
    try {
        root_ = std::make_unique<FM_MenuBuilderMBarObj>(calcForm_);
    } catch (...) {
        return false;
    }
    current_ = root_.get();
    return true;
}

bool FM_MenuBarBuilder::AppendAppleMenu(const char* caption)
{
    // The application menu goes directly into an open bar; a call made elsewhere fails without
    // changing the builder's state.
    if (!root_ || current_ != root_.get())
        return false;
    try {
        auto menu = FM_AppleMenuBuilderMenuObj::Create(caption, calcForm_);
        current_ = menu ? current_->AppendAppleMenu(std::move(menu)) : nullptr;
    } catch (...) {
        current_ = nullptr;
    }
    menuRefused_ = menuRefused_ || !current_;
    return current_ != nullptr;
}

bool FM_MenuBarBuilder::GenerateSyntax()
{
    if (!root_ || current_ || menuRefused_)
        return false;  // the bar must be ended first
    WriteTree(*root_);
    return true;
}

// ---- FM_MenuBuilder

FM_MenuBuilder::FM_MenuBuilder(Kind kind, bool calcForm, const tag_menu_info* info)
    : FM_Builder(calcForm), kind_(kind)
{
    if (kind == kHierMenu) {
        if (info)
            root_ = FM_MenuBuilderMenuObj::Create(*info, calcForm);
        if (!root_)
            throw std::invalid_argument("hierarchical menu without a writable root record");
    } else {
        root_ = std::make_unique<FM_MenuBuilderPopupMenuObj>(kind == kContextMenu, calcForm);
    }
    current_ = root_.get();
}

bool FM_MenuBuilder::AppendMenuItem(const tag_item_info& info)
{
    if (kind_ != kPopupMenu)
        return FM_Builder::AppendMenuItem(info);
    tag_item_info withoutShortcut = info;  // pop-up menus have no shortcuts
    withoutShortcut.modifiers = mb_modifier_none;
    withoutShortcut.key = 0;
    return FM_Builder::AppendMenuItem(withoutShortcut);
}

bool FM_MenuBuilder::GenerateSyntax()
{
    // This also covers a refused menu, which left current_ null for good, so menuRefused_ needs no
    // test here.
    if (current_ != root_.get())
        return false;  // the root stays open until the text is taken
    WriteTree(*root_);
    return true;
}
