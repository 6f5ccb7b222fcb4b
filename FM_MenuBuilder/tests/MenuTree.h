// A plain menu tree for the writer's tests: fed to the writer, and rebuilt from the reader's calls.
#pragma once

#include "FMMenuTypes.h"
#include "FM_MenuBuilder.h"

#include <optional>
#include <string>
#include <vector>

namespace writer_test {

struct MenuNode {
    enum Type { kBar, kRoot, kMenu, kAppMenu, kItem };
    explicit MenuNode(Type type_ = kMenu, e_platform_value_t platform_ = mb_platform_all)
        : type(type_), platform(platform_)
    {
    }

    Type type;
    e_platform_value_t platform;
    std::optional<std::string> caption;  // none: the host's default caption
    uint32_t menuId = 0;                 // menus: host menu id
    // Items.
    e_item_kind_t kind = mb_item_kind_menuitem;
    int modifiers = 0;
    int32_t key = 0;
    bool enabled = true;
    std::optional<std::string> userString;
    uint32_t commandId = 0;
    std::string scriptName;
    bool checked = false;
    std::vector<MenuNode> children;

    bool IsMenu() const { return type != kItem; }
};

// One line per node, indented by depth: what a round trip must keep.
std::string Describe(const MenuNode& node, int depth = 0);

// Hands the tree to a writer; false when the writer refuses any call. A bar needs a bar writer;
// the children of any other root go to the root of a context, pop-up or hierarchical writer.
bool Feed(const MenuNode& root, tag_opaque_mbuilder* builder);

// Reads text with the reader (every platform kept unless told otherwise) into a tree; nothing when
// the reader fails.
std::optional<MenuNode> ReadBar(const std::string& text, e_platform_value_t platform = mb_platform_all,
                                bool noScripts = false);
std::optional<MenuNode> ReadContextMenu(const std::string& text);
std::optional<MenuNode> ReadPopupMenu(const std::string& text);
// A single FM_MENU statement, inserted into an empty menu: that menu's one child.
std::optional<MenuNode> ReadSingleMenu(const std::string& text);

}  // namespace writer_test
