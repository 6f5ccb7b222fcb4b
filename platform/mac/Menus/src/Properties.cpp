// Item properties by creator and tag; item 0 holds the menu's own.
#include "MenuObject.h"

#include <cstring>

using namespace macmenus;

namespace {

// Stores, reads, measures and removes the tagged properties of menus and items. Each entry point
// first asks PropertiesOf for the store, where index 0 means the menu itself, and turns a null
// answer into an error through ItemError. The key is the creator and tag together.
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
    // Null data is accepted for a size of zero, which stores an empty value that can still be
    // found.
    if (size > 0 && !data)
        return paramErr;
    return properties->Set(creator, tag, data, size) ? noErr : OSStatus(paramErr);
}

OSStatus GetMenuItemProperty(MenuRef menu, MenuItemIndex index, PropertyCreator creator, PropertyTag tag,
                             ByteCount bufferSize, ByteCount* actualSize, void* buffer)
{
    Properties* properties = PropertiesOf(menu, index);
    if (!properties)
        return ItemError(menu);
    Properties::Found found;
    if (!properties->Find(creator, tag, found))
        return menuPropertyNotFoundErr;
    // A short buffer gets nothing, not a truncated value: a 4-byte property read with a bufferSize
    // of 2 gives paramErr and leaves actualSize unwritten. An empty value needs no buffer.
    if (bufferSize < found.size || (found.size && !buffer))
        return paramErr;
    // found.data points into the store itself, so it is copied out before anything can change the
    // properties.
    if (found.size)
        std::memcpy(buffer, found.data, found.size);
    if (actualSize)
        *actualSize = found.size;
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
    Properties::Found found;
    if (!properties->Find(creator, tag, found))
        return menuPropertyNotFoundErr;
    *size = found.size;
    return noErr;
}

OSStatus RemoveMenuItemProperty(MenuRef menu, MenuItemIndex index, PropertyCreator creator, PropertyTag tag)
{
    Properties* properties = PropertiesOf(menu, index);
    if (!properties)
        return ItemError(menu);
    if (!properties->Erase(creator, tag))
        return menuPropertyNotFoundErr;
    return noErr;
}
