// Item properties by creator and tag; item 0 holds the menu's own.
#include "MenuObject.h"

#include <cstring>

using namespace macmenus;

namespace {

Properties* PropertiesOf(MenuRef menu, MenuItemIndex index)
{
    if (index == 0)
        return Live(menu) ? &menu->properties : nullptr;
    Item* item = ItemAt(menu, index);
    return item ? &item->properties : nullptr;
}

} // namespace

OSStatus SetMenuItemProperty(MenuRef menu, MenuItemIndex index, PropertyCreator creator, PropertyTag tag,
                             ByteCount size, const void* data)
{
    Properties* properties = PropertiesOf(menu, index);
    if (!properties)
        return ItemError(menu);
    if (size > 0 && !data)
        return paramErr;
    const auto* bytes = static_cast<const uint8_t*>(data);
    (*properties)[{creator, tag}].assign(bytes, bytes + size);
    return noErr;
}

OSStatus GetMenuItemProperty(MenuRef menu, MenuItemIndex index, PropertyCreator creator, PropertyTag tag,
                             ByteCount bufferSize, ByteCount* actualSize, void* buffer)
{
    Properties* properties = PropertiesOf(menu, index);
    if (!properties)
        return ItemError(menu);
    auto found = properties->find({creator, tag});
    if (found == properties->end())
        return menuPropertyNotFoundErr;
    const auto& bytes = found->second;
    if (bufferSize < bytes.size() || (!bytes.empty() && !buffer))
        return paramErr;
    if (!bytes.empty())
        std::memcpy(buffer, bytes.data(), bytes.size());
    if (actualSize)
        *actualSize = bytes.size();
    return noErr;
}

OSStatus GetMenuItemPropertySize(MenuRef menu, MenuItemIndex index, PropertyCreator creator, PropertyTag tag,
                                 ByteCount* size)
{
    Properties* properties = PropertiesOf(menu, index);
    if (!properties)
        return ItemError(menu);
    if (!size)
        return paramErr;
    auto found = properties->find({creator, tag});
    if (found == properties->end())
        return menuPropertyNotFoundErr;
    *size = found->second.size();
    return noErr;
}

OSStatus RemoveMenuItemProperty(MenuRef menu, MenuItemIndex index, PropertyCreator creator, PropertyTag tag)
{
    Properties* properties = PropertiesOf(menu, index);
    if (!properties)
        return ItemError(menu);
    if (!properties->erase({creator, tag}))
        return menuPropertyNotFoundErr;
    return noErr;
}
