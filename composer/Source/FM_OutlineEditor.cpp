/*
 * Carries out the editing commands of the outline. ObeyCommand asks the status rule of a command
 * and, if it allows it, runs the matching action, which works on the selected row: most run a
 * dialog on the row's data, then change the tree, select the row and report the change. Rows are
 * numbered from 1 through the whole tree, collapsed ones included, and 0 means none. The
 * application menu is known by its place, row 1, with Quit last in it and Preferences just before,
 * so the insertions and status rules keep that order.
 */
#include "FM_OutlineEditor.h"

#include "FMSyntaxParser.h"
#include "FM_OutlineRules.h"
#include "UFM_DialogHandler.h"
#include "UFM_PropertiesDialog.h"
#include "UFM_Utilities.h"

#include <algorithm>
#include <vector>

namespace {

// What a row writes as code or shows: an edit that leaves all of it alone changed nothing.
bool SameContent(FM_ComposerItemData& a, FM_ComposerItemData& b)
{
    return a.GetName() == b.GetName() && a.GetPlatform() == b.GetPlatform() && a.GetModifier() == b.GetModifier() &&
           a.GetModifierChar() == b.GetModifierChar() && a.GetEnabled() == b.GetEnabled() &&
           a.GetCheckedOn() == b.GetCheckedOn() && a.IsAppleMenu() == b.IsAppleMenu() &&
           a.GetItemKind() == b.GetItemKind() &&
           std::string(a.GetScriptOrOrigMenuName()) == b.GetScriptOrOrigMenuName() &&
           std::string(a.GetUserString()) == b.GetUserString() && a.HasName() == b.HasName() &&
           a.IsAvailOnWin() == b.IsAvailOnWin() && a.GetPropertyDlgID() == b.GetPropertyDlgID();
}

std::vector<TableIndexT> DirectChildren(const FM_ComposerTreeView& tree, TableIndexT parent)
{
    std::vector<TableIndexT> children;
    // The rows below a parent follow it in one unbroken run, so the number of its descendants
    // gives the last of them.
    const TableIndexT last = parent + tree.CountAllDescendents(parent);
    // Each step jumps over a child's own descendants. With parent 1 and children 2 (holding 3 and
    // 4) and 5, the loop goes from 2 to 2 + 2 + 1 = 5 and then ends.
    for (TableIndexT row = parent + 1; row <= last; row += tree.CountAllDescendents(row) + 1)
        children.push_back(row);
    return children;
}

tag_opaque_menu* MenuHandle(TableIndexT row)
{
    // A row number dressed as a menu handle, for the parser to hand to the callbacks. It is no
    // address and must not be dereferenced.
    return reinterpret_cast<tag_opaque_menu*>(static_cast<intptr_t>(row));
}

}  // namespace

FM_OutlineEditor::FM_OutlineEditor(FM_ComposerTreeView& tree, FM_DocumentKind kind, LCommander* super)
    : LCommander(super), mTree(tree), mKind(kind)
{
    mPropertiesDialog = [](FM_ComposerItemData& data, LCommander* dialogSuper, std::string& menuCode, bool menusOnly,
                           bool warnOnWinItems) {
        return UFM_PropertiesDialog::RunModalDialog(&data, dialogSuper, menuCode, menusOnly, warnOnWinItems);
    };
}

// --- helpers

TableIndexT FM_OutlineEditor::Selected() const
{
    const TableIndexT row = mTree.GetSelectedWideOpenRow();
    // A number past the last row counts as no selection, so callers can test against 0 alone.
    return row <= mTree.GetWideOpenRowCount() ? row : 0;
}

bool FM_OutlineEditor::OutlineShown() const
{
    // Without a callback to ask, the outline counts as shown.
    return !mOutlineShown || mOutlineShown();
}

e_item_kind_t FM_OutlineEditor::KindOf(TableIndexT row) const
{
    const FM_ComposerItemData* data = row != 0 ? mTree.GetRowData(row) : nullptr;
    // Row 0 and a row without data give kind 0, so callers need no check of their own.
    return data != nullptr ? data->GetItemKind() : e_item_kind_t(0);
}

bool FM_OutlineEditor::IsQuitOrPreferences(TableIndexT row) const
{
    const e_item_kind_t kind = KindOf(row);
    return kind == mb_item_kind_macquit || kind == mb_item_kind_macpreferences;
}

TableIndexT FM_OutlineEditor::AppleMenuSize() const
{
    // Counts the rows of submenus too, but not row 1 itself, so the last row of the menu is this
    // number plus 1. It has meaning only while HasAppleMenu holds.
    return mTree.CountAllDescendents(1);
}

// Where the Preferences item stands: just before a Quit item, else last.
TableIndexT FM_OutlineEditor::PreferencesPosition() const
{
    // With rows 2 to 4 below the menu and Quit in row 4, the size is 3 and Preferences belongs in
    // row 3. Without Quit, rows 2 and 3 give size 2 and again row 3, now the last.
    return HasQuitItem() ? AppleMenuSize() : AppleMenuSize() + 1;
}

// Gives a new row the platform settings of the selected one before the dialog shows it; with no
// selection it is for all platforms.
void FM_OutlineEditor::Inherit(FM_ComposerItemData& data) const
{
    const TableIndexT selected = Selected();
    const FM_ComposerItemData* from = selected != 0 ? mTree.GetRowData(selected) : nullptr;
    if (from == nullptr) {
        data.SetAvailOnWin(true);
        data.SetCanChangePlatform(true);
        data.SetPlatform(mb_platform_all);
        return;
    }
    data.SetAvailOnWin(from->IsAvailOnWin());
    // Beside or under a row for one platform, the new row is fixed to that platform, so it must
    // take the value over as well.
    data.SetCanChangePlatform(from->GetPlatform() == mb_platform_all);
    if (!data.CanChangePlatform())
        data.SetPlatform(from->GetPlatform());
}

MessageT FM_OutlineEditor::RunDialog(FM_ComposerItemData& data, std::string& menuCode, bool menusOnly,
                                     bool warnOnWinItems)
{
    return mPropertiesDialog(data, this, menuCode, menusOnly, warnOnWinItems);
}

// The selection decides the place: with none, after the last top-level row; on a collapsible row,
// as its last child; on any other row, right after it. Places directly inside the application menu
// go through InsertIntoAppleMenu, which keeps Quit and Preferences last.
TableIndexT FM_OutlineEditor::InsertRow(std::unique_ptr<FM_ComposerItemData> data, bool collapsible)
{
    const TableIndexT selected = Selected();
    if (selected == 0)
        return mTree.InsertSiblingData(FM_LastTopLevelRow(mTree), std::move(data), collapsible);
    if (mTree.IsCollapsable(selected)) {
        if (selected == 1 && HasAppleMenu()) {
            // Asks for the place after the last direct child; InsertIntoAppleMenu moves it forward
            // when Quit or Preferences stands there.
            const std::vector<TableIndexT> children = DirectChildren(mTree, 1);
            return InsertIntoAppleMenu(std::move(data), collapsible, children.empty() ? 0 : children.back());
        }
        return mTree.AddLastChildData(selected, std::move(data), collapsible);
    }
    if (mTree.GetParentIndex(selected) == 1 && HasAppleMenu())
        return InsertIntoAppleMenu(std::move(data), collapsible, selected);
    return mTree.InsertSiblingData(selected, std::move(data), collapsible);
}

// A row for the application menu goes in as a direct child of it, after `afterChild` (0: first),
// but never behind the items that must stay last: the Quit item goes last, the Preferences item
// just before the Quit item, anything else before both.
TableIndexT FM_OutlineEditor::InsertIntoAppleMenu(std::unique_ptr<FM_ComposerItemData> data, bool collapsible,
                                                  TableIndexT afterChild)
{
    const std::vector<TableIndexT> children = DirectChildren(mTree, 1);
    size_t index = 0;
    // The index says how many direct children stay in front of the new row.
    if (afterChild != 0)
        index = size_t(std::find(children.begin(), children.end(), afterChild) - children.begin()) + 1;
    size_t limit = children.size();
    // Read now, because the data is moved away in the insertion below.
    const e_item_kind_t kind = data->GetItemKind();
    if (kind != mb_item_kind_macquit && HasQuitItem())
        --limit;
    if (kind != mb_item_kind_macquit && kind != mb_item_kind_macpreferences && HasMacPreferences())
        --limit;
    // With About, Preferences and Quit in the menu, a script has the limit 3 - 1 - 1 = 1 and goes
    // after About even when Quit is selected.
    index = std::min(index, limit);
    // With no child in front there is no sibling to follow, so the row becomes the first child of
    // row 1.
    if (index == 0)
        return mTree.InsertChildData(1, std::move(data), collapsible);
    return mTree.InsertSiblingData(children[index - 1], std::move(data), collapsible);
}

void FM_OutlineEditor::SelectRow(TableIndexT row)
{
    // The row has to be revealed first: one under a collapsed parent has no exposed index, and
    // SelectCell counts exposed rows only. With rows 3 and 4 collapsed, row 5 is the third exposed
    // one.
    mTree.RevealRow(row);
    const TableIndexT exposed = mTree.GetExposedIndex(row);
    mTree.SelectCell(exposed);
    mTree.ScrollCellIntoFrame(exposed);
}

void FM_OutlineEditor::UpdateTreeView()
{
    mTree.Refresh();
}

void FM_OutlineEditor::MarkModified()
{
    UpdateTreeView();
    if (mOnModified)
        mOnModified();
}

// --- the application menu's rules

bool FM_OutlineEditor::HasAppleMenu() const
{
    // The flag is looked at in row 1 alone, after making sure that there is such a row.
    const FM_ComposerItemData* first = mTree.GetWideOpenRowCount() > 0 ? mTree.GetRowData(1) : nullptr;
    return first != nullptr && first->IsAppleMenu();
}

bool FM_OutlineEditor::HasQuitItem() const
{
    const TableIndexT n = HasAppleMenu() ? AppleMenuSize() : 0;
    // The last row of the menu may belong to a submenu, so its parent must be row 1. An empty menu
    // is ruled out by n > 0, since n + 1 would then be the menu itself.
    return n > 0 && mTree.GetParentIndex(n + 1) == 1 && KindOf(n + 1) == mb_item_kind_macquit;
}

bool FM_OutlineEditor::HasMacPreferences() const
{
    if (!HasAppleMenu() || AppleMenuSize() == 0)
        return false;
    const TableIndexT row = PreferencesPosition();
    // A menu holding nothing but Quit has size 1, which makes the position 1, the menu's own row;
    // row > 1 rules that out.
    return row > 1 && mTree.GetParentIndex(row) == 1 && KindOf(row) == mb_item_kind_macpreferences;
}

bool FM_OutlineEditor::IsAppleMenuItem(TableIndexT row) const
{
    // Takes the menu and its direct children; rows in its submenus follow the ordinary rules.
    return HasAppleMenu() && row != 0 && (row == 1 || mTree.GetParentIndex(row) == 1);
}

bool FM_OutlineEditor::CanBeQuitItem(TableIndexT row) const
{
    // For a row that exists: it must be the very last row of the menu, which also means that it
    // has no rows below it.
    return HasAppleMenu() && row > 1 && mTree.GetParentIndex(row) == 1 && row == AppleMenuSize() + 1;
}

bool FM_OutlineEditor::CanBeMacPreferences(TableIndexT row) const
{
    return HasAppleMenu() && row > 1 && mTree.GetParentIndex(row) == 1 && row == PreferencesPosition();
}

// A second Quit or Preferences item would not be recognised as one: neither can be added twice.
bool FM_OutlineEditor::CanAddQuitItem(TableIndexT row) const
{
    if (!HasAppleMenu() || HasQuitItem())
        return false;
    // For a row still to be added: it lands after the given row, or at the end when the menu
    // itself is selected, so either way it comes last.
    return row == 1 || (row > 1 && mTree.GetParentIndex(row) == 1 && row == AppleMenuSize() + 1);
}

bool FM_OutlineEditor::CanAddMacPreferences(TableIndexT row) const
{
    if (!HasAppleMenu() || HasMacPreferences())
        return false;
    // The new row goes after the given one. With About in row 2 and Quit in row 3 the position is
    // 2, so selecting About puts Preferences between them.
    return row == 1 || (row > 1 && mTree.GetParentIndex(row) == 1 && row == PreferencesPosition());
}

// --- what the document kind allows

bool FM_OutlineEditor::CanBeAppleMenu() const
{
    return mKind == FM_DocumentKind::kMenuBar && !HasAppleMenu();
}

bool FM_OutlineEditor::CanInsertMenuItemOnTopLevel() const
{
    return mKind != FM_DocumentKind::kMenuBar;
}

bool FM_OutlineEditor::HasWinSubitems() const
{
    const TableIndexT selected = Selected();
    if (mKind != FM_DocumentKind::kMenuBar || selected == 0)
        return false;
    // Takes in all levels below the selection, not just the direct children.
    const TableIndexT last = selected + mTree.CountAllDescendents(selected);
    for (TableIndexT row = selected + 1; row <= last; ++row)
        if (const FM_ComposerItemData* data = mTree.GetRowData(row); data != nullptr && data->GetPlatform() == mb_platform_win)
            return true;
    return false;
}

// --- status rules

// Only while the outline is shown, as every editing command: a row added under the code panel
// would be lost when the panel's text is read back.
bool FM_OutlineEditor::UpdateAddMenuStatus() const
{
    const TableIndexT selected = Selected();
    // No selection is allowed, since InsertRow then adds at the top level.
    return OutlineShown() &&
           (selected == 0 || (!(selected == 1 && HasQuitItem()) && !IsQuitOrPreferences(selected)));
}

bool FM_OutlineEditor::UpdateAddMenuItemStatus() const
{
    return UpdateAddMenuStatus();
}

// In a menu bar a script needs a menu to go into, so something must be selected; the other kinds
// take scripts at the top level.
bool FM_OutlineEditor::UpdateAddScriptStatus() const
{
    if (mKind != FM_DocumentKind::kMenuBar)
        return OutlineShown();
    const TableIndexT selected = Selected();
    const e_item_kind_t kind = KindOf(selected);
    // After Preferences there is still room for a Quit item while none exists; once there is one,
    // nothing fits between the two.
    return selected != 0 && OutlineShown() && kind != mb_item_kind_macquit &&
           !(kind == mb_item_kind_macpreferences && HasQuitItem());
}

bool FM_OutlineEditor::UpdateAddSeparatorStatus() const
{
    if (mKind != FM_DocumentKind::kMenuBar)
        return OutlineShown();
    const TableIndexT selected = Selected();
    return selected != 0 && OutlineShown() && !(selected == 1 && HasQuitItem()) && !IsQuitOrPreferences(selected);
}

bool FM_OutlineEditor::UpdatePropertiesStatus() const
{
    return Selected() != 0 && OutlineShown();
}

bool FM_OutlineEditor::UpdateDeleteItemStatus(std::string* title) const
{
    const TableIndexT selected = Selected();
    const bool enabled = selected != 0 && OutlineShown();
    // The dots appear exactly when ProcessDeleteItem will ask before deleting.
    if (title != nullptr)
        *title = enabled && mTree.CountAllDescendents(selected) > 0 ? "Delete Item..." : "Delete Item";
    return enabled;
}

bool FM_OutlineEditor::UpdateMoveUpStatus() const
{
    const TableIndexT row = Selected();
    // A row right after its parent is the first child and has no sibling above. The same test
    // covers top-level rows, whose parent is 0.
    if (!OutlineShown() || row < 2 || IsQuitOrPreferences(row) || mTree.GetParentIndex(row) + 1 == row)
        return false;
    TableIndexT previous = row - 1;
    // Goes back over the rows below the previous sibling until the level is the same again. The
    // first-child test above ensures that such a row exists.
    while (mTree.GetNestingLevel(previous) != mTree.GetNestingLevel(row))
        --previous;
    const FM_ComposerItemData* data = mTree.GetRowData(previous);
    // No row may move above the application menu, which must stay in row 1.
    return data == nullptr || !data->IsAppleMenu();
}

bool FM_OutlineEditor::UpdateMoveDownStatus() const
{
    const TableIndexT row = Selected();
    const TableIndexT count = mTree.GetWideOpenRowCount();
    if (!OutlineShown() || row == 0 || row == count)
        return false;
    const FM_ComposerItemData* data = mTree.GetRowData(row);
    if (data != nullptr && data->IsAppleMenu())
        return false;
    // The first row behind everything below this one: its next sibling, or a row of a higher level
    // when there is none.
    const TableIndexT follower = row + mTree.CountAllDescendents(row) + 1;
    // Moving past Quit or Preferences would take away their last places, by which they are
    // recognised.
    if (follower <= count && IsQuitOrPreferences(follower))
        return false;
    // A different level means that the row is the last child of its parent and has nothing to
    // change places with.
    return follower <= count && mTree.GetNestingLevel(follower) == mTree.GetNestingLevel(row);
}

// --- commands

Boolean FM_OutlineEditor::ObeyCommand(CommandT command, void* ioParam)
{
    SCommandStatus status;
    // This first switch is the gate for the commands handled here; the rest go on to the base
    // class. A disabled command still answers true, so it counts as handled.
    switch (command) {
    case cmd_AddMenu:
    case cmd_AddScript:
    case cmd_AddSeparator:
    case cmd_Properties:
    case cmd_DeleteItem:
    case cmd_MoveUp:
    case cmd_MoveDown:
    case cmd_AddMenuItem:
        // A command that arrives while disabled (a key, a stale button) does nothing.
        FindCommandStatus(command, status);
        if (!status.enabled)
            return true;
        break;
    default:
        return LCommander::ObeyCommand(command, ioParam);
    }
    switch (command) {
    case cmd_AddMenu: ProcessAddMenu(); break;
    case cmd_AddScript: ProcessAddScript(); break;
    case cmd_AddSeparator: ProcessAddSeparator(); break;
    case cmd_Properties: ProcessProperties(); break;
    case cmd_DeleteItem: ProcessDeleteItem(); break;
    case cmd_MoveUp: ProcessMoveUp(); break;
    case cmd_MoveDown: ProcessMoveDown(); break;
    case cmd_AddMenuItem: ProcessAddMenuItem(); break;
    }
    // Rows and selection may have changed, so the status of the commands has to be asked for
    // again.
    LCommander::SetUpdateCommandStatus(true);
    return true;
}

void FM_OutlineEditor::FindCommandStatus(CommandT command, SCommandStatus& status)
{
    switch (command) {
    case cmd_AddMenu: status.enabled = UpdateAddMenuStatus(); return;
    case cmd_AddScript: status.enabled = UpdateAddScriptStatus(); return;
    case cmd_AddSeparator: status.enabled = UpdateAddSeparatorStatus(); return;
    case cmd_Properties: status.enabled = UpdatePropertiesStatus(); return;
    case cmd_DeleteItem: status.enabled = UpdateDeleteItemStatus(&status.name); return;
    case cmd_MoveUp: status.enabled = UpdateMoveUpStatus(); return;
    case cmd_MoveDown: status.enabled = UpdateMoveDownStatus(); return;
    case cmd_AddMenuItem: status.enabled = UpdateAddMenuItemStatus(); return;
    }
    LCommander::FindCommandStatus(command, status);
}

// --- actions

void FM_OutlineEditor::ProcessAddMenu()
{
    // The new data is owned here until the dialog is confirmed; on any other answer it goes away
    // and the tree has not been touched.
    auto data = std::make_unique<FM_ComposerMenuData>(kMenuPropertyDlgID, "", 0, mb_platform_all, 1);
    Inherit(*data);
    data->SetCanBeAppleMenu(CanBeAppleMenu());
    std::string menuCode;
    if (RunDialog(*data, menuCode, false, false) != msg_OK)
        return;
    TableIndexT row;
    // Inserting after row 0 puts the row first, where HasAppleMenu looks for it. The flag must be
    // read before the data is moved into the tree.
    if (data->IsAppleMenu() && CanBeAppleMenu())
        row = mTree.InsertSiblingData(0, std::move(data), true);
    else if (mKind != FM_DocumentKind::kMenuBar && Selected() == 0)
        row = mTree.InsertSiblingData(0, std::move(data), true);
    else
        row = InsertRow(std::move(data), true);
    SelectRow(row);
    MarkModified();
}

void FM_OutlineEditor::ProcessAddScript()
{
    auto data = std::make_unique<FM_ComposerMenuItemData>(FM_ScriptDlgID(mKind), "", mb_platform_all, 1,
                                                          mb_item_kind_script, mb_modifier_none, 0, true, false, "",
                                                          0, "");
    Inherit(*data);
    const TableIndexT selected = Selected();
    if (selected != 0) {
        // These flags depend on where the row would go, so they are set from the selection before
        // the dialog reads the data.
        data->SetCanBeQuitItem(CanAddQuitItem(selected));
        data->SetCanBeMacPreferences(CanAddMacPreferences(selected));
        data->SetCanBeScriptItem(true);
        // Scripts directly in the application menu have a property dialog of their own.
        if (IsAppleMenuItem(selected))
            data->SetPropertyDlgID(kAppleMenuScriptPropertyDlgID);
    }
    std::string menuCode;
    if (RunDialog(*data, menuCode, false, false) != msg_OK)
        return;
    SelectRow(InsertRow(std::move(data), false));
    MarkModified();
}

void FM_OutlineEditor::ProcessAddMenuItem()
{
    auto data = std::make_unique<FM_ComposerMenuItemData>(FM_MenuItemDlgID(mKind), "Menu Item", mb_platform_all, 0,
                                                          mb_item_kind_menuitem, mb_modifier_none, 0, true, false,
                                                          "", 0, "");
    Inherit(*data);
    // With nothing selected the row goes to the top level, which in a menu bar takes menus only.
    const bool menusOnly = Selected() == 0 && !CanInsertMenuItemOnTopLevel();
    std::string menuCode;
    if (RunDialog(*data, menuCode, menusOnly, false) != msg_OK)
        return;
    // Selected first, because AddSubItems works on the selected row.
    SelectRow(InsertRow(std::move(data), false));
    AddSubItems(menuCode);
    MarkModified();
}

void FM_OutlineEditor::ProcessAddSeparator()
{
    auto data = std::make_unique<FM_ComposerMenuItemData>(kSeparatorPropertyDlgID, "Separator", mb_platform_all, 1,
                                                          mb_item_kind_menuseparator, mb_modifier_none, 0, true,
                                                          false, "", 0, "");
    Inherit(*data);
    std::string menuCode;
    if (RunDialog(*data, menuCode, false, false) != msg_OK)
        return;
    SelectRow(InsertRow(std::move(data), false));
    MarkModified();
}

// The dialog edits the row's own data in place, so a copy taken beforehand tells whether anything
// changed. Afterwards the tree is brought in line with the new values: place, Windows-only rows,
// availability, platform and sub items.
void FM_OutlineEditor::ProcessProperties()
{
    TableIndexT row = Selected();
    FM_ComposerItemData* data = row != 0 ? mTree.GetRowData(row) : nullptr;
    if (data == nullptr)
        return;
    const bool hasQuit = HasQuitItem();
    const bool hasPreferences = HasMacPreferences();
    data->SetCanBeAppleMenu(data->IsAppleMenu() ? !hasQuit : CanBeAppleMenu() && !hasQuit);
    data->SetCanBeQuitItem(CanBeQuitItem(row));
    data->SetCanBeMacPreferences(CanBeMacPreferences(row));
    data->SetCanBeScriptItem(true);
    // Behind a Preferences item, Quit must stay Quit: as a script it would leave Preferences no
    // longer last, and as Preferences there would be two.
    if (data->GetItemKind() == mb_item_kind_macquit) {
        data->SetCanBeScriptItem(!hasPreferences);
        data->SetCanBeMacPreferences(!hasPreferences);
    } else if (data->GetItemKind() == mb_item_kind_macpreferences) {
        data->SetCanBeMacPreferences(!hasQuit);
    }
    // The dialog id follows the row's present place, which may differ from where it was when the
    // id was set.
    if (data->GetPropertyDlgID() == FM_ScriptDlgID(mKind) && IsAppleMenuItem(row))
        data->SetPropertyDlgID(kAppleMenuScriptPropertyDlgID);
    else if (data->GetPropertyDlgID() == kAppleMenuScriptPropertyDlgID && !IsAppleMenuItem(row))
        data->SetPropertyDlgID(FM_ScriptDlgID(mKind));

    // Copied after the dialog id is settled: SameContent compares the id too, and a mere switch of
    // dialogs would otherwise count as an edit.
    const std::unique_ptr<FM_ComposerItemData> before = data->Clone();
    std::string menuCode;
    if (RunDialog(*data, menuCode, false, HasWinSubitems()) != msg_OK)
        return;
    bool changed = !SameContent(*before, *data);

    if (data->IsAppleMenu()) {
        if (row != 1) {
            // A menu that has just become the application menu moves to row 1. The data pointer is
            // used again below, so moving a row must keep its data object.
            mTree.MoveSiblingRow(row, 0);
            row = 1;
            changed = true;
        }
        // The application menu exists on the Mac only: its Windows-only rows go.
        for (TableIndexT r = 2; r <= 1 + mTree.CountAllDescendents(1);) {
            const FM_ComposerItemData* below = mTree.GetRowData(r);
            if (below != nullptr && below->GetPlatform() == mb_platform_win) {
                mTree.RemoveRows(1, r);
                changed = true;
            } else {
                ++r;
            }
        }
    }
    if (row == 1) {
        const bool availOnWin = data->IsAvailOnWin();
        const TableIndexT last = 1 + mTree.CountAllDescendents(1);
        // Availability on Windows passes from row 1 to the rows at all levels below it.
        for (TableIndexT r = 2; r <= last; ++r)
            if (FM_ComposerItemData* below = mTree.GetRowData(r))
                below->SetAvailOnWin(availOnWin);
    }
    // Done only on a change of platform, so that other edits leave the platforms of the rows below
    // alone.
    if (data->GetPlatform() != before->GetPlatform())
        FM_InheritPlatform(mTree, row);
    // Reading the code may change what the row holds, so the old data pointer is not used from
    // here on.
    if (AddSubItems(menuCode))
        changed = true;
    SelectRow(row);
    UpdateTreeView();
    // Confirming the dialog without an edit redraws the outline but leaves the document
    // unmodified.
    if (changed)
        MarkModified();
}

void FM_OutlineEditor::ProcessDeleteItem()
{
    const TableIndexT row = Selected();
    if (row == 0)
        return;
    // A row with nothing below it goes without a question; the answer 2 leaves everything in
    // place.
    if (mTree.CountAllDescendents(row) > 0 &&
        UFM_Alert::ShowDeleteAlert("Delete the selected menu item and ALL of its sub items?", "") == 2)
        return;
    mTree.RemoveRows(1, row);
    MarkModified();
}

void FM_OutlineEditor::ProcessMoveUp()
{
    const TableIndexT row = Selected();
    // The loop below relies on this test: without a sibling above it would run past the parent.
    if (row < 2 || mTree.GetParentIndex(row) + 1 == row)
        return;
    TableIndexT previous = row - 1;
    while (mTree.GetNestingLevel(previous) != mTree.GetNestingLevel(row))
        --previous;
    // The sibling above moves below the row, so that the row itself keeps its selection.
    mTree.MoveSiblingRow(previous, row);
    mTree.ScrollCellIntoFrame(mTree.GetFirstSelectedRow());
    MarkModified();
}

void FM_OutlineEditor::ProcessMoveDown()
{
    const TableIndexT row = Selected();
    const TableIndexT count = mTree.GetWideOpenRowCount();
    if (row == 0 || row >= count)
        return;
    // The row moves with everything below it, so its next sibling is found by stepping over its
    // descendants.
    const TableIndexT next = row + mTree.CountAllDescendents(row) + 1;
    if (next > count || mTree.GetNestingLevel(next) != mTree.GetNestingLevel(row))
        return;
    // The move gives the row a new number, which the selection must follow. Row 2 with child 3,
    // moved past a childless row 4, ends up in row 3.
    SelectRow(mTree.MoveSiblingRow(row, next));
    MarkModified();
}

// Fills the selected menu item with the rows its menu code describes, using the same callbacks
// mechanism as a full read but on the live tree. Answers true only when the code was read; an
// empty code or a row of another kind changes nothing.
bool FM_OutlineEditor::AddSubItems(const std::string& menuCode)
{
    const TableIndexT row = Selected();
    FM_ComposerItemData* data = row != 0 ? mTree.GetRowData(row) : nullptr;
    if (data == nullptr || data->GetItemKind() != mb_item_kind_menuitem || menuCode.empty())
        return false;
    // Kept as copies, because reading the code may replace the row's data and its caption.
    const bool hadName = data->HasName();
    const std::string name = data->GetName();
    const TableIndexT parent = mTree.GetParentIndex(row);

    mTree.SetDeferAdjustment(true);
    // The inserting callbacks reach this tree through shared parameters, set just for the parse
    // and cleared right after it, whatever the result.
    UFM_Utilities::SetParameters(&mTree, false, FM_ScriptDlgID(mKind), FM_MenuItemDlgID(mKind));
    const menu_callbacks_t callbacks = UFM_Utilities::InsertingCallbacks();
    FMSyntaxParser parser(menuCode.data(), menuCode.size(), mb_platform_all, false);
    long errorOffset = 0;
    // The parser gets the parent and the row's distance from it: row 6 under parent 4 gives 2. At
    // the top level the parent is null and the distance is the row number itself.
    const int result = parser.ParseItem(&errorOffset, &callbacks, parent != 0 ? MenuHandle(parent) : nullptr,
                                        long(row - parent), true, true);
    UFM_Utilities::SetParameters(nullptr, false, 0, 0);
    if (result == mb_parse_ok) {
        // A caption the person gave wins over the one in the code; without one the row keeps what
        // the code says. The data is fetched again, as the earlier pointer may be out of date.
        if (FM_ComposerItemData* menu = mTree.GetRowData(row); menu != nullptr && hadName) {
            menu->SetName(name);
            menu->SetHasName(true);
        }
        SelectRow(row);
    }
    // Reached after a failed parse too, so the tree does not stay in its deferred state.
    mTree.SetDeferAdjustment(false);
    return result == mb_parse_ok;
}
