/*
 * Implements menus and their items as a tree of shared references, with a plain back pointer from
 * an item to the menu it sits in. Setters that affect the Carbon side keep one order: willChange
 * takes in Carbon-side edits, the field is written, and then the mirror is told. An item outside a
 * menu skips both mirror steps, so it can be set up before it is inserted.
 */
#include "appkit/AppKit.h"

#include "AppKitState.h"
#include "CarbonMenuMirror.h"
#include "mac/Menus.h"

namespace appkit {

std::shared_ptr<NSMenuItem> NSMenuItem::Make(const std::string& title, const std::string& action,
                                             const std::string& keyEquivalent)
{
    auto item = std::make_shared<NSMenuItem>();
    item->title_ = title;
    item->action_ = action;
    item->keyEquivalent_ = keyEquivalent;
    return item;
}

std::shared_ptr<NSMenuItem> NSMenuItem::SeparatorItem()
{
    auto item = std::make_shared<NSMenuItem>();
    item->separator_ = true;
    item->enabled_ = false;
    return item;
}

std::shared_ptr<NSMenuItem> NSMenuItem::copy() const
{
    auto item = std::make_shared<NSMenuItem>(*this);
    // The copy is in no menu yet, and insertItem would refuse it if the pointer stayed. The
    // submenu remains shared with the original.
    item->menu_ = nullptr;
    return item;
}

void NSMenuItem::willChange()
{
    if (menu_)
        menu_->willChange();
}

void NSMenuItem::changed()
{
    if (menu_)
        CarbonMirror::ItemChanged(*menu_, menu_->indexOfItem(this));
}

void NSMenuItem::setTitle(const std::string& title)
{
    willChange();
    title_ = title;
    changed();
}

// The mirror writes no action to the Carbon item, so there is nothing to bring up to date.
void NSMenuItem::setAction(const std::string& action) { action_ = action; }

void NSMenuItem::setKeyEquivalent(const std::string& key)
{
    willChange();
    keyEquivalent_ = key;
    changed();
}

void NSMenuItem::setKeyEquivalentModifierMask(unsigned mask)
{
    willChange();
    modifierMask_ = mask;
    changed();
}

void NSMenuItem::setEnabled(bool enabled)
{
    willChange();
    enabled_ = enabled;
    changed();
}

void NSMenuItem::setAlternate(bool alternate)
{
    willChange();
    alternate_ = alternate;
    changed();
}

void NSMenuItem::setHidden(bool hidden)
{
    willChange();
    hidden_ = hidden;
    changed();
}

void NSMenuItem::setSubmenu(std::shared_ptr<NSMenu> submenu)
{
    willChange();
    submenu_ = std::move(submenu);
    changed();
}

std::shared_ptr<NSMenu> NSMenu::Make(const std::string& title)
{
    return std::shared_ptr<NSMenu>(new NSMenu(title));
}

NSMenu::~NSMenu()
{
    // Items may outlive the menu through other shared references and must not point back at it.
    for (auto& item : items_)
        item->menu_ = nullptr;
    CarbonMirror::Forget(*this);
}

void NSMenu::setTitle(const std::string& title)
{
    willChange();
    title_ = title;
    CarbonMirror::TitleChanged(*this);
}

NSMenuItem* NSMenu::itemAtIndex(long index) const
{
    return index >= 0 && index < numberOfItems() ? items_[size_t(index)].get() : nullptr;
}

std::shared_ptr<NSMenuItem> NSMenu::sharedItemAtIndex(long index) const
{
    return index >= 0 && index < numberOfItems() ? items_[size_t(index)] : nullptr;
}

long NSMenu::indexOfItem(const NSMenuItem* item) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item)
            return long(i);
    return -1;
}

bool NSMenu::insertItem(std::shared_ptr<NSMenuItem> item, long index)
{
    // An item that already sits in a menu is refused, even if it is this one. An index equal to
    // the count appends.
    if (!item || item->menu_ || index < 0 || index > numberOfItems())
        return false;
    willChange();
    item->menu_ = this;
    items_.insert(items_.begin() + index, std::move(item));
    CarbonMirror::ItemInserted(*this, index);
    return true;
}

bool NSMenu::removeItemAtIndex(long index)
{
    if (index < 0 || index >= numberOfItems())
        return false;
    // Has to come before the erase, as TakeEdits matches items to Carbon items by position.
    willChange();
    items_[size_t(index)]->menu_ = nullptr;
    items_.erase(items_.begin() + index);
    CarbonMirror::ItemRemoved(*this, index);
    return true;
}

void NSMenu::willChange() { CarbonMirror::TakeEdits(*this); }

void NSMenu::update()
{
    if (!delegate_)
        return;
    long count = delegate_->numberOfItemsInMenu(*this);
    if (count < 0) {
        delegate_->menuNeedsUpdate(*this);
        return;
    }
    // The item count is read again on each turn, so a delegate that removes items ends the loop
    // early. The delegate itself is tested again too, since an update may clear it.
    for (long i = 0; i < count && i < numberOfItems(); ++i) {
        auto item = items_[size_t(i)];  // the delegate may change the menu
        if (!delegate_ || !delegate_->updateItem(*this, *item, i, false))
            break;
    }
}

std::shared_ptr<NSMenu> MainMenu() { return State().mainMenu; }

void SetMainMenu(std::shared_ptr<NSMenu> menu) { State().mainMenu = std::move(menu); }

}  // namespace appkit
