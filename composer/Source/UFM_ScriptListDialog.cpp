/*
 * Runs two modal choosers, one over the host's scripts and one over the menus and commands of a
 * host menu template. Both fill their list, stay in the shared RunLoop until Cancel or an OK that
 * FindCommandStatus allows, and then read the selected row. Script names come from the host, or
 * from a source set beforehand, and are sorted as they are inserted. In the menu chooser the
 * version pop-up decides the modes offered, and version and mode together decide the tree, so a
 * change runs down that chain. A chosen menu is turned back into menu code by walking its rows
 * through a builder.
 */
#include "UFM_ScriptListDialog.h"

#include "FMMenuCreate.h"
#include "FMNameTables.h"
#include "FM_MenuBuilder.h"
#include "FM_Preferences.h"
#include "FM_TemplateReader.h"
#include "TR_GrabberClient.h"
#include "UFM_Utilities.h"
#include "kstd/auto_buffer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace {

// Both layouts use the same ids for OK and the list, which lets the menu chooser share the script
// chooser's loop.
enum : PaneIDT { kOK = 1, kVersionPopup = 3, kModePopup = 4, kList = 10 };

constexpr ResIDT kScriptListDialog = 204;
constexpr ResIDT kRetryDialog = 206;
constexpr PaneIDT kRetryMessage = 4;
constexpr ResIDT kMenuListDialog = 208;
constexpr size_t kCompareLimit = 255;  // names compare as the platform's short strings do

// Made on first use, so SetScriptSource may be called during static initialization. While it is
// empty, GetFMScripts asks the host itself.
UFM_ScriptListDialog::ScriptSource& TheSource()
{
    static UFM_ScriptListDialog::ScriptSource source;
    return source;
}

// Compares at most 255 bytes of each, ignoring the case of ASCII letters.
int CompareIgnoringCase(const std::string& a, const std::string& b)
{
    // Names that differ only after byte 255 compare as equal. When one name is the start of the
    // other the shorter goes first: "Open" and "open file" agree for four letters, then 4 < 9
    // gives -1.
    const size_t lengthA = std::min(a.size(), kCompareLimit);
    const size_t lengthB = std::min(b.size(), kCompareLimit);
    for (size_t i = 0; i < std::min(lengthA, lengthB); ++i) {
        // The cast matters: std::tolower is undefined for negative values, which bytes above 0x7F
        // would be where char is signed.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return lengthA == lengthB ? 0 : lengthA < lengthB ? -1 : 1;
}

// The retry dialog; its message goes on to say which kind of host the "FileMaker" setting asked
// for and where to choose the other. 900: try again.
MessageT AskRetry(long hostVersion, LCommander* super)
{
    UFM_DialogHandler retry(kRetryDialog, super);
    if (LPane* message = retry.GetDialogStaticText(kRetryMessage))
        message->SetDescriptor(message->GetDescriptor() + "\n\n" + FMNoHostAnsweredNote(hostVersion));
    return retry.Run();
}

}  // namespace

// --- script chooser

void UFM_ScriptListDialog::SetScriptSource(ScriptSource source)
{
    TheSource() = std::move(source);
}

UFM_ScriptListDialog::UFM_ScriptListDialog(ResIDT layoutID, LCommander* super) : UFM_DialogHandler(layoutID, super)
{
    // The menu chooser passes through here too. GetList gives null when the list pane is not a
    // ListBox, and that class then listens to its tree in its own constructor.
    if (ListBox* list = GetList())
        list->AddListener(this);
}

UFM_ScriptListDialog::ListBox* UFM_ScriptListDialog::GetList() const
{
    return dynamic_cast<ListBox*>(GetDialogPane(kList));
}

// Answers noErr even when the user gives up, so callers have to look at the size of `names`; it is
// empty then.
long UFM_ScriptListDialog::GetFMScripts(kstd::basic_buffer<char>& names, LCommander* super)
{
    for (;;) {
        // Emptied on each try, so that a size above 0 means this try was answered. The host
        // version is read again as well, so a setting changed meanwhile takes effect.
        names.resize(0);
        const long hostVersion = FMGetFileMakerVersion();
        if (TheSource())
            TheSource()(names);
        else
            TR_GrabberClient::GetFMScripts(names, hostVersion);
        if (names.size() > 0 || AskRetry(hostVersion, super) != msg_OK)
            return noErr;
    }
}

MessageT UFM_ScriptListDialog::RunModalDialog(LCommander* super, std::string& scriptName)
{
    kstd::auto_buffer<char, 1024> names;
    // Fetched before the dialog is built: without names the user sees the retry question but no
    // empty chooser, and `scriptName` is left as it was.
    GetFMScripts(names, super);
    if (names.size() == 0)
        return msg_Cancel;
    UFM_ScriptListDialog dialog(kScriptListDialog, super);
    if (!dialog.SetControlValues(names))
        return msg_Cancel;
    if (dialog.RunLoop() != msg_OK)
        return msg_Cancel;
    // The result needs no check, since RunLoop answers OK only while a row is selected.
    dialog.GetControlValues(scriptName);
    return msg_OK;
}

MessageT UFM_ScriptListDialog::RunLoop()
{
    for (;;) {
        // Messages other than Cancel and an allowed OK just bring the loop round, which sets the
        // OK button again for the current selection.
        UpdateStatus();
        const MessageT message = DoDialog();
        if (message == msg_Cancel)
            return msg_Cancel;
        // Asked again after the dialog's answer, because the selection may have changed since the
        // button was last set. The call is virtual, so the menu chooser's own rule applies in its
        // dialog.
        SCommandStatus ok;
        FindCommandStatus(msg_OK, ok);
        if (message == msg_OK && ok.enabled)
            return msg_OK;
    }
}

void UFM_ScriptListDialog::UpdateStatus()
{
    SCommandStatus ok;
    FindCommandStatus(msg_OK, ok);
    ok.enabled ? EnableDialogItem(kOK) : DisableDialogItem(kOK);
}

// Replaces the rows there are, so it serves both the first filling and a refresh. The names are
// separated by line feeds and need no closing one.
bool UFM_ScriptListDialog::SetControlValues(const kstd::basic_buffer<char>& names)
{
    ListBox* list = GetList();
    if (list == nullptr || names.size() == 0)
        return false;
    LCommander::SwitchTarget(list);
    // Holds back the table's adjustment until the rows are in, instead of adjusting for each of
    // them.
    list->SetDeferAdjustment(true);
    list->RemoveAllRows();
    const char* text = names.data();
    for (size_t start = 0; start < names.size();) {
        // Blank lines are skipped: "A\n\nB" gives A from 0 to 1, nothing at 2, and B from 3 to the
        // end, where no line feed is found.
        const char* end = static_cast<const char*>(std::memchr(text + start, '\n', names.size() - start));
        const size_t stop = end != nullptr ? size_t(end - text) : names.size();
        if (stop > start) {
            std::string name(text + start, stop - start);
            // Has to be found before the next line, which moves the name away. 0 means before the
            // first row.
            const TableIndexT after = GetItemInsertPosition(name);
            list->InsertSiblingRow(after, new FMScripListData(std::move(name)), false);
        }
        start = stop + 1;
    }
    list->SetDeferAdjustment(false);
    // A text of nothing but line feeds gives no rows; the method still answers true, and OK stays
    // off for want of a selection.
    if (list->GetWideOpenRowCount() > 0)
        list->SelectCell(1);
    list->Refresh();
    return true;
}

// A halving search over the sorted rows; a name equal to a row's goes before it.
TableIndexT UFM_ScriptListDialog::GetItemInsertPosition(const std::string& name) const
{
    const ListBox* list = GetList();
    if (list == nullptr)
        return 0;
    // With rows Add, Edit, Sort and the name Find: row 2 is smaller, so low becomes 3; row 3 is
    // greater, so high becomes 2; the search ends and answers 2, after Edit. An empty list answers
    // 0 at once.
    TableIndexT low = 1;
    TableIndexT high = list->GetWideOpenRowCount();
    while (low <= high) {
        const TableIndexT middle = low + (high - low) / 2;
        const int order = CompareIgnoringCase(name, list->GetRowData(middle)->GetName());
        if (order == 0)
            return middle - 1;
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return low - 1;
}

bool UFM_ScriptListDialog::GetControlValues(std::string& name) const
{
    const ListBox* list = GetList();
    const TableIndexT row = list != nullptr ? list->GetSelectedWideOpenRow() : 0;
    if (row == 0) {
        name.clear();
        return false;
    }
    name = list->GetRowData(row)->GetName();
    return true;
}

void UFM_ScriptListDialog::ListenToMessage(MessageT message, void* ioParam)
{
    if (message == msg_RefreshScripts) {
        kstd::auto_buffer<char, 1024> names;
        GetFMScripts(names, this);
        // When the host gives nothing the old rows stay, and so does the selection.
        if (names.size() > 0)
            SetControlValues(names);
        return;
    }
    UFM_DialogHandler::ListenToMessage(message, ioParam);
}

void UFM_ScriptListDialog::FindCommandStatus(CommandT command, SCommandStatus& status)
{
    if (command == msg_OK) {
        const ListBox* list = GetList();
        status.enabled = list != nullptr && list->GetSelectedWideOpenRow() != 0;
        return;
    }
    UFM_DialogHandler::FindCommandStatus(command, status);
}

// --- menu chooser

UFM_MenuListDialog::UFM_MenuListDialog(LCommander* super, bool menusOnly)
    : UFM_ScriptListDialog(kMenuListDialog, super), mMenusOnly(menusOnly)
{
    if (MenuBox* tree = GetTree())
        tree->AddListener(this);
}

UFM_MenuListDialog::MenuBox* UFM_MenuListDialog::GetTree() const
{
    return dynamic_cast<MenuBox*>(GetDialogPane(kList));
}

LPopupButton* UFM_MenuListDialog::VersionPopup() const
{
    return GetDialogPopupButton(kVersionPopup);
}

LPopupButton* UFM_MenuListDialog::ModePopup() const
{
    return GetDialogPopupButton(kModePopup);
}

MessageT UFM_MenuListDialog::RunModalDialog(LCommander* super, bool menusOnly, std::string& name,
                                            std::string& display, std::string& menuCode, bool& isMenu)
{
    UFM_MenuListDialog dialog(super, menusOnly);
    dialog.SetControlValues();
    // On entry `name` is the item to preselect; after OK it holds the choice.
    dialog.RevealInList(name);
    for (;;) {
        if (dialog.RunLoop() != msg_OK)
            return msg_Cancel;
        // A single command leaves the code alone in GetControlValues, so it has to be empty
        // beforehand. Should the code of a menu fail to build, the dialog simply runs again.
        menuCode.clear();
        if (dialog.GetControlValues(name, display, menuCode, isMenu))
            break;
    }
    if (LPopupButton* version = dialog.VersionPopup())
        SetDefaultFMVersion(version->GetMenuItemText(version->GetValue()));
    // The stored mode is the item number plus 2, which SetControlValues takes off again: item 1 is
    // kept as 3. Both defaults are stored after OK only.
    if (LPopupButton* mode = dialog.ModePopup())
        SetDefaultFMMode(mode->GetValue() + 2);
    return msg_OK;
}

void UFM_MenuListDialog::SetControlValues()
{
    MenuBox* tree = GetTree();
    LPopupButton* version = VersionPopup();
    if (tree != nullptr)
        LCommander::SwitchTarget(tree);
    if (version != nullptr) {
        // Silent while it is filled, or setting the value could announce a version change halfway;
        // UpdateModeList is called once below instead.
        version->StopBroadcasting();
        version->DeleteAllMenuItems();
        std::string wanted;
        GetDefaultFMVersion(wanted);
        SInt32 chosen = 0;
        const FM_FMMenuTemplateReader templates;
        for (const std::string& name : templates.GetVersionNames()) {
            version->AppendMenuItem(name);
            if (name == wanted)
                chosen = version->CountMenuItems();
        }
        // Falls back to the first version when the stored one is not offered, and to 0 when there
        // are none.
        version->SetValue(chosen != 0 ? chosen : version->CountMenuItems() > 0 ? 1 : 0);
        version->StartBroadcasting();
    }
    UpdateModeList();
    if (LPopupButton* mode = ModePopup()) {
        const SInt32 item = SInt32(GetDefaultFMMode()) - 2;
        // Broadcasting is on again here, so a mode other than the first can rebuild the tree
        // through ListenToMessage. A stored mode outside the list leaves the first one chosen.
        if (item >= 1 && item <= mode->CountMenuItems() && item != mode->GetValue())
            mode->SetValue(item);
    }
}

void UFM_MenuListDialog::UpdateModeList()
{
    LPopupButton* version = VersionPopup();
    LPopupButton* mode = ModePopup();
    if (version != nullptr && mode != nullptr) {
        const std::string versionName = version->GetMenuItemText(version->GetValue());
        mode->StopBroadcasting();
        mode->DeleteAllMenuItems();
        const FM_FMMenuTemplateReader templates;
        // The template reader keeps version and mode under the same index, so the modes of a
        // version are those at the indexes where its name stands.
        for (unsigned long i = 0; i < templates.GetCount(); ++i)
            if (templates.GetFMNameAtIndex(i) == versionName)
                mode->AppendMenuItem(templates.GetFMModeAtIndex(i));
        mode->SetValue(mode->CountMenuItems() > 0 ? 1 : 0);
        mode->StartBroadcasting();
    }
    // Called directly, because the new mode was set in silence.
    UpdateMenuTree();
}

void UFM_MenuListDialog::UpdateMenuTree()
{
    MenuBox* tree = GetTree();
    LPopupButton* version = VersionPopup();
    LPopupButton* mode = ModePopup();
    if (tree == nullptr || version == nullptr || mode == nullptr)
        return;
    tree->SetDeferAdjustment(true);
    tree->RemoveAllRows();
    const std::string versionName = version->GetMenuItemText(version->GetValue());
    const std::string modeName = mode->GetMenuItemText(mode->GetValue());
    if (!versionName.empty() && !modeName.empty()) {
        const std::string code = FM_FMMenuTemplateReader().ReadTemplate(versionName + "," + modeName, true);
        // The reading procedures get no context argument, so the tree to fill is handed to them
        // beforehand. It is taken back right after the read, or a later read could add rows to
        // this tree.
        UFM_Utilities::SetParameters(tree, false, 203, 207);
        menu_callbacks_t callbacks = UFM_Utilities::ReadingCallbacks();
        callbacks.menu_create_proc = &UFM_Utilities::template_menu_create_proc;
        callbacks.menu_append_item_proc = &UFM_Utilities::template_menu_append_item_proc;
        tag_opaque_mbar* bar = nullptr;
        int line = 0;
        const int result = mbar_create(&callbacks, code.data(), code.size(), mb_platform_all, false, &bar, &line);
        UFM_Utilities::SetParameters(nullptr, false, 0, 0);
        if (result == mb_parse_ok)
            for (TableIndexT row = 1; row <= tree->GetWideOpenRowCount(); row += tree->CountAllDescendents(row) + 1)
                tree->DeepCollapseRow(row);
    }
    tree->SetDeferAdjustment(false);
}

void UFM_MenuListDialog::RevealInList(const std::string& name)
{
    MenuBox* tree = GetTree();
    if (tree == nullptr || name.empty())
        return;
    for (TableIndexT row = 1; row <= tree->GetWideOpenRowCount(); ++row) {
        FM_ComposerItemData* data = tree->GetRowData(row);
        if (data != nullptr && name == data->GetScriptOrOrigMenuName()) {
            // The search counts collapsed rows as well, while selecting and scrolling need the
            // index among visible ones. The row is therefore revealed before its exposed index is
            // asked for. The first match wins.
            tree->RevealRow(row);
            const TableIndexT exposed = tree->GetExposedIndex(row);
            tree->SelectCell(exposed);
            tree->ScrollCellIntoFrame(exposed);
            return;
        }
    }
}

// A host command, or a host menu with the code of all its rows; never a separator, the
// application menu or, when only menus may be chosen, a command.
bool UFM_MenuListDialog::GetControlValues(std::string& name, std::string& display, std::string& menuCode,
                                          bool& isMenu)
{
    // Emptied first, so after a false answer `name` holds nothing. Without a tree the answer is
    // true with an empty name, which FindCommandStatus refuses separately.
    name.clear();
    MenuBox* tree = GetTree();
    if (tree == nullptr)
        return true;
    const TableIndexT row = tree->GetSelectedWideOpenRow();
    FM_ComposerItemData* data = row != 0 ? tree->GetRowData(row) : nullptr;
    if (data == nullptr)
        return false;
    // Whether the row can be collapsed tells a menu from a command here, not its kind.
    const bool menu = tree->IsCollapsable(row);
    const e_item_kind_t kind = data->GetItemKind();
    if (kind == mb_item_kind_menuseparator || (!menu && mMenusOnly) || data->IsAppleMenu() ||
        *data->GetScriptOrOrigMenuName() == '\0')
        return false;
    display = data->GetName();
    if (!menu && kind == mb_item_kind_menuitem) {
        isMenu = false;
        name = data->GetScriptOrOrigMenuName();
        return true;
    }
    // Puts the menus above in front, innermost first: Sort below Records becomes "Records>Sort".
    // Parent 0 means the top has been reached.
    for (TableIndexT parent = tree->GetParentIndex(row); parent != 0; parent = tree->GetParentIndex(parent))
        display = tree->GetRowData(parent)->GetName() + ">" + display;
    if (!GetSelectedCellSyntax(menuCode))
        return false;
    isMenu = menu;
    name = data->GetScriptOrOrigMenuName();
    return true;
}

bool UFM_MenuListDialog::GetSelectedCellSyntax(std::string& menuCode)
{
    MenuBox* tree = GetTree();
    const TableIndexT row = tree != nullptr ? tree->GetSelectedWideOpenRow() : 0;
    FM_ComposerItemData* data = row != 0 ? tree->GetRowData(row) : nullptr;
    if (data == nullptr)
        return false;
    // A row without a name of its own is written with a null caption and the host menu's id; a
    // named row with its caption and id 0.
    uint32_t hostMenuID = 0;
    if (!data->HasName())
        TRGetFMMenuID(data->GetScriptOrOrigMenuName(), &hostMenuID);
    const tag_menu_info info{data->GetPlatform(), data->HasName() ? data->GetName().c_str() : nullptr, hostMenuID};
    // Disposed of on the early returns as well.
    std::unique_ptr<tag_opaque_mbuilder, void (*)(tag_opaque_mbuilder*)> builder(
        mbuilder_create_hier_menu_builder(&info, false), &mbuilder_dispose_builder);
    if (builder == nullptr)
        return false;
    const TableIndexT last = row + tree->CountAllDescendents(row);
    // Visits direct children only; AddRowToBuilder writes what lies below them, and stepping row
    // by row would write those rows twice.
    for (TableIndexT child = row + 1; child <= last; child += tree->CountAllDescendents(child) + 1)
        if (!AddRowToBuilder(child, builder.get()))
            return false;
    long length = 0;
    if (!mbuilder_get_syntax_length(builder.get(), &length) || length < 0)
        return false;
    // One byte more than the length, for a closing zero, which is cut off again below: a length of
    // 40 takes 41 bytes.
    std::string text(size_t(length) + 1, '\0');
    if (!mbuilder_get_syntax(builder.get(), text.data()))
        return false;
    text.resize(size_t(length));
    menuCode = std::move(text);
    return true;
}

// A menu row writes itself with all its rows; any other row as one item.
bool UFM_MenuListDialog::AddRowToBuilder(TableIndexT row, tag_opaque_mbuilder* builder)
{
    MenuBox* tree = GetTree();
    FM_ComposerItemData* data = tree->GetRowData(row);
    // Header, body, children, footer is the order that nests the rows. A failure at one of them
    // ends the whole walk, and GetSelectedCellSyntax then leaves `menuCode` unchanged.
    if (data == nullptr || !data->BuildSyntaxHeader(builder) || !data->BuildSyntaxBody(builder))
        return false;
    const TableIndexT last = row + tree->CountAllDescendents(row);
    for (TableIndexT child = row + 1; child <= last; child += tree->CountAllDescendents(child) + 1)
        if (!AddRowToBuilder(child, builder))
            return false;
    return data->BuildSyntaxFooter(builder);
}

void UFM_MenuListDialog::ListenToMessage(MessageT message, void* ioParam)
{
    switch (message) {
    case msg_HostVersionChanged: UpdateModeList(); return;
    case msg_HostModeChanged: UpdateMenuTree(); return;
    // The tree comes from templates and not from the host's scripts, so there is nothing to
    // refresh.
    case msg_RefreshScripts: return;
    }
    UFM_DialogHandler::ListenToMessage(message, ioParam);
}

void UFM_MenuListDialog::FindCommandStatus(CommandT command, SCommandStatus& status)
{
    if (command == msg_OK) {
        // Tries the complete reading into locals, code included, so OK is on only when the choice
        // can really be delivered, and the caller's strings are not touched.
        std::string name, display, menuCode;
        bool isMenu = false;
        status.enabled = GetControlValues(name, display, menuCode, isMenu) && !name.empty();
        return;
    }
    UFM_DialogHandler::FindCommandStatus(command, status);
}
