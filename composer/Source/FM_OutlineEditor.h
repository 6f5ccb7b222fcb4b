// The editing commands of a document's outline: add a menu, a command item, a script item or a
// separator, edit a row's properties, delete, move up and down. Each has a status rule that
// enables its menu command and its window button alike. The rows of the Mac application menu keep
// their order: the menu first in the bar, its Preferences item and then its Quit item last.
#pragma once

#include "FM_ComposerItemData.h"
#include "FM_ComposerTreeView.h"
#include "FM_OutlineCode.h"
#include "pp/LCommander.h"

#include <functional>
#include <memory>
#include <string>

// Commands of the outline, shared by menu commands and window buttons (with cmd_Properties and
// cmd_DeleteItem, which the outline itself sends).
enum : CommandT {
    cmd_AddMenu = 'admn',
    cmd_AddScript = 'adsc',
    cmd_AddSeparator = 'adsp',
    cmd_MoveUp = 'mvup',
    cmd_MoveDown = 'mvdn',
    cmd_AddMenuItem = 'admi',
};

class FM_OutlineEditor : public LCommander {
public:
    // Edits a row's data; answers msg_OK when the user accepted. `menuCode` receives the code of a
    // host submenu chosen for a command item.
    using PropertiesDialog = std::function<MessageT(FM_ComposerItemData& data, LCommander* super,
                                                    std::string& menuCode, bool menusOnly, bool warnOnWinItems)>;

    FM_OutlineEditor(FM_ComposerTreeView& tree, FM_DocumentKind kind, LCommander* super = nullptr);

    void SetPropertiesDialog(PropertiesDialog dialog) { mPropertiesDialog = std::move(dialog); }
    // Whether the window shows the outline (not the code panel); shown when nobody says.
    void SetOutlineShownQuery(std::function<bool()> query) { mOutlineShown = std::move(query); }
    // Called whenever an edit changed the outline.
    void SetModifiedHandler(std::function<void()> handler) { mOnModified = std::move(handler); }

    Boolean ObeyCommand(CommandT command, void* ioParam) override;
    void FindCommandStatus(CommandT command, SCommandStatus& status) override;

    // --- the application menu's rules
    bool HasAppleMenu() const;
    bool HasQuitItem() const;
    bool HasMacPreferences() const;
    bool IsAppleMenuItem(TableIndexT row) const;
    bool CanBeQuitItem(TableIndexT row) const;
    bool CanBeMacPreferences(TableIndexT row) const;
    bool CanAddQuitItem(TableIndexT row) const;
    bool CanAddMacPreferences(TableIndexT row) const;

    // --- what the document kind allows
    bool CanBeAppleMenu() const;
    bool CanInsertMenuItemOnTopLevel() const;
    bool HasWinSubitems() const;

    // --- status rules
    bool UpdateAddMenuStatus() const;
    bool UpdateAddMenuItemStatus() const;
    bool UpdateAddScriptStatus() const;
    bool UpdateAddSeparatorStatus() const;
    bool UpdatePropertiesStatus() const;
    bool UpdateDeleteItemStatus(std::string* title = nullptr) const;
    bool UpdateMoveUpStatus() const;
    bool UpdateMoveDownStatus() const;

    // --- actions
    void ProcessAddMenu();
    void ProcessAddScript();
    void ProcessAddMenuItem();
    void ProcessAddSeparator();
    void ProcessProperties();
    void ProcessDeleteItem();
    void ProcessMoveUp();
    void ProcessMoveDown();
    // Replaces the selected host command item by the host submenu the code describes.
    bool AddSubItems(const std::string& menuCode);

private:
    TableIndexT Selected() const;
    bool OutlineShown() const;
    e_item_kind_t KindOf(TableIndexT row) const;
    bool IsQuitOrPreferences(TableIndexT row) const;
    TableIndexT AppleMenuSize() const;  // rows in row 1's sub-tree
    TableIndexT PreferencesPosition() const;
    void Inherit(FM_ComposerItemData& data) const;
    MessageT RunDialog(FM_ComposerItemData& data, std::string& menuCode, bool menusOnly, bool warnOnWinItems);
    // Inserts the row where the selection says: into a selected menu as its last child, after a
    // selected item, or after the end of the top level; inside the application menu before the
    // items that must stay last.
    TableIndexT InsertRow(std::unique_ptr<FM_ComposerItemData> data, bool collapsible);
    TableIndexT InsertIntoAppleMenu(std::unique_ptr<FM_ComposerItemData> data, bool collapsible,
                                    TableIndexT afterChild);
    void SelectRow(TableIndexT row);
    // Redraws the outline.
    void UpdateTreeView();
    void MarkModified();

    FM_ComposerTreeView& mTree;
    FM_DocumentKind mKind;
    PropertiesDialog mPropertiesDialog;
    std::function<bool()> mOutlineShown;
    std::function<void()> mOnModified;
};
