#include "CarbonMenuMirror.h"

#include <cctype>

#include "mac/CFString.h"
#include "mac/Menus.h"

namespace appkit {
namespace {

MenuID gNextMenuID = 3000;

CFStringRef Text(const std::string& s)
{
    return CFStringCreateWithCString(nullptr, s.c_str(), kCFStringEncodingUTF8);
}

std::string Utf8(CFStringRef text)
{
    std::string buffer(size_t(CFStringGetMaximumSizeForEncoding(CFStringGetLength(text), kCFStringEncodingUTF8)) + 1, '\0');
    if (!CFStringGetCString(text, buffer.data(), CFIndex(buffer.size()), kCFStringEncodingUTF8))
        return "";
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

UInt8 CarbonModifiers(const NSMenuItem& item)
{
    unsigned mask = item.keyEquivalentModifierMask();
    UInt8 modifiers = 0;
    if (mask & NSShiftKeyMask)
        modifiers |= kMenuShiftModifier;
    if (mask & NSAlternateKeyMask)
        modifiers |= kMenuOptionModifier;
    if (mask & NSControlKeyMask)
        modifiers |= kMenuControlModifier;
    if (!(mask & NSCommandKeyMask))
        modifiers |= kMenuNoCommandModifier;
    return modifiers;
}

void AppendMirrorItem(MenuRef carbon, NSMenuItem& item)
{
    MenuItemAttributes attributes = 0;
    if (item.isSeparatorItem())
        attributes |= kMenuItemAttrSeparator;
    if (!item.isEnabled() && !item.isSeparatorItem())
        attributes |= kMenuItemAttrDisabled;
    if (item.isHidden())
        attributes |= kMenuItemAttrHidden;
    if (item.isAlternate())
        attributes |= kMenuItemAttrDynamic;
    CFStringRef title = Text(item.title());
    MenuItemIndex index = 0;
    OSStatus status = AppendMenuItemTextWithCFString(carbon, title, attributes, 0, &index);
    CFRelease(title);
    if (status != noErr || item.isSeparatorItem())
        return;
    if (!item.keyEquivalent().empty()) {
        SetItemCmd(carbon, index, CharParameter(std::toupper(static_cast<unsigned char>(item.keyEquivalent()[0]))));
        SetMenuItemModifiers(carbon, index, CarbonModifiers(item));
    }
    if (item.submenu())
        SetMenuItemHierarchicalMenu(carbon, index, CarbonMenuOf(*item.submenu()));
}

}  // namespace

MenuRef CarbonMenuOf(NSMenu& menu)
{
    if (menu.drawnByCarbon_)
        return menu.carbon_;
    if (!menu.carbon_ && CreateNewMenu(gNextMenuID++, 0, &menu.carbon_) != noErr)
        return nullptr;
    if (menu.changed_) {
        menu.changed_ = false;
        CFStringRef title = Text(menu.title());
        SetMenuTitleWithCFString(menu.carbon_, title);
        CFRelease(title);
        DeleteMenuItems(menu.carbon_, 1, CountMenuItems(menu.carbon_));
        for (long i = 0; i < menu.numberOfItems(); ++i)
            AppendMirrorItem(menu.carbon_, *menu.itemAtIndex(i));
    } else {
        for (long i = 0; i < menu.numberOfItems(); ++i)
            if (auto& sub = menu.itemAtIndex(i)->submenu())
                CarbonMenuOf(*sub);
    }
    return menu.carbon_;
}

void TakeCarbonEdits(NSMenu& menu)
{
    MenuRef carbon = menu.carbon_;
    if (!carbon || menu.drawnByCarbon_ || menu.changed_)
        return;
    if (CountMenuItems(carbon) != menu.numberOfItems())
        return;  // items added or removed on the Carbon side only: no longer item for item
    CFStringRef text = nullptr;
    for (long i = 0; i < menu.numberOfItems(); ++i) {
        NSMenuItem& item = *menu.items_[size_t(i)];
        MenuItemIndex index = MenuItemIndex(i + 1);
        MenuItemAttributes attributes = 0;
        if (GetMenuItemAttributes(carbon, index, &attributes) == noErr)
            item.hidden_ = (attributes & kMenuItemAttrHidden) != 0;
        if (!item.isSeparatorItem() && CopyMenuItemTextAsCFString(carbon, index, &text) == noErr) {
            item.title_ = Utf8(text);
            CFRelease(text);
        }
    }
}

std::shared_ptr<NSMenu> MenuDrawnByCarbon(MenuRef carbon, const std::string& title)
{
    auto menu = NSMenu::Make(title);
    RetainMenu(carbon);
    menu->carbon_ = carbon;
    menu->changed_ = false;
    menu->drawnByCarbon_ = true;
    return menu;
}

}  // namespace appkit
