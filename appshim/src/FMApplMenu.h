// The hook on the host's application menu: its delegate while installed, the target of the
// custom items copied into it, and keeper of the host's About, Hide, Quit and Preferences items
// as they were when the hook was made.
#pragma once

#include <memory>
#include <string>

#include "Shim.h"
#include "mac/Menus.h"

namespace appshim {

class FMApplMenu : public appkit::NSObject, public appkit::NSMenuDelegate {
public:
    // Null when the application has no application menu.
    static std::unique_ptr<FMApplMenu> InitWithAppValue(ShimApplMenuUpdateProc userProc);
    ~FMApplMenu() override;

    bool AddItemsFromMenu(MenuRef menu, UInt16 firstItem, UInt16 count, UInt16 insertAfter);
    bool DeleteItemsFrom(UInt16 first, UInt16 count);
    bool GetRepresentedObjectForItem(UInt16 index, void** out);
    void ReplaceSpecificItemsWithName(const std::string& name);
    void SetupPreferencesItem(const std::string& title);
    void ResetSpecificItems();
    void EnableItem(UInt16 index, bool enable);
    bool RunFMMenuItem(UInt16 index);
    // Gives the menu its own delegate back and lets go of the kept items.
    void Uninit();

    // NSMenuDelegate
    long numberOfItemsInMenu(appkit::NSMenu& menu) override;
    bool updateItem(appkit::NSMenu& menu, appkit::NSMenuItem& item, long index, bool shouldCancel) override;
    // NSObject: the custom items' action, "handler:".
    bool performSelector(const std::string& selector, appkit::NSObject* argument) override;

private:
    FMApplMenu() = default;
    void Handler(appkit::NSMenuItem* sender);
    std::shared_ptr<appkit::NSMenuItem> CustomItem(MenuRef menu, MenuItemIndex item);

    std::shared_ptr<appkit::NSMenu> applMenu_;
    appkit::NSMenuDelegate* originalDelegate_ = nullptr;
    ShimApplMenuUpdateProc userProc_ = nullptr;
    std::shared_ptr<appkit::NSMenuItem> about_, hide_, quit_, preferences_;
    std::shared_ptr<appkit::NSMenuItem> ownPreferences_;
};

}  // namespace appshim
