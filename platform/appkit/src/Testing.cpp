/*
 * Lets tests build, drive and inspect the AppKit model: a ready-made host menu, a text dump,
 * opening and choosing, mouse events and the Carbon side of a menu. Menus are built through the
 * public menu calls, so the bounds checks and mirroring apply here as well. The image and reset
 * functions work on the shared state directly and keep the retain and release of its dictionaries
 * in balance.
 */
#include "appkit/testing/AppKit.h"

#include <cstdio>

#include "AppKitState.h"
#include "CarbonMenuMirror.h"
#include "mac/CFBase.h"
#include "mac/CFString.h"
#include "mac/DynamicLoader.h"
#include "mac/Menus.h"

namespace appkit::testing {
namespace {

std::shared_ptr<NSMenuItem> HostItem(const HostMenuSpec& spec, const std::string& title, const std::string& action,
                                     const std::string& key, unsigned mask = NSCommandKeyMask)
{
    auto item = NSMenuItem::Make(title, action, key);
    item->setTarget(spec.target);
    item->setKeyEquivalentModifierMask(mask);
    return item;
}

void DumpInto(std::string& out, const NSMenu& menu, int depth)
{
    std::string indent(size_t(depth) * 2, ' ');
    out += indent + "menu \"" + menu.title() + "\"\n";
    for (long i = 0; i < menu.numberOfItems(); ++i) {
        const NSMenuItem& item = *menu.itemAtIndex(i);
        out += indent + "  " + std::to_string(i);
        if (item.isSeparatorItem()) {
            out += " -\n";
            continue;
        }
        out += " \"" + item.title() + "\"";
        if (!item.action().empty())
            out += " action=" + item.action();
        if (!item.keyEquivalent().empty())
            out += " key=" + item.keyEquivalent();
        // Plain Command is the usual mask and is left out; Command with Option prints as
        // mask=0x180000.
        if (item.keyEquivalentModifierMask() != NSCommandKeyMask) {
            char mask[16];
            std::snprintf(mask, sizeof mask, "%#x", item.keyEquivalentModifierMask());
            out += std::string(" mask=") + mask;
        }
        if (!item.isEnabled())
            out += " disabled";
        if (item.isAlternate())
            out += " alternate";
        if (item.isHidden())
            out += " hidden";
        if (item.representedObject())
            out += " data";
        out += "\n";
        // Items are indented one level below their menu, so two levels put the submenu one level
        // below its item: a top menu starts at column 0, its items at 2 and a submenu at 4.
        if (item.submenu())
            DumpInto(out, *item.submenu(), depth + 2);
    }
}

}  // namespace

std::shared_ptr<NSMenu> InstallHostApplicationMenu(const HostMenuSpec& spec)
{
    auto menu = NSMenu::Make(spec.appName);
    const std::string& app = spec.appName;
    menu->addItem(HostItem(spec, "About " + app, "cmdAbout:", ""));
    menu->addItem(NSMenuItem::SeparatorItem());
    menu->addItem(HostItem(spec, "Preferences...", "cmdPreferences:", ","));
    menu->addItem(NSMenuItem::SeparatorItem());
    auto services = HostItem(spec, "Services", "", "");
    // HostItem set the spec's target, which an item that just opens a submenu has no use for.
    services->setTarget(nullptr);
    services->setSubmenu(NSMenu::Make("Services"));
    menu->addItem(services);
    menu->addItem(NSMenuItem::SeparatorItem());
    menu->addItem(HostItem(spec, "Hide " + app, "hide:", "h"));
    menu->addItem(HostItem(spec, "Hide Others", "hideOtherApplications:", "h", NSCommandKeyMask | NSAlternateKeyMask));
    menu->addItem(HostItem(spec, "Show All", "unhideAllApplications:", ""));
    menu->addItem(NSMenuItem::SeparatorItem());
    menu->addItem(HostItem(spec, "Quit " + app, "cmdQuit:", "q"));
    menu->setDelegate(spec.delegate);

    auto help = NSMenu::Make("Help");
    help->addItem(HostItem(spec, app + " Help", "cmdHelp:", "?"));
    auto main = NSMenu::Make("");
    auto appItem = NSMenuItem::Make(app, "", "");
    appItem->setSubmenu(menu);
    // The application menu has to be item 0, as SetMainMenuCarbonMenus keeps that one and removes
    // the rest.
    main->addItem(appItem);
    auto helpItem = NSMenuItem::Make("Help", "", "");
    helpItem->setSubmenu(help);
    main->addItem(helpItem);
    // The shared state now keeps the whole tree alive; the caller gets the application menu, not
    // the main menu around it.
    SetMainMenu(main);
    return menu;
}

std::string DumpMenu(const NSMenu& menu)
{
    std::string out;
    DumpInto(out, menu, 0);
    return out;
}

void OpenMenu(NSMenu& menu) { menu.update(); }

bool ChooseItem(NSMenu& menu, long index)
{
    // The shared reference keeps the item alive while its action runs, even if the action takes it
    // out of the menu. An index out of range gives null and is refused below.
    auto item = menu.sharedItemAtIndex(index);
    if (!item || item->isSeparatorItem() || !item->isEnabled() || item->isHidden() || item->action().empty() ||
        !item->target())
        return false;
    // The target's own answer is passed on, so false can mean that the item was refused or that
    // the action said no.
    return item->target()->performSelector(item->action(), item.get());
}

void MouseDown(NSWindow& window, bool right, EventRef carbonEvent)
{
    window.sendEvent(NSEvent{right ? NSRightMouseDown : NSLeftMouseDown, carbonEvent});
}

// With this option a failed load returns null, and so false, instead of ending the process.
bool LoadCarbonMenuLookup() { return NSAddImage(KST_APPKIT_LOOKUP, NSADDIMAGE_OPTION_RETURN_ON_ERROR) != nullptr; }

MenuRef CarbonMenu(NSMenu& menu) { return CarbonMirror::Of(menu); }

void SetMainMenuCarbonMenus(const std::vector<MenuRef>& menus)
{
    auto main = MainMenu();
    if (!main)
        return;
    // Removing from the end leaves the application menu at index 0 in place.
    while (main->numberOfItems() > 1)
        main->removeItemAtIndex(main->numberOfItems() - 1);
    for (MenuRef carbon : menus) {
        CFStringRef cfTitle = nullptr;
        std::string title;
        if (CopyMenuTitleAsCFString(carbon, &cfTitle) == noErr && cfTitle) {
            char buffer[256] = {};
            CFStringGetCString(cfTitle, buffer, sizeof buffer, kCFStringEncodingUTF8);
            title = buffer;
            CFRelease(cfTitle);
        }
        auto item = NSMenuItem::Make(title, "", "");
        // The new menu gets no AppKit items; it just wraps the Carbon menu, which it retains.
        item->setSubmenu(CarbonMirror::DrawnByCarbon(carbon, title));
        main->addItem(item);
    }
}

void SetImageEXIFProperties(const std::string& path, CFDictionaryRef properties)
{
    auto& images = State().images;
    auto it = images.find(path);
    if (it != images.end()) {
        CFRelease(it->second);
        images.erase(it);
    }
    // Null properties leave the path without an entry, so CopyImageEXIFProperties answers null for
    // it.
    if (properties)
        images[path] = static_cast<CFDictionaryRef>(CFRetain(properties));
}

void ResetAppKit()
{
    auto& state = State();
    state.mainMenu.reset();
    state.windows.clear();
    state.windowsByRef.clear();
    state.posingClass.reset();
    state.observers.clear();
    // The map holds bare references, so clearing it would not release them. Menu IDs are not part
    // of this state and keep counting across resets.
    for (auto& [path, properties] : state.images)
        CFRelease(properties);
    state.images.clear();
}

}  // namespace appkit::testing
