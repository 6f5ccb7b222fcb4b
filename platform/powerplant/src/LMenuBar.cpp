/*
 * Loads menus and the menu bar from JSON resources, gives items command numbers and refreshes
 * their state from the commanders. LMenuBar::FromResource loads the menus a bar lists and then
 * appends the submenus their items name, so mMenus holds both kinds and FindMenu searches both.
 * Item numbers passed to LMenu count from 1, while mItems counts from 0. UpdateMenus asks about
 * the number CommandOfItem returns, so items without a command of their own are asked about too.
 */
#include "pp/LMenuBar.h"

#include "pp/UResources.h"

namespace {

// Accepts a command as four-character text or as a number. Text of any other length gives 0,
// because FourCharCodeOf does.
CommandT CommandOf(const JsonValue& value)
{
    if (value.GetKind() == JsonValue::Kind::kString)
        return CommandT(FourCharCodeOf(value.AsString()));
    return CommandT(value.AsInt());
}

}  // namespace

std::optional<LMenu> LMenu::FromResource(ResIDT menuID)
{
    auto resource = GetJsonResource(ResType_Menu, menuID);
    if (!resource || !resource->IsObject())
        return std::nullopt;
    LMenu menu(menuID, (*resource)["title"].AsString());
    for (const JsonValue& entry : (*resource)["items"].Items()) {
        SMenuItem item;
        item.text = entry["text"].AsString();
        item.command = CommandOf(entry["command"]);
        const std::string& key = entry["key"].AsString();
        // Only a text of exactly one character is a key; an empty or longer one leaves the item
        // with 0.
        item.key = key.size() == 1 ? key[0] : 0;
        item.submenu = ResIDT(entry["submenu"].AsInt());
        menu.mItems.push_back(item);
    }
    return menu;
}

CommandT LMenu::CommandOfItem(size_t item) const
{
    if (item < 1 || item > mItems.size())
        return cmd_Nothing;
    const CommandT own = mItems[item - 1].command;
    return own != cmd_Nothing ? own : SyntheticCommand(mMenuID, item);
}

bool LMenu::IsSyntheticCommand(CommandT command, ResIDT* menuID, size_t* item)
{
    if (command >= 0)
        return false;
    // Undoes the packing of menu ID and item number: command -8388611 negates to 8388611, which is
    // 128 * 65536 + 3, so menu 128, item 3. For commands of 0 and above the outputs stay
    // untouched.
    const SInt32 value = -command;
    *menuID = ResIDT(value >> 16);
    *item = size_t(value & 0xFFFF);
    return true;
}

void LMenu::InsertItem(size_t afterItem, SMenuItem item)
{
    // 0 inserts before the first item, and a number past the end appends.
    if (afterItem > mItems.size())
        afterItem = mItems.size();
    mItems.insert(mItems.begin() + std::ptrdiff_t(afterItem), std::move(item));
}

void LMenu::RemoveItem(size_t item)
{
    if (item >= 1 && item <= mItems.size())
        mItems.erase(mItems.begin() + std::ptrdiff_t(item - 1));
}

LMenuBar LMenuBar::FromResource(ResIDT menuBarID)
{
    LMenuBar bar;
    auto resource = GetJsonResource(ResType_MenuBar, menuBarID);
    if (!resource)
        return bar;
    for (const JsonValue& id : (*resource)["menus"].Items())
        if (auto menu = LMenu::FromResource(ResIDT(id.AsInt())))
            bar.mMenus.push_back(std::move(*menu));
    // Both loops index and read the size again on each pass because mMenus grows inside them. A
    // reference or iterator kept across push_back could dangle.
    for (size_t i = 0; i < bar.mMenus.size(); ++i)  // submenus of submenus too
        for (size_t item = 0; item < bar.mMenus[i].Items().size(); ++item) {
            const ResIDT submenuID = bar.mMenus[i].Items()[item].submenu;
            // Skipping menus already in the bar loads a shared submenu once, and also ends the
            // scan when submenus refer to each other.
            if (submenuID == 0 || bar.FindMenu(submenuID) != nullptr)
                continue;
            if (auto submenu = LMenu::FromResource(submenuID)) {
                submenu->SetIsSubmenu(true);
                bar.mMenus.push_back(std::move(*submenu));
            }
        }
    return bar;
}

LMenu* LMenuBar::FindMenu(ResIDT menuID)
{
    for (LMenu& menu : mMenus)
        if (menu.GetMenuID() == menuID)
            return &menu;
    return nullptr;
}

void LMenuBar::UpdateMenus()
{
    for (LMenu& menu : mMenus)
        for (size_t i = 1; i <= menu.Items().size(); ++i) {
            SMenuItem& item = menu.Items()[i - 1];
            if (item.text == "-")
                continue;
            const SCommandStatus status = LCommander::ProcessCommandStatus(menu.CommandOfItem(i));
            item.enabled = status.enabled;
            item.marked = status.usesMark && status.mark != 0;
            if (!status.name.empty())
                item.text = status.name;
        }
    LCommander::SetUpdateCommandStatus(false);
}
