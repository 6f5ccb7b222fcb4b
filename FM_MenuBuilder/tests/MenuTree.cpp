/*
 * Converts MenuNode trees into writer calls, and reader callbacks into MenuNode trees, so a test
 * can compare what went in with what came out. Feed walks a tree depth first, hands every node to
 * the builder and stops at the first refusal. The Read functions run the reader with the kRecorder
 * callbacks, whose opaque handles are really heap MenuNodes; inserting a menu moves it into its
 * parent and frees its handle, and the root is taken out at the end. Describe prints either kind
 * of tree in one form for comparison.
 */
#include "MenuTree.h"

#include "FMMenuCreate.h"
#include "FMSyntaxParser.h"

#include <sstream>

namespace writer_test {

namespace {

// Missing text prints as (none) without quotes, so it stays distinct from empty text, which prints
// as a pair of quotes.
std::string Quoted(const std::optional<std::string>& text)
{
    return text ? "\"" + *text + "\"" : "(none)";
}

// The record borrows the node's caption, so the node must outlive its use. A missing caption
// becomes null, not empty text.
tag_menu_info MenuInfo(const MenuNode& node)
{
    return tag_menu_info{node.platform, node.caption ? node.caption->c_str() : nullptr, node.menuId};
}

tag_item_info ItemInfo(const MenuNode& node)
{
    // Zeroed first because a separator sets nothing in item_data, and missing texts must reach the
    // writer as null.
    tag_item_info info{};
    info.platform = node.platform;
    info.kind = node.kind;
    info.caption = node.caption ? node.caption->c_str() : nullptr;
    info.modifiers = static_cast<e_modifier_t>(node.modifiers);
    info.key = node.key;
    info.enabled = node.enabled ? 1 : 0;
    info.user_string = node.userString ? node.userString->c_str() : nullptr;
    // The kind decides which part of item_data counts: a command carries its id, a separator
    // nothing, all other kinds a script name.
    if (node.kind == mb_item_kind_menuitem)
        info.item_data.fmaker.item_name_id = node.commandId;
    else if (node.kind != mb_item_kind_menuseparator)
        info.item_data.script_name = node.scriptName.c_str();
    info.checked = node.checked ? 1 : 0;
    return info;
}

// Begin, children and end are chained with &&, so a refusal inside a menu skips its end call and
// ends the whole walk, leaving the builder with what it had accepted so far.
bool FeedChildren(const MenuNode& node, tag_opaque_mbuilder* builder)
{
    for (const MenuNode& child : node.children) {
        bool ok = true;
        if (child.type == MenuNode::kItem) {
            const tag_item_info info = ItemInfo(child);
            ok = mbuilder_menu_append_item(builder, &info);
        } else if (child.type == MenuNode::kAppMenu) {
            // The writer refuses a null caption here, so a missing one goes in as empty text.
            ok = mbuilder_begin_apple_menu(builder, child.caption ? child.caption->c_str() : "") &&
                 FeedChildren(child, builder) && mbuilder_end_apple_menu(builder);
        } else {
            const tag_menu_info info = MenuInfo(child);
            ok = mbuilder_begin_menu(builder, &info) && FeedChildren(child, builder) && mbuilder_end_menu(builder);
        }
        if (!ok)
            return false;
    }
    return true;
}

// ---- Reader callbacks: handles are heap MenuNodes; appending moves them into their parent.

MenuNode* NodeOf(void* handle)
{
    // Takes void* so that one helper serves both bar and menu handles. It is valid only for
    // handles that started as a MenuNode pointer.
    return static_cast<MenuNode*>(handle);
}

// Copies the caption into the node, so the tree does not depend on the record once the callback
// returns.
MenuNode MenuFromInfo(const tag_menu_info* info)
{
    MenuNode node;
    node.platform = info->platform;
    if (info->caption)
        node.caption = info->caption;
    node.menuId = info->menu_name_id;
    return node;
}

MenuNode ItemFromInfo(const tag_item_info* info)
{
    MenuNode node;
    node.type = MenuNode::kItem;
    node.platform = info->platform;
    node.kind = info->kind;
    if (info->caption)
        node.caption = info->caption;
    node.modifiers = info->modifiers;
    node.key = info->key;
    node.enabled = info->enabled != 0;
    if (info->user_string)
        node.userString = info->user_string;
    // Mirror of ItemInfo: only the part of item_data that belongs to the kind may be read.
    if (info->kind == mb_item_kind_menuitem)
        node.commandId = info->item_data.fmaker.item_name_id;
    else if (info->kind != mb_item_kind_menuseparator && info->item_data.script_name)
        node.scriptName = info->item_data.script_name;
    node.checked = info->checked != 0;
    return node;
}

// The child handle is dead after this call, so a menu must be complete before it is inserted.
// Children keep the order of the insert calls.
bool Adopt(void* parent, void* child)
{
    NodeOf(parent)->children.push_back(std::move(*NodeOf(child)));
    delete NodeOf(child);
    return true;
}

// The entries are matched to menu_callbacks_t by position, so their order must follow that struct.
const menu_callbacks_t kRecorder = {
    [] { return reinterpret_cast<tag_opaque_mbar*>(new MenuNode(MenuNode::kBar)); },
    [](tag_opaque_mbar* bar) { delete NodeOf(bar); },
    [](tag_opaque_mbar* bar, tag_opaque_menu* menu, const tag_menu_info*) { return Adopt(bar, menu); },
    [](const tag_menu_info* info) { return reinterpret_cast<tag_opaque_menu*>(new MenuNode(MenuFromInfo(info))); },
    [](tag_opaque_menu* menu) { delete NodeOf(menu); },
    [](tag_opaque_menu* menu, const tag_item_info* info) {
        NodeOf(menu)->children.push_back(ItemFromInfo(info));
        return true;
    },
    [](tag_opaque_menu* parent, tag_opaque_menu* menu, const tag_menu_info*) { return Adopt(parent, menu); },
    [] { return reinterpret_cast<tag_opaque_menu*>(new MenuNode(MenuNode::kAppMenu)); },
    [](tag_opaque_mbar* bar, tag_opaque_menu* menu, const char* caption) {
        // The application menu is created without a caption; it must be stored before Adopt moves
        // the node away.
        NodeOf(menu)->caption = caption;
        return Adopt(bar, menu);
    },
    [](const tag_item_info* info, tag_opaque_menu* menu, long, bool) {
        // Position and flag are ignored: the item goes to the end of the menu.
        NodeOf(menu)->children.push_back(ItemFromInfo(info));
        return true;
    },
    [](tag_opaque_menu* parent, tag_opaque_menu* menu, const char*, long, bool) { return Adopt(parent, menu); },
};

using RootCreate = int (*)(const menu_callbacks_t*, const char*, size_t, e_platform_value_t, tag_opaque_menu**,
                           int*);

std::optional<MenuNode> ReadRoot(const std::string& text, RootCreate create)
{
    tag_opaque_menu* menu = nullptr;
    int line = 0;
    if (create(&kRecorder, text.data(), text.size(), mb_platform_all, &menu, &line) != mb_parse_ok)
        return std::nullopt;
    // The contents are moved out before the handle is freed; only the empty node is deleted.
    MenuNode root = std::move(*NodeOf(menu));
    delete NodeOf(menu);
    // The root was created like any other menu; retyping it lets it compare equal to a tree built
    // with a kRoot node.
    root.type = MenuNode::kRoot;
    return root;
}

}  // namespace

// Recurses with depth + 1 and two spaces per level, so a node at depth 2 starts after four spaces.
std::string Describe(const MenuNode& node, int depth)
{
    std::ostringstream out;
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << "p" << node.platform << " ";
    switch (node.type) {
    case MenuNode::kBar:
        out << "bar";
        break;
    case MenuNode::kRoot:
        out << "root";
        break;
    case MenuNode::kAppMenu:
        out << "app " << Quoted(node.caption);
        break;
    case MenuNode::kMenu:
        out << "menu " << Quoted(node.caption) << " id " << node.menuId;
        break;
    case MenuNode::kItem:
        out << "item kind " << node.kind;
        // A separator shows only platform and kind, as its other fields mean nothing.
        if (node.kind != mb_item_kind_menuseparator)
            out << " " << Quoted(node.caption) << " cmd " << node.commandId << " script \"" << node.scriptName
                << "\" mods " << node.modifiers << " key " << node.key << " enabled " << node.enabled
                << " user " << Quoted(node.userString) << " checked " << node.checked;
        break;
    }
    out << "\n";
    for (const MenuNode& child : node.children)
        out << Describe(child, depth + 1);
    return out.str();
}

bool Feed(const MenuNode& root, tag_opaque_mbuilder* builder)
{
    // A root that is not a bar is not announced to the writer: its own caption, id and platform
    // are not sent, only its children.
    if (root.type != MenuNode::kBar)
        return FeedChildren(root, builder);
    return mbuilder_begin_mbar(builder) && FeedChildren(root, builder) && mbuilder_end_mbar(builder);
}

std::optional<MenuNode> ReadBar(const std::string& text, e_platform_value_t platform, bool noScripts)
{
    tag_opaque_mbar* bar = nullptr;
    int line = 0;
    if (mbar_create(&kRecorder, text.data(), text.size(), platform, noScripts, &bar, &line) != mb_parse_ok)
        return std::nullopt;
    MenuNode root = std::move(*NodeOf(bar));
    delete NodeOf(bar);
    return root;
}

std::optional<MenuNode> ReadContextMenu(const std::string& text)
{
    return ReadRoot(text, context_menu_create);
}

std::optional<MenuNode> ReadPopupMenu(const std::string& text)
{
    return ReadRoot(text, popup_menu_create);
}

std::optional<MenuNode> ReadSingleMenu(const std::string& text)
{
    // The parser gets this stack node as its menu handle. That works because Adopt frees the
    // child, not the parent.
    MenuNode holder(MenuNode::kRoot);
    long offset = 0;
    FMSyntaxParser parser(text.data(), text.size(), mb_platform_all, false);
    // A successful parse that leaves no child, or more than one, also counts as failure.
    if (parser.ParseItem(&offset, &kRecorder, reinterpret_cast<tag_opaque_menu*>(&holder), -1, false, true) !=
            mb_parse_ok ||
        holder.children.size() != 1)
        return std::nullopt;
    // The explicit move is needed: a vector element is not a local variable and would otherwise be
    // copied.
    return std::move(holder.children.front());
}

}  // namespace writer_test
