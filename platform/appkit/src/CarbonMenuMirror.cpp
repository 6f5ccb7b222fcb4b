/*
 * Keeps a Carbon menu in step with an NSMenu through state held on the menu: the Carbon reference,
 * a changed flag, and the texts last written, one per item. Of creates the Carbon menu and
 * rewrites it when the flag is set. The change handlers patch a single item when Matches holds and
 * otherwise fall back to a full rewrite. TakeEdits has to run before the AppKit items change,
 * because it pairs the two sides by position and the handlers rebuild Carbon items from AppKit
 * ones.
 */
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
    // The maximum size leaves out the terminating null, hence the extra byte; the buffer is cut
    // back to the real length afterwards.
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
    // Carbon implies Command, so its absence is what sets a bit: Option alone gives
    // kMenuOptionModifier | kMenuNoCommandModifier, while Command with Shift gives just
    // kMenuShiftModifier.
    if (!(mask & NSCommandKeyMask))
        modifiers |= kMenuNoCommandModifier;
    return modifiers;
}

MenuItemAttributes CarbonAttributes(const NSMenuItem& item)
{
    MenuItemAttributes attributes = 0;
    if (item.isSeparatorItem())
        attributes |= kMenuItemAttrSeparator;
    // SeparatorItem creates its items disabled, so without the second test a separator would carry
    // both attributes.
    if (!item.isEnabled() && !item.isSeparatorItem())
        attributes |= kMenuItemAttrDisabled;
    if (item.isHidden())
        attributes |= kMenuItemAttrHidden;
    if (item.isAlternate())
        attributes |= kMenuItemAttrDynamic;
    return attributes;
}

void ReleaseAll(std::vector<CFStringRef>& texts)
{
    for (CFStringRef text : texts)
        if (text)
            CFRelease(text);
    texts.clear();
}

}  // namespace

// The handlers run after the item list has changed, so they pass the count from before: one less
// after an insert, one more after a removal. Checking the live Carbon count too catches items that
// Carbon calls added or removed.
bool CarbonMirror::Matches(const NSMenu& menu, long count)
{
    return menu.carbon_ && !menu.drawnByCarbon_ && !menu.changed_ && long(menu.mirroredTexts_.size()) == count &&
           CountMenuItems(menu.carbon_) == count;
}

void CarbonMirror::Invalidate(NSMenu& menu)
{
    menu.changed_ = true;
    if (menu.carbon_ && !menu.drawnByCarbon_)
        Of(menu);
}

// Needs an existing Carbon menu. The zero-based AppKit index equals the one-based Carbon index of
// the item before it: with after at 2, the item goes in behind Carbon item 2 and becomes Carbon
// item 3.
void CarbonMirror::InsertItem(NSMenu& menu, NSMenuItem& item, long after)
{
    MenuRef carbon = menu.carbon_;
    if (after > long(menu.mirroredTexts_.size()))
        return;  // an earlier item failed: the next look rewrites them all
    CFStringRef title = Text(item.title());
    OSStatus status = InsertMenuItemTextWithCFString(carbon, title, MenuItemIndex(after), CarbonAttributes(item), 0);
    // Nothing is recorded on failure, so the text count stays short, Matches fails and the next
    // change leads to a rewrite.
    if (status != noErr) {
        CFRelease(title);
        return;
    }
    // The list takes over the reference that Text created; RemoveItem and ReleaseAll give it back.
    menu.mirroredTexts_.insert(menu.mirroredTexts_.begin() + after, title);
    MenuItemIndex index = MenuItemIndex(after + 1);
    if (item.isSeparatorItem())
        return;
    if (!item.keyEquivalent().empty()) {
        SetItemCmd(carbon, index, CharParameter(std::toupper(static_cast<unsigned char>(item.keyEquivalent()[0]))));
        SetMenuItemModifiers(carbon, index, CarbonModifiers(item));
    }
    if (item.submenu())
        SetMenuItemHierarchicalMenu(carbon, index, Of(*item.submenu()));
}

void CarbonMirror::RemoveItem(NSMenu& menu, long index)
{
    DeleteMenuItem(menu.carbon_, MenuItemIndex(index + 1));
    if (CFStringRef text = menu.mirroredTexts_[size_t(index)])
        CFRelease(text);
    menu.mirroredTexts_.erase(menu.mirroredTexts_.begin() + index);
}

void CarbonMirror::WriteTitle(NSMenu& menu)
{
    CFStringRef title = Text(menu.title());
    SetMenuTitleWithCFString(menu.carbon_, title);
    CFRelease(title);
}

void CarbonMirror::Rewrite(NSMenu& menu)
{
    WriteTitle(menu);
    // The items are replaced inside the same Carbon menu, so a MenuRef handed out earlier still
    // names it.
    DeleteMenuItems(menu.carbon_, 1, CountMenuItems(menu.carbon_));
    ReleaseAll(menu.mirroredTexts_);
    for (long i = 0; i < menu.numberOfItems(); ++i)
        InsertItem(menu, *menu.itemAtIndex(i), i);
}

MenuRef CarbonMirror::Of(NSMenu& menu)
{
    if (menu.drawnByCarbon_)
        return menu.carbon_;
    if (!menu.carbon_ && CreateNewMenu(gNextMenuID++, 0, &menu.carbon_) != noErr)
        return nullptr;
    if (menu.changed_) {
        menu.changed_ = false;
        Rewrite(menu);
    } else {
        for (long i = 0; i < menu.numberOfItems(); ++i)
            if (auto& sub = menu.itemAtIndex(i)->submenu())
                Of(*sub);
    }
    return menu.carbon_;
}

void CarbonMirror::TakeEdits(NSMenu& menu)
{
    MenuRef carbon = menu.carbon_;
    if (!Matches(menu, menu.numberOfItems()))
        return;  // not mirrored yet, or items added or removed on the Carbon side only
    for (long i = 0; i < menu.numberOfItems(); ++i) {
        NSMenuItem& item = *menu.items_[size_t(i)];
        MenuItemIndex index = MenuItemIndex(i + 1);
        MenuItemAttributes attributes = 0;
        if (GetMenuItemAttributes(carbon, index, &attributes) == noErr)
            item.hidden_ = (attributes & kMenuItemAttrHidden) != 0;
        CFStringRef text = nullptr;
        if (item.isSeparatorItem() || CopyMenuItemTextAsCFString(carbon, index, &text) != noErr)
            continue;
        CFStringRef& mirrored = menu.mirroredTexts_[size_t(i)];
        // Comparing references is enough: a different reference with equal words costs a
        // conversion and nothing more.
        if (text == mirrored) {
            CFRelease(text);  // the text the mirror gave it: nothing to take
            continue;
        }
        // Written straight to the field, since setTitle would call TakeEdits again and then
        // rebuild the Carbon item.
        item.title_ = Utf8(text);
        if (mirrored)
            CFRelease(mirrored);
        mirrored = text;
    }
}

void CarbonMirror::ItemInserted(NSMenu& menu, long index)
{
    if (!Matches(menu, menu.numberOfItems() - 1))
        return Invalidate(menu);
    InsertItem(menu, *menu.itemAtIndex(index), index);
}

void CarbonMirror::ItemRemoved(NSMenu& menu, long index)
{
    if (!Matches(menu, menu.numberOfItems() + 1))
        return Invalidate(menu);
    RemoveItem(menu, index);
}

void CarbonMirror::ItemChanged(NSMenu& menu, long index)
{
    // A negative index means the item was not found in the menu.
    if (index < 0 || !Matches(menu, menu.numberOfItems()))
        return Invalidate(menu);
    // A fresh Carbon item in its place, as a rewrite of the whole menu would make it.
    RemoveItem(menu, index);
    InsertItem(menu, *menu.itemAtIndex(index), index);
}

void CarbonMirror::TitleChanged(NSMenu& menu)
{
    if (!Matches(menu, menu.numberOfItems()))
        return Invalidate(menu);
    WriteTitle(menu);
}

std::shared_ptr<NSMenu> CarbonMirror::DrawnByCarbon(MenuRef carbon, const std::string& title)
{
    auto menu = NSMenu::Make(title);
    RetainMenu(carbon);
    menu->carbon_ = carbon;
    menu->changed_ = false;
    // This flag makes Of answer at once and Matches fail, so the mirror leaves the Carbon items
    // alone. The retain above is paired with the release in Forget.
    menu->drawnByCarbon_ = true;
    return menu;
}

void CarbonMirror::Forget(NSMenu& menu)
{
    ReleaseAll(menu.mirroredTexts_);
    if (menu.carbon_)
        ReleaseMenu(menu.carbon_);
    menu.carbon_ = nullptr;
}

}  // namespace appkit
