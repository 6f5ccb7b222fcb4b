/*
 * Runs the modal dialog that edits one menu or menu item row. The row's values are copied into
 * whatever panes its layout has, pane messages then adjust dependent panes, and the row is written
 * back once, on an accepted OK. While panes are being filled or adjusted, mListening is off, so
 * changes made by the code do not set off further adjustments. The host command's real name is
 * kept in mCommandName and a chosen whole menu's code in mMenuCode, because the script name field
 * may show a display text instead. Many panes are optional, so lookups are tested before use.
 */
#include "UFM_PropertiesDialog.h"

#include "FMNameTables.h"
#include "FMSyntaxParserBase.h"
#include "FM_MenuCodeText.h"
#include "FM_SmallPanes.h"
#include "UFM_ScriptListDialog.h"
#include "pp/UResources.h"

#include <algorithm>
#include <set>

namespace {

// Panes by id.
enum : long {
    kOK = 1,
    kCaption = 10,
    kWindowsBox = 11,
    kClassicBox = 12,
    kCarbonBox = 13,
    kCtrlBox = 14,
    kAltBox = 15,
    kKeyPopup = 16,
    kScriptName = 17,
    kAppleMenuBox = 18,
    kChooseScript = 19,
    kEnabledBox = 20,
    kCheckBox = 21,
    kUserString = 22,
    kChooseCommand = 23,
    kKindPopup = 24,
    kAppleMenuNote = 28,
    kMovedPane = 29,
    kDefaultCaptionBox = 31,
    kHostCaption = 32,
    kHostListNote = 33,
    kCaptionLabel = 34,
    kCaptionFault = 38,
    kScriptNameFault = 39,
    kUserStringFault = 40,
};

// The text fields whose text goes into the row, each with the text under it that says what in it
// menu code can not hold.
constexpr struct {
    long field;
    long fault;
} kTextFields[] = {{kCaption, kCaptionFault}, {kScriptName, kScriptNameFault}, {kUserString, kUserStringFault}};

// Counted from the end of the key pop-up: its last twelve items stay selectable when neither Ctrl
// nor Alt is on.
constexpr int kFunctionKeyCount = 12;
// Stands for the '-' key in the pop-up. ShowShortcutKey and GetControlValues both translate it, so
// the item text must be the same in all three places.
constexpr const char* kHyphenItem = " -";

struct Choosers {
    UFM_PropertiesDialog::ScriptChooser script;
    UFM_PropertiesDialog::MenuChooser menu;
};

// The script chooser and the host menu chooser unless a caller put others in their place.
Choosers& TheChoosers()
{
    // One pair shared by all dialogs, built on first use. A setter replaces one member and leaves
    // the other; an empty function makes the matching choose button do nothing.
    static Choosers choosers{&UFM_ScriptListDialog::RunModalDialog, &UFM_MenuListDialog::RunModalDialog};
    return choosers;
}

// Commands whose caption and contents the host fills in.
bool IsHostListCommand(uint32_t id)
{
    static const std::set<uint32_t> kHostLists = {37, 73, 123, 128, 131, 167, 172, 174, 193};
    return kHostLists.count(id) != 0;
}

// An empty name is refused before the lookup. On false, id is not to be relied on.
bool HostCommandID(const std::string& name, uint32_t* id)
{
    return !name.empty() && TRGetFMMenuItemID(name.c_str(), id);
}

// The default caption of the host command or host menu of that name.
bool HostCommandCaption(const std::string& name, std::string& caption)
{
    uint32_t id = 0;
    const char* text = nullptr;
    if (!HostCommandID(name, &id) || !TRGetFMMenuItemDefaultCaption(id, &text))
        return false;
    // Written only on success, so on false the caller's caption is as it was.
    caption = text;
    return true;
}

bool HostMenuCaption(const std::string& name, std::string& caption)
{
    uint32_t id = 0;
    const char* text = nullptr;
    if (name.empty() || !TRGetFMMenuID(name.c_str(), &id) || !TRGetFMMenuDefaultCaption(id, &text))
        return false;
    caption = text;
    return true;
}

}  // namespace

void UFM_PropertiesDialog::SetScriptChooser(ScriptChooser chooser)
{
    TheChoosers().script = std::move(chooser);
}

void UFM_PropertiesDialog::SetMenuChooser(MenuChooser chooser)
{
    TheChoosers().menu = std::move(chooser);
}

// Builds the pop-up's items once, in the order the index arithmetic elsewhere relies on: "None" as
// item 1, then the character keys, then the names from shortcutMap. Changing the order means
// changing ShowShortcutKey, EnableCharacterKeys and GetControlValues too.
const std::vector<std::string>& UFM_PropertiesDialog::ShortcutKeyItems()
{
    static const std::vector<std::string> items = [] {
        std::vector<std::string> list{"None"};
        // The set drops duplicate keys and sorts them by character code; zero entries in char_map
        // are skipped.
        std::set<unsigned char> keys;
        for (unsigned char key : char_map)
            if (key != 0)
                keys.insert(key);
        for (unsigned char key : keys)
            list.push_back(key == '-' ? kHyphenItem : std::string(1, char(key)));
        for (const char* name : shortcutMap)
            list.push_back(name);
        return list;
    }();
    return items;
}

UFM_PropertiesDialog::UFM_PropertiesDialog(FM_ComposerItemData& row, LCommander* super, bool menusOnly)
    : UFM_DialogHandler(row.GetPropertyDlgID(), super), mRow(row), mMenusOnly(menusOnly)
{
    const Rect& frame = GetDialog()->GetFrame();
    mFullHeight = SInt16(frame.bottom - frame.top);
    const auto layout = GetJsonResource(ResType_Layout, row.GetPropertyDlgID());
    // Without a layout, or without its "userCon" value, the compact height equals the full height,
    // and ResizeForChoice then finds nothing to change.
    mCompactHeight = layout ? SInt16((*layout)["userCon"].AsInt(mFullHeight)) : mFullHeight;
    if (auto* popup = GetDialogPopupButton(kKeyPopup)) {
        popup->DeleteAllMenuItems();
        for (const std::string& item : ShortcutKeyItems())
            popup->AppendMenuItem(item);
    }
    // OK follows what is typed into the caption and the script name.
    for (long id : {kCaption, kScriptName})
        if (LEditText* field = GetDialogEditText(id))
            field->AddAttachment(std::make_unique<FM_UpdateCommandStatusAttachment>());
}

// The menu code is assigned only on OK, and is empty unless a whole host menu was chosen. The row
// is held by reference, so it must outlive the call.
MessageT UFM_PropertiesDialog::RunModalDialog(FM_ComposerItemData* row, LCommander* super, std::string& menuCode,
                                              unsigned char menusOnly, unsigned char warnOnWinItems)
{
    if (row == nullptr)
        return msg_Cancel;
    UFM_PropertiesDialog dialog(*row, super, menusOnly != 0);
    dialog.SetControlValues(row);
    return dialog.RunLoop(menuCode, warnOnWinItems != 0);
}

// The panes go into the row only on the final OK: a Cancel after the Windows-items warning
// leaves the row exactly as it was.
MessageT UFM_PropertiesDialog::RunLoop(std::string& menuCode, bool warnOnWinItems)
{
    for (;;) {
        UpdateStatus();
        const MessageT message = DoDialog();
        if (message == msg_Cancel)
            return msg_Cancel;
        if (message != msg_OK)
            continue;
        // OK counts only when the fields as they are now allow it.
        UpdateStatus();
        // The message may come from a state that has since changed, so the button's fresh state
        // decides; a disabled OK sends the user back to the dialog.
        if (LPane* ok = GetDialogPane(kOK); ok != nullptr && !ok->IsEnabled())
            continue;
        // Asked only when the caller wants the warning and the Apple menu box is on. Any answer
        // but 1 returns to the dialog with the row still unwritten.
        if (warnOnWinItems && BoxOn(kAppleMenuBox) &&
            UFM_Alert::ShowDeleteAlert("This menu contains Windows-only items. They will be deleted when the menu is "
                                       "defined as Apple/Application Menu for Mac.",
                                       "") != 1)
            continue;
        GetControlValues(&mRow);
        menuCode = mMenuCode;
        return msg_OK;
    }
}

// --- panes

bool UFM_PropertiesDialog::IsMenuRow() const
{
    // Decided by the row's runtime type, not its item kind; this picks between host menu and host
    // command lookups.
    return dynamic_cast<const FM_ComposerMenuData*>(&mRow) != nullptr;
}

bool UFM_PropertiesDialog::IsHostCommandRow() const
{
    return !IsMenuRow() && mRow.GetItemKind() == mb_item_kind_menuitem;
}

bool UFM_PropertiesDialog::BoxOn(long id) const
{
    // The value starts at zero and a failed read gives false, so a box that can not be read counts
    // as off.
    long value = 0;
    return GetDialogCheckBoxValue(id, value) && value != 0;
}

void UFM_PropertiesDialog::SetBox(long id, bool on)
{
    SetDialogCheckBoxValue(id, on ? 1 : 0);
}

std::string UFM_PropertiesDialog::FieldText(long id) const
{
    std::string text;
    GetDialogEditTextText(id, text);
    return text;
}

// Gives what menu code can not hold in the field, or nothing when the text is fine or the layout
// lacks the field.
std::optional<std::string> UFM_PropertiesDialog::FieldFault(long id) const
{
    if (GetDialogEditText(id) == nullptr)
        return std::nullopt;
    if (id == kCaption && BoxOn(kDefaultCaptionBox))
        return std::nullopt;  // the row takes the host's caption
    return FM_WhatMenuCodeCannotHold(FieldText(id));
}

bool UFM_PropertiesDialog::HasFieldFault() const
{
    return std::any_of(std::begin(kTextFields), std::end(kTextFields),
                       [this](const auto& text) { return FieldFault(text.field).has_value(); });
}

void UFM_PropertiesDialog::ShowFieldFaults()
{
    for (const auto& text : kTextFields) {
        LPane* reason = GetDialogStaticText(text.fault);
        const LPane* field = GetDialogEditText(text.field);
        if (reason == nullptr || field == nullptr)
            continue;
        const std::optional<std::string> fault = FieldFault(text.field);
        // The reason is shown only beside a visible field; otherwise an old reason is hidden
        // again.
        if (fault && field->IsVisible()) {
            reason->SetDescriptor("Menu code can not hold " + *fault + ".");
            reason->Show();
        } else {
            reason->Hide();
        }
    }
}

// Applies the rules of FindCommandStatus to the panes themselves. It runs after filling, after
// each handled message and around each pass of the modal loop, so a new rule belongs in
// FindCommandStatus.
void UFM_PropertiesDialog::UpdateStatus()
{
    ShowFieldFaults();
    SCommandStatus ok;
    FindCommandStatus(msg_OK, ok);
    if (LPane* pane = GetDialogPane(kOK))
        ok.enabled ? pane->Enable() : pane->Disable();
    SCommandStatus box;
    FindCommandStatus(kDefaultCaptionBox, box);
    box.enabled ? EnableDialogItem(kDefaultCaptionBox) : DisableDialogItem(kDefaultCaptionBox);
}

// --- filling

void UFM_PropertiesDialog::SetControlValues(FM_ComposerItemData* row)
{
    // Setting boxes and pop-ups below must not reach ListenToMessage, where RepairPlatforms or
    // ModifiersChanged would alter values only half filled in.
    mListening = false;
    FM_ComposerItemData& data = *row;
    const std::string scriptOrMenuName = data.GetScriptOrOrigMenuName();
    if (GetDialogStaticText(kHostCaption) != nullptr)
        ShowHideDynamicControls(false);

    // A row with its own name shows it. One without takes the caption of its host menu or host
    // command, and the caption stays unset when the host does not know the name.
    if (data.HasName()) {
        SetDialogEditTextText(kCaption, data.GetName());
    } else if (IsMenuRow()) {
        std::string caption;
        if (HostMenuCaption(scriptOrMenuName, caption))
            SetDialogEditTextText(kCaption, caption);
    } else {
        uint32_t id = 0;
        std::string caption;
        if (HostCommandID(scriptOrMenuName, &id) && HostCommandCaption(scriptOrMenuName, caption)) {
            ShowHideDynamicControls(IsHostListCommand(id));
            SetDialogEditTextText(kCaption, caption);
            if (LPane* text = GetDialogStaticText(kHostCaption))
                text->SetDescriptor(caption);
        }
    }
    SetDialogEditTextText(kScriptName, scriptOrMenuName);
    // From here on the command is known by this name, whatever the script name field shows.
    if (IsHostCommandRow())
        mCommandName = scriptOrMenuName;

    const e_platform_value_t platform = data.GetPlatform();
    SetBox(kWindowsBox, (platform & mb_platform_win) != 0);
    SetBox(kClassicBox, (platform & mb_platform_macclassic) != 0);
    SetBox(kCarbonBox, (platform & mb_platform_maccarbon) != 0);
    // Overrides the three boxes just set from the row: such a row is shown as both Macs without
    // Windows.
    if (!data.IsAvailOnWin()) {
        SetBox(kWindowsBox, false);
        SetBox(kClassicBox, true);
        SetBox(kCarbonBox, true);
    }
    if (!data.IsAvailOnWin() || !data.CanChangePlatform())
        for (long id : {kWindowsBox, kClassicBox, kCarbonBox})
            DisableDialogItem(id);

    SetBox(kCtrlBox, (data.GetModifier() & mb_modifier_ctrl) != 0);
    SetBox(kAltBox, (data.GetModifier() & mb_modifier_alt) != 0);
    SetBox(kEnabledBox, data.GetEnabled());
    SetBox(kCheckBox, data.GetCheckedOn());
    SetDialogEditTextText(kUserString, data.GetUserString());
    // A row without its own name uses the host's caption, so the box starts on and the caption
    // field is locked.
    SetBox(kDefaultCaptionBox, !data.HasName());
    if (BoxOn(kDefaultCaptionBox))
        DisableDialogItem(kCaption);

    ShowShortcutKey(data.GetModifierChar());
    EnableCharacterKeys(BoxOn(kCtrlBox) || BoxOn(kAltBox));

    if (GetDialogCheckBox(kAppleMenuBox) != nullptr) {
        data.CanBeAppleMenu() ? EnableDialogItem(kAppleMenuBox) : DisableDialogItem(kAppleMenuBox);
        SetBox(kAppleMenuBox, data.IsAppleMenu());
        // Only the on case is applied in full. AppleMenuChanged(false) would enable the platform
        // boxes and the caption, undoing the disabling done above; hiding the note is enough.
        if (data.IsAppleMenu())
            AppleMenuChanged(true);
        else
            HideDialogItem(kAppleMenuNote);
    }

    if (LPopupButton* kind = GetDialogPopupButton(kKindPopup)) {
        kind->EnableMenuItem(1, data.CanBeScriptItem());
        kind->EnableMenuItem(2, data.CanBeQuitItem());
        kind->EnableMenuItem(3, data.CanBeMacPreferences());
        const e_item_kind_t itemKind = data.GetItemKind();
        kind->SetValue(itemKind == mb_item_kind_macquit ? 2 : itemKind == mb_item_kind_macpreferences ? 3 : 1);
        // KindChanged rewrites the platform boxes, so calling it for a script item, value 1, would
        // lose the platforms just taken from the row.
        if (kind->GetValue() != 1)
            KindChanged(kind->GetValue());
    }
    mListening = true;
    UpdateStatus();
}

// A key the pop-up lacks selects nothing new: the row keeps that key unless the user picks one.
void UFM_PropertiesDialog::ShowShortcutKey(long key)
{
    LPopupButton* popup = GetDialogPopupButton(kKeyPopup);
    if (popup == nullptr)
        return;
    const SInt32 count = popup->CountMenuItems();
    SInt32 item = 1;
    // Named keys are stored as the complement of their index in shortcutMap. With 60 items and 20
    // named keys, key -3 gives index 2 and item 60 - 19 + 2 = 43; index 0 is item 41.
    if (key < 0 && ~key < kShortcutMapCount) {
        item = count - (kShortcutMapCount - 1) + SInt32(~key);
    } else if (key > 0) {
        // Character keys lie between "None" and the named keys, so the search stops before the
        // latter. A key of zero, or one not found, leaves item 1.
        const std::string text = key == '-' ? kHyphenItem : std::string(1, char(key));
        for (SInt32 i = 2; i <= count - kShortcutMapCount; ++i)
            if (popup->GetMenuItemText(i) == text)
                item = i;
    }
    popup->SetValue(item);
    // GetControlValues compares against this item to tell a user's choice from the value filled
    // in.
    mKeyItemAsFilled = item;
}

// Without a modifier only the function keys stand alone.
void UFM_PropertiesDialog::EnableCharacterKeys(bool enabled)
{
    LPopupButton* popup = GetDialogPopupButton(kKeyPopup);
    if (popup == nullptr)
        return;
    // Item 1, "None", is left out, so it can be picked with or without a modifier.
    for (SInt32 item = 2; item <= popup->CountMenuItems() - kFunctionKeyCount; ++item)
        popup->EnableMenuItem(item, enabled);
}

// --- writing back

void UFM_PropertiesDialog::GetControlValues(FM_ComposerItemData* row)
{
    FM_ComposerItemData& data = *row;
    // May be the "equivalent of" text for now; the last step replaces it when the default caption
    // is in use.
    data.SetName(FieldText(kCaption));

    // Starts from all platforms and removes those whose box is present and off, so a layout
    // without a box leaves its platform in.
    int platform = mb_platform_all;
    long value = 0;
    if (GetDialogCheckBoxValue(kWindowsBox, value) && value == 0)
        platform &= ~mb_platform_win;
    if (GetDialogCheckBoxValue(kClassicBox, value) && value == 0)
        platform &= ~mb_platform_macclassic;
    if (GetDialogCheckBoxValue(kCarbonBox, value) && value == 0)
        platform &= ~mb_platform_maccarbon;
    data.SetPlatform(e_platform_value_t(platform));

    // With neither box in the layout the row keeps its modifiers.
    if (GetDialogCheckBox(kCtrlBox) != nullptr || GetDialogCheckBox(kAltBox) != nullptr)
        data.SetModifier(e_modifier_t((BoxOn(kCtrlBox) ? mb_modifier_ctrl : 0) | (BoxOn(kAltBox) ? mb_modifier_alt : 0)));
    data.SetEnabled(GetDialogCheckBox(kEnabledBox) == nullptr || BoxOn(kEnabledBox));

    // An untouched pop-up writes nothing, which preserves a key the list can not show.
    if (const LPopupButton* popup = GetDialogPopupButton(kKeyPopup); popup != nullptr && popup->GetValue() != mKeyItemAsFilled) {
        const SInt32 item = popup->GetValue();
        const SInt32 count = popup->CountMenuItems();
        const std::string text = popup->GetMenuItemText(item);
        if (text == kHyphenItem)
            data.SetModifierChar('-');
        else if (item <= 1)
            data.SetModifierChar(0);
        else if (item > count - kShortcutMapCount)
            data.SetModifierChar(~long(item - (count - (kShortcutMapCount - 1))));
        else
            data.SetModifierChar(text.empty() ? 0 : static_cast<unsigned char>(text[0]));
    }

    if (GetDialogCheckBox(kAppleMenuBox) != nullptr)
        data.SetIsAppleMenu(BoxOn(kAppleMenuBox));
    if (const LPopupButton* kind = GetDialogPopupButton(kKindPopup)) {
        switch (kind->GetValue()) {
        case 2: data.SetItemKind(mb_item_kind_macquit); break;
        case 3: data.SetItemKind(mb_item_kind_macpreferences); break;
        default: data.SetItemKind(mb_item_kind_script); break;
        }
    }
    // The held name comes first because after a whole menu is chosen the field reads like "Edit
    // (and subitems)", which is no host name. This must precede the caption lookup below, which
    // reads the name back from the row.
    if (!mCommandName.empty())
        data.SetScriptOrOrigMenuName(mCommandName.c_str());
    else if (GetDialogEditText(kScriptName) != nullptr)
        data.SetScriptOrOrigMenuName(FieldText(kScriptName).c_str());
    if (GetDialogCheckBox(kCheckBox) != nullptr)
        data.SetCheckedOn(BoxOn(kCheckBox));
    if (GetDialogEditText(kUserString) != nullptr)
        data.SetUserString(FieldText(kUserString).c_str());
    data.SetHasName(!BoxOn(kDefaultCaptionBox));

    // The row still stores the host's caption as its name although it is marked as having none of
    // its own; an unknown host name stores an empty one.
    if (!data.HasName()) {
        std::string caption;
        const std::string name = data.GetScriptOrOrigMenuName();
        const bool found = IsMenuRow() ? HostMenuCaption(name, caption) : HostCommandCaption(name, caption);
        data.SetName(found ? caption : std::string());
    }
}

// --- messages

void UFM_PropertiesDialog::ListenToMessage(MessageT message, void* ioParam)
{
    // Drops messages caused by the handlers' own pane changes. Without this, a box set by
    // RepairPlatforms could start another repair.
    if (!mListening)
        return;
    UFM_DialogHandler::ListenToMessage(message, ioParam);
    // For a check box this is its new state, for a pop-up the chosen item; without a parameter it
    // counts as zero.
    const SInt32 value = ioParam != nullptr ? *static_cast<SInt32*>(ioParam) : 0;
    mListening = false;
    switch (message) {
    case kWindowsBox:
    case kClassicBox:
    case kCarbonBox: RepairPlatforms(message); break;
    case kCtrlBox:
    case kAltBox: ModifiersChanged(); break;
    case kAppleMenuBox: AppleMenuChanged(value != 0); break;
    case kChooseScript: ChooseScript(); break;
    case kChooseCommand: ChooseHostCommand(); break;
    case kKindPopup: KindChanged(value); break;
    case kDefaultCaptionBox: DefaultCaptionChanged(value != 0); break;
    }
    mListening = true;
    UpdateStatus();
}

// The platforms stay one of Windows, Mac classic, Mac Carbon, both Macs, or all three.
void UFM_PropertiesDialog::RepairPlatforms(long clicked)
{
    const bool clickedOn = BoxOn(clicked);
    // Windows counts 1, classic 2, Carbon 4. Masks 1, 2, 4, 6 and 7 are allowed; 0, 3 and 5 are
    // repaired.
    const int mask = (BoxOn(kWindowsBox) ? 1 : 0) | (BoxOn(kClassicBox) ? 2 : 0) | (BoxOn(kCarbonBox) ? 4 : 0);
    switch (mask) {
    // Turning off the last box turns it on again.
    case 0: SetBox(clicked, true); break;
    // Windows with classic alone. If Carbon was just turned off, from 7, classic goes too and
    // Windows remains; if a box was turned on, Carbon joins to make all three.
    case 3:
        if (clicked == kCarbonBox && !clickedOn)
            SetBox(kClassicBox, false);
        else
            SetBox(kCarbonBox, true);
        break;
    // The same with the Macs exchanged: turning classic off leaves Windows alone, turning a box on
    // completes all three.
    case 5:
        if (clicked == kClassicBox && !clickedOn)
            SetBox(kCarbonBox, false);
        else
            SetBox(kClassicBox, true);
        break;
    }
}

// Keeps key and modifiers consistent. Losing the last modifier resets a character key to "None"
// while a key among the last twelve items stays; gaining one with "None" chosen selects item 2.
void UFM_PropertiesDialog::ModifiersChanged()
{
    LPopupButton* popup = GetDialogPopupButton(kKeyPopup);
    if (popup == nullptr)
        return;
    const bool modifier = BoxOn(kCtrlBox) || BoxOn(kAltBox);
    if (!modifier && popup->GetValue() <= popup->CountMenuItems() - kFunctionKeyCount)
        popup->SetValue(1);
    else if (modifier && popup->GetValue() == 1)
        popup->SetValue(2);
    EnableCharacterKeys(modifier);
}

void UFM_PropertiesDialog::AppleMenuChanged(bool on)
{
    if (on) {
        for (long id : {kWindowsBox, kClassicBox, kCarbonBox})
            DisableDialogItem(id);
        // Done with listening off, so RepairPlatforms does not run and the next step has to handle
        // an empty set of platforms.
        SetBox(kWindowsBox, false);
        // A menu that was for Windows alone would be left for no platform at all, which the
        // code cannot say: the application menu is for the Macs.
        if (!BoxOn(kClassicBox) && !BoxOn(kCarbonBox)) {
            SetBox(kClassicBox, true);
            SetBox(kCarbonBox, true);
        }
        SetBox(kDefaultCaptionBox, false);
        DisableDialogItem(kDefaultCaptionBox);
        EnableDialogItem(kCaption);
        ShowDialogItem(kAppleMenuNote);
    } else {
        // The boxes keep their values; only their locks are lifted. The default caption box is
        // enabled again by UpdateStatus, once the Apple menu box is off.
        for (long id : {kCaption, kWindowsBox, kClassicBox, kCarbonBox})
            EnableDialogItem(id);
        HideDialogItem(kAppleMenuNote);
    }
}

void UFM_PropertiesDialog::ChooseScript()
{
    if (!TheChoosers().script)
        return;
    // Read before the field is overwritten, to see whether the caption merely repeated the script
    // name. With script and caption both "Sort", choosing "Merge" changes both; a caption "Sort
    // rows" stays.
    const std::string previous = FieldText(kScriptName);
    std::string name;
    if (TheChoosers().script(GetDialog(), name) != msg_OK)
        return;
    SetDialogEditTextText(kScriptName, name);
    const std::string caption = FieldText(kCaption);
    if (caption.empty() || caption == previous)
        SetDialogEditTextText(kCaption, name);
}

void UFM_PropertiesDialog::ChooseHostCommand()
{
    if (!TheChoosers().menu)
        return;
    if (mCommandName.empty())
        mCommandName = FieldText(kScriptName);
    std::string name = mCommandName;
    std::string display;
    std::string menuCode;
    bool isMenu = false;
    if (TheChoosers().menu(GetDialog(), mMenusOnly, name, display, menuCode, isMenu) != msg_OK)
        return;
    mCommandName = name;
    // Cleared for a single command, so code from a menu chosen earlier can not be returned or keep
    // OK enabled.
    mMenuCode = isMenu ? menuCode : std::string();
    if (isMenu) {
        SetDialogEditTextText(kScriptName, display + " (and subitems)");
    } else {
        if (LPane* text = GetDialogStaticText(kHostCaption))
            text->SetDescriptor(display);
        SetDialogEditTextText(kScriptName, mCommandName);
    }
    // Needs the script name field already set. For a whole menu its display text is not expected
    // to name a command, and the lookup then falls back to mCommandName as a menu.
    SetMenuItemDefaultCaption();
    for (long id : {22, 25, 14, 15, 26, 16, 27, 20, 30})
        isMenu ? HideDialogItem(id) : ShowDialogItem(id);
    ResizeForChoice(isMenu);
    uint32_t id = 0;
    // Comes after the panes are shown again, since a host list command has to disable the shortcut
    // panes and swap the caption panes.
    ShowHideDynamicControls(!isMenu && HostCommandID(mCommandName, &id) && IsHostListCommand(id));
}

// A whole menu needs none of the item's panes: the window shrinks to its compact height and the
// panes below follow.
void UFM_PropertiesDialog::ResizeForChoice(bool wholeMenu)
{
    LWindow* window = GetDialog();
    Rect frame = window->GetFrame();
    const SInt16 height = wholeMenu ? mCompactHeight : mFullHeight;
    // Measured from the present frame, so repeating a choice changes nothing. With heights 400 and
    // 250, a whole menu gives -150, a second one 0, and a single command +150.
    const SInt16 delta = SInt16(height - (frame.bottom - frame.top));
    if (delta == 0)
        return;
    frame.bottom = SInt16(frame.bottom + delta);
    window->SetFrame(frame);
    if (LPane* moved = GetDialogPane(kMovedPane)) {
        Rect paneFrame = moved->GetFrame();
        paneFrame.top = SInt16(paneFrame.top + delta);
        paneFrame.bottom = SInt16(paneFrame.bottom + delta);
        moved->SetFrame(paneFrame);
    }
}

// Item 1 is a script, 2 quit and 3 preferences. The latter two become Carbon only and lose the
// shortcut, check mark and user string panes; going back to a script gives both Macs, with Windows
// off.
void UFM_PropertiesDialog::KindChanged(SInt32 kind)
{
    const bool macOnly = kind == 2 || kind == 3;
    SetBox(kCarbonBox, true);
    SetBox(kWindowsBox, false);
    SetBox(kClassicBox, !macOnly);
    for (long id : {14, 15, 16, 18, 21, 22})
        macOnly ? DisableDialogItem(id) : EnableDialogItem(id);
}

void UFM_PropertiesDialog::DefaultCaptionChanged(bool on)
{
    if (on) {
        DisableDialogItem(kCaption);
    } else {
        EnableDialogItem(kCaption);
    }
    // Reads the box's new state, so the field changes between the quoted form and the plain
    // caption.
    SetMenuItemDefaultCaption();
    LCommander::SetUpdateCommandStatus(true);
}

void UFM_PropertiesDialog::ShowHideDynamicControls(bool hostList)
{
    for (long id : {kHostCaption, kHostListNote})
        hostList ? ShowDialogItem(id) : HideDialogItem(id);
    for (long id : {kCaptionLabel, kCaption, kDefaultCaptionBox})
        hostList ? HideDialogItem(id) : ShowDialogItem(id);
    // The shortcut is cleared before its panes are locked, as the user could no longer remove it.
    // If the row was filled with a key, item 1 then differs from the filled item and OK writes no
    // key.
    if (hostList) {
        SetBox(kCtrlBox, false);
        SetBox(kAltBox, false);
        if (LPopupButton* popup = GetDialogPopupButton(kKeyPopup))
            popup->SetValue(1);
    }
    for (long id : {kCtrlBox, kAltBox, kKeyPopup})
        hostList ? DisableDialogItem(id) : EnableDialogItem(id);
}

void UFM_PropertiesDialog::SetMenuItemDefaultCaption()
{
    if (GetDialogCheckBox(kDefaultCaptionBox) == nullptr)
        return;
    std::string caption;
    bool found;
    if (IsMenuRow())
        found = HostMenuCaption(mRow.GetScriptOrOrigMenuName(), caption);
    else
        found = HostCommandCaption(FieldText(kScriptName), caption) || HostMenuCaption(mCommandName, caption);
    // With the box on, the field reads like "equivalent of 'Copy'"; off, it holds plain "Copy" as
    // a start for editing. An unknown name leaves the field alone.
    if (found)
        SetDialogEditTextText(kCaption, BoxOn(kDefaultCaptionBox) ? "equivalent of '" + caption + "'" : caption);
}

void UFM_PropertiesDialog::FindCommandStatus(CommandT command, SCommandStatus& status)
{
    if (command == msg_OK) {
        LPane* ok = GetDialogPane(kOK);
        // The button's present state is the starting value, and a separator row has no further
        // demand of its own.
        status.enabled = ok == nullptr || ok->IsEnabled();
        if (IsMenuRow()) {
            status.enabled = !FieldText(kCaption).empty();
        } else if (mRow.GetItemKind() == mb_item_kind_menuitem) {
            uint32_t id = 0;
            const std::string name = mCommandName.empty() ? FieldText(kScriptName) : mCommandName;
            // A whole menu is accepted by its code. A single command must be known to the host,
            // and is refused when only menus may be chosen.
            status.enabled = !mMenuCode.empty() || (HostCommandID(name, &id) && !mMenusOnly);
        } else if (mRow.GetItemKind() != mb_item_kind_menuseparator) {
            // Judged by the kind in the row, which the kind pop-up does not change until the final
            // OK; these items need both a caption and a script name.
            status.enabled = !FieldText(kCaption).empty() && !FieldText(kScriptName).empty();
        }
        // A text menu code can not hold would not come back from the code as it was typed.
        status.enabled = status.enabled && !HasFieldFault();
        return;
    }
    if (command == kDefaultCaptionBox) {
        uint32_t id = 0;
        // The Apple menu needs a caption of its own, and a menu row can use a default one only if
        // the host knows its menu name.
        status.enabled = !BoxOn(kAppleMenuBox) &&
                         !(IsMenuRow() && !TRGetFMMenuID(mRow.GetScriptOrOrigMenuName(), &id));
        return;
    }
    UFM_DialogHandler::FindCommandStatus(command, status);
}
