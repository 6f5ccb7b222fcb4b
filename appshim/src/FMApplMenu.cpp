/*
 * Takes over as delegate of the first main-menu item's submenu, so that items copied from a Carbon
 * menu can stand there beside the host's own. InitWithAppValue copies certain host items before
 * anything is edited, and resets work from those copies. Custom items aim at the hook with the
 * action "handler:"; performSelector hands a chosen one to Handler, which sends it on as a Carbon
 * command event. On updates the hook answers for the front of the menu and lends the delegate slot
 * back for the tail. Uninit, also run by the destructor, returns the delegate and detaches the
 * items left behind.
 */
#include "FMApplMenu.h"

#include <cctype>
#include <vector>

#include "MenuItemData.h"
#include "mac/AEDataModel.h"
#include "mac/CarbonEvents.h"
#include "mac/Menus.h"

namespace appshim {

using appkit::NSMenuItem;

namespace {

constexpr long kHostLastItems = 9;  // the host's own items at the end of the menu
// Creator and tag must match those under which the item data was set on the Carbon item; otherwise
// CustomItem finds no property and the copy carries no data.
constexpr PropertyCreator kDataCreator = 'MMgr';
constexpr PropertyTag kDataTag = 'MMDt';

// A substring match in which the colon counts: "hide:" is not found in "hideOtherApplications:".
bool ActionHas(const NSMenuItem& item, const char* name) { return item.action().find(name) != std::string::npos; }

std::string Utf8(CFStringRef s)
{
    if (!s)
        return "";
    CFIndex length = CFStringGetLength(s);
    // The length counts UTF-16 units, and none needs more than four bytes in UTF-8, so four per
    // unit plus the NUL is enough: "Save" gets 17 bytes.
    std::vector<char> buffer(size_t(length) * 4 + 1);
    return CFStringGetCString(s, buffer.data(), CFIndex(buffer.size()), kCFStringEncodingUTF8) ? buffer.data() : "";
}

// Command has no bit here because Carbon marks its absence, not its presence; CustomItem adds it
// where it applies.
unsigned ModifierMask(UInt8 carbonModifiers)
{
    unsigned mask = 0;
    if (carbonModifiers & kMenuShiftModifier)
        mask |= appkit::NSShiftKeyMask;
    if (carbonModifiers & kMenuOptionModifier)
        mask |= appkit::NSAlternateKeyMask;
    if (carbonModifiers & kMenuControlModifier)
        mask |= appkit::NSControlKeyMask;
    return mask;
}

}  // namespace

std::unique_ptr<FMApplMenu> FMApplMenu::InitWithAppValue(ShimApplMenuUpdateProc userProc)
{
    auto main = appkit::MainMenu();
    NSMenuItem* first = main ? main->itemAtIndex(0) : nullptr;
    if (!first || !first->submenu())
        return nullptr;
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<FMApplMenu> hook(new FMApplMenu);
    hook->applMenu_ = first->submenu();
    appkit::NSMenu& menu = *hook->applMenu_;
    // Read before the hook is set as delegate below, or the hook would remember itself as the
    // original.
    hook->originalDelegate_ = menu.delegate();
    if (menu.numberOfItems() > 0)
        hook->about_ = menu.itemAtIndex(0)->copy();
    // A later match replaces an earlier one, so the last item with a given action is the one kept.
    for (long i = 0; i < menu.numberOfItems(); ++i) {
        NSMenuItem& item = *menu.itemAtIndex(i);
        if (ActionHas(item, "cmdPreferences:"))
            hook->preferences_ = item.copy();
        if (ActionHas(item, "hide:"))
            hook->hide_ = item.copy();
        if (ActionHas(item, "cmdQuit:"))
            hook->quit_ = item.copy();
    }
    menu.setDelegate(hook.get());
    hook->userProc_ = userProc;
    return hook;
}

// Harmless after an explicit Uninit: the first run leaves the menu and the kept items null, so the
// second finds nothing to do.
FMApplMenu::~FMApplMenu() { Uninit(); }

long FMApplMenu::numberOfItemsInMenu(appkit::NSMenu&) { return applMenu_ ? applMenu_->numberOfItems() : 0; }

// Splits the update by position. With 12 items the bound is 12 - 9 = 3: indexes 0 to 3 go to the
// callback as 1 to 4, and index 4 hands the rest to the host. False tells AppKit to stop walking
// the items, since the host's delegate has by then done its own update.
bool FMApplMenu::updateItem(appkit::NSMenu&, NSMenuItem&, long index, bool)
{
    if (index < 0 || !applMenu_)
        return false;
    // The original delegate must be in place before update(), which would otherwise ask the hook
    // again; the hook takes the slot back right after.
    if (index > applMenu_->numberOfItems() - kHostLastItems) {
        // The host's own items: its delegate updates them as if there were no hook.
        applMenu_->setDelegate(originalDelegate_);
        applMenu_->update();
        applMenu_->setDelegate(this);
        return false;
    }
    if (userProc_)
        userProc_(int(index + 1));
    return true;
}

// Builds the AppKit twin of the Carbon item at the 1-based index d. A separator returns early,
// without title, shortcut or data.
std::shared_ptr<NSMenuItem> FMApplMenu::CustomItem(MenuRef menu, MenuItemIndex d)
{
    MenuItemAttributes attributes = 0;
    GetMenuItemAttributes(menu, d, &attributes);
    if (attributes & kMenuItemAttrSeparator)
        return NSMenuItem::SeparatorItem();

    UInt8 modifiers = 0;
    GetMenuItemModifiers(menu, d, &modifiers);
    CharParameter command = 0;
    GetItemCmd(menu, d, &command);
    CFStringRef text = nullptr;
    CopyMenuItemTextAsCFString(menu, d, &text);
    std::string title = Utf8(text);
    if (text)
        CFRelease(text);

    // Lowercase because AppKit reads an uppercase key equivalent as one with Shift: 'S' becomes
    // "s". The cast keeps a negative char away from tolower.
    std::string key = command ? std::string(1, char(std::tolower(static_cast<unsigned char>(command)))) : "";
    auto item = NSMenuItem::Make(title, "handler:", key);
    item->setEnabled(!(attributes & kMenuItemAttrDisabled));
    item->setTarget(this);
    unsigned mask = ModifierMask(modifiers);
    // Command joins the mask only when there is a key and Carbon does not exclude it. 'K' with
    // Option and no Command gives Option alone; Shift without a key gives Shift alone.
    if (command && !(modifiers & kMenuNoCommandModifier))
        item->setKeyEquivalentModifierMask(mask | appkit::NSCommandKeyMask);
    else if (mask)
        item->setKeyEquivalentModifierMask(mask);
    if (attributes & kMenuItemAttrDynamic)
        item->setAlternate(true);

    // The item data, with a NUL after it so the reader may take it as text.
    ByteCount size = 0;
    if (GetMenuItemPropertySize(menu, d, kDataCreator, kDataTag, &size) == noErr) {
        std::vector<unsigned char> data(size + 1, 0);
        // The call is offered only size bytes of the buffer, so the zero at its end survives: 9
        // bytes of data are stored as 10.
        ByteCount actual = 0;
        if (GetMenuItemProperty(menu, d, kDataCreator, kDataTag, size, &actual, data.data()) == noErr)
            item->setRepresentedObject(std::make_shared<MenuItemData>(data.data(), data.size()));
    }
    return item;
}

// firstItem is a 1-based Carbon index, while insertAfter is the 0-based place the first copy
// takes. The sums are done in long so that they cannot wrap at 16 bits. From 3 source items, 2
// starting at item 2 pass (2 + 2 - 1 = 3) and 2 starting at item 3 are refused. A count of 0
// succeeds and inserts nothing.
bool FMApplMenu::AddItemsFromMenu(MenuRef menu, UInt16 firstItem, UInt16 count, UInt16 insertAfter)
{
    // Every item to copy must exist and every position be in the menu: a bad request changes nothing.
    if (!menu || !applMenu_ || firstItem < 1 || long(firstItem) + count - 1 > long(CountMenuItems(menu)) ||
        insertAfter > applMenu_->numberOfItems())
        return false;
    std::vector<std::shared_ptr<NSMenuItem>> items;
    for (UInt16 k = 0; k < count; ++k)
        items.push_back(CustomItem(menu, MenuItemIndex(firstItem + k)));
    for (UInt16 k = 0; k < count; ++k)
        applMenu_->insertItem(items[k], long(insertAfter) + k);
    return true;
}

// Removes all of the range or nothing: with 12 items, 7 + 5 passes and 8 + 5 is refused.
bool FMApplMenu::DeleteItemsFrom(UInt16 first, UInt16 count)
{
    if (!applMenu_ || applMenu_->numberOfItems() < long(first) + count)
        return false;
    // The index stays the same because each removal moves the following items up into it.
    for (UInt16 k = 0; k < count; ++k)
        applMenu_->removeItemAtIndex(first);
    return true;
}

// On success the caller owns the block in *out and frees it with free(). An item without
// MenuItemData leaves *out untouched.
bool FMApplMenu::GetRepresentedObjectForItem(UInt16 index, void** out)
{
    NSMenuItem* item = applMenu_ ? applMenu_->itemAtIndex(index) : nullptr;
    auto* data = item ? dynamic_cast<MenuItemData*>(item->representedObject().get()) : nullptr;
    if (!data || !out)
        return false;
    *out = data->getData();
    return *out != nullptr;
}

// Finds the items by action, not title, so it works again after an earlier renaming.
void FMApplMenu::ReplaceSpecificItemsWithName(const std::string& name)
{
    for (long i = 0; applMenu_ && i < applMenu_->numberOfItems(); ++i) {
        NSMenuItem& item = *applMenu_->itemAtIndex(i);
        if (ActionHas(item, "hide:"))
            item.setTitle("Hide " + name);
        if (ActionHas(item, "cmdQuit:"))
            item.setTitle("Quit " + name);
    }
}

void FMApplMenu::SetupPreferencesItem(const std::string& title)
{
    if (!applMenu_)
        return;
    // Undo an earlier swap first: the host's item goes back to the same place, where the search
    // below finds it, so a second call replaces the first title and the item count stays the same.
    if (ownPreferences_) {
        long at = applMenu_->indexOfItem(ownPreferences_.get());
        if (at >= 0) {
            applMenu_->removeItemAtIndex(at);
            if (preferences_)
                applMenu_->insertItem(preferences_->copy(), at);
        }
        ownPreferences_.reset();
    }
    long remembered = -1;
    for (long i = 0; preferences_ && i < applMenu_->numberOfItems(); ++i) {
        if (ActionHas(*applMenu_->itemAtIndex(i), "cmdPreferences:")) {
            applMenu_->removeItemAtIndex(i);
            remembered = i;
            break;
        }
    }
    ownPreferences_ = NSMenuItem::Make(title, "handler:", "");
    ownPreferences_->setTarget(this);
    ownPreferences_->setEnabled(true);
    // Without a host Preferences item in the menu there is no place to take, and the new item
    // stays out of the menu.
    if (remembered >= 0)
        applMenu_->insertItem(ownPreferences_, remembered);
}

// Expects the About item and its separator to have been deleted beforehand, since it inserts both
// again. Copies go in, so the kept items can serve another round.
void FMApplMenu::ResetSpecificItems()
{
    if (!applMenu_)
        return;
    long own = -1;
    for (long i = 0; i < applMenu_->numberOfItems(); ++i) {
        NSMenuItem& item = *applMenu_->itemAtIndex(i);
        if (hide_ && ActionHas(item, "hide:"))
            item.setTitle(hide_->title());
        if (quit_ && ActionHas(item, "cmdQuit:"))
            item.setTitle(quit_->title());
        // Compared by address, because the copied custom items have the same "handler:" action.
        if (&item == ownPreferences_.get())
            own = i;
    }
    if (about_)
        applMenu_->insertItem(about_->copy(), 0);
    applMenu_->insertItem(NSMenuItem::SeparatorItem(), 1);
    if (ownPreferences_) {
        if (own >= 0 && preferences_) {
            // The two insertions at the top pushed the item down by two: seen at 0, it is now at
            // 2.
            long at = own + 2;
            applMenu_->removeItemAtIndex(at);
            applMenu_->insertItem(preferences_->copy(), at);
        }
        ownPreferences_.reset();
    }
}

void FMApplMenu::EnableItem(UInt16 index, bool enable)
{
    if (NSMenuItem* item = applMenu_ ? applMenu_->itemAtIndex(index) : nullptr)
        item->setEnabled(enable);
}

// Works on the kept copies, so About (0) and Quit (4) can run even when their items are gone from
// the menu. Other indexes answer false.
bool FMApplMenu::RunFMMenuItem(UInt16 index)
{
    NSMenuItem* item = index == 0 ? about_.get() : index == 4 ? quit_.get() : nullptr;
    if (!item || !item->target() || item->action().empty())
        return false;
    return item->target()->performSelector(item->action(), item->menu());
}

void FMApplMenu::Uninit()
{
    about_.reset();
    hide_.reset();
    quit_.reset();
    preferences_.reset();
    if (applMenu_) {
        // Only while the hook still holds the slot, so a delegate set by someone else since then
        // stays.
        if (applMenu_->delegate() == this)
            applMenu_->setDelegate(originalDelegate_);
        // Items still aiming at the hook must not outlive it with a dangling target.
        for (long i = 0; i < applMenu_->numberOfItems(); ++i)
            if (applMenu_->itemAtIndex(i)->target() == this)
                applMenu_->itemAtIndex(i)->setTarget(nullptr);
    }
    // This item may be outside the menu, where the loop above does not reach it.
    if (ownPreferences_)
        ownPreferences_->setTarget(nullptr);
    ownPreferences_.reset();
    applMenu_.reset();
}

// True means the selector was known, not that an event was sent: Handler may still drop the item.
bool FMApplMenu::performSelector(const std::string& selector, appkit::NSObject* argument)
{
    if (selector != "handler:")
        return false;
    Handler(dynamic_cast<NSMenuItem*>(argument));
    return true;
}

// Does nothing without a Carbon menu behind the AppKit one, or when the sender is no longer in the
// menu.
void FMApplMenu::Handler(NSMenuItem* sender)
{
    MenuRef carbon = CarbonMenuOf(applMenu_.get());
    long index = sender && applMenu_ ? applMenu_->indexOfItem(sender) : -1;
    if (!carbon || index < 0)
        return;
    EventRef event = nullptr;
    if (CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, GetCurrentEventTime(), kEventAttributeUserEvent,
                    &event) != noErr)
        return;
    HICommandExtended command{};
    command.attributes = kHICommandFromMenu;
    // Copied items all share one command ID, so a receiver tells them apart by the index, which is
    // the 0-based place in the AppKit menu.
    command.commandID = sender == ownPreferences_.get() ? UInt32(kHICommandPreferences) : UInt32('CCMC');
    command.menu.menuRef = carbon;
    command.menu.menuItemIndex = MenuItemIndex(index);
    UInt32 zero = 0;
    SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
    SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof zero, &zero);
    SetEventParameter(event, kEventParamMenuContext, typeUInt32, sizeof zero, &zero);
    SendEventToEventTarget(event, GetMenuEventTarget(carbon));
    ReleaseEvent(event);
}

}  // namespace appshim
