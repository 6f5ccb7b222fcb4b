// The properties dialog of one outline row: a menu, a host command item, a script item, the Mac
// Quit or Preferences item, or a separator. The row's own dialog id chooses the layout; a pane a
// layout lacks is skipped. The row is written only when the dialog ends with OK.
#pragma once

#include "FM_ComposerItemData.h"
#include "UFM_DialogHandler.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class UFM_PropertiesDialog : public UFM_DialogHandler {
public:
    // The choosers the dialog opens (the script and host menu choosers unless set); each answers
    // msg_OK or msg_Cancel.
    using ScriptChooser = std::function<MessageT(LCommander* super, std::string& scriptName)>;
    using MenuChooser = std::function<MessageT(LCommander* super, bool menusOnly, std::string& name,
                                               std::string& display, std::string& menuCode, bool& isMenu)>;
    static void SetScriptChooser(ScriptChooser chooser);
    static void SetMenuChooser(MenuChooser chooser);

    UFM_PropertiesDialog(FM_ComposerItemData& row, LCommander* super, bool menusOnly);

    // Edits the row; 900 after OK (the row written, `menuCode` the code of a whole host menu
    // chosen, else empty) or 901 (the row untouched). With `warnOnWinItems`, making the row the
    // application menu first asks whether its Windows-only rows may go.
    static MessageT RunModalDialog(FM_ComposerItemData* row, LCommander* super, std::string& menuCode,
                                   unsigned char menusOnly, unsigned char warnOnWinItems);

    void SetControlValues(FM_ComposerItemData* row);
    void GetControlValues(FM_ComposerItemData* row);
    void ListenToMessage(MessageT message, void* ioParam) override;
    void FindCommandStatus(CommandT command, SCommandStatus& status) override;
    void ShowHideDynamicControls(bool hostList);
    void SetMenuItemDefaultCaption();

    // The shortcut pop-up's items: "None", every character key the reader accepts (the hyphen as
    // " -"), then the reader's key names in their order, the last twelve F1 to F12.
    static const std::vector<std::string>& ShortcutKeyItems();

private:
    MessageT RunLoop(std::string& menuCode, bool warnOnWinItems);
    void UpdateStatus();
    bool IsMenuRow() const;
    bool IsHostCommandRow() const;
    bool BoxOn(long id) const;
    void SetBox(long id, bool on);
    std::string FieldText(long id) const;
    // What in the field's text menu code can not hold; nothing when the field writes nothing or
    // menu code holds its text.
    std::optional<std::string> FieldFault(long id) const;
    bool HasFieldFault() const;
    // Each text field's reason, under it, while menu code can not hold what it shows.
    void ShowFieldFaults();
    void RepairPlatforms(long clicked);
    void ModifiersChanged();
    void AppleMenuChanged(bool on);
    void ChooseScript();
    void ChooseHostCommand();
    void KindChanged(SInt32 kind);
    void DefaultCaptionChanged(bool on);
    void ShowShortcutKey(long key);
    void EnableCharacterKeys(bool enabled);
    void ResizeForChoice(bool wholeMenu);

    FM_ComposerItemData& mRow;
    std::string mCommandName;
    std::string mMenuCode;
    SInt16 mFullHeight = 0;
    SInt16 mCompactHeight = 0;
    bool mMenusOnly;
    bool mListening = true;
    SInt32 mKeyItemAsFilled = 0;
};
