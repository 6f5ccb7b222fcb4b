// The commands that take a document's menu code out of it: check the syntax of the code panel's
// text, copy the code to the clipboard (plain, or as calculation text for a host calculation) and
// preview it as real menus.
#pragma once

#include "FM_OutlineCode.h"
#include "pp/LCommander.h"

#include <mac/MacTypes.h>

#include <functional>
#include <optional>
#include <string>

class FM_ComposerTreeView;

enum : CommandT {
    cmd_Preview = 'prvw',
    cmd_CopyCode = 'cpcd',
    cmd_CopyCodeString = 'cpcs',
    cmd_CheckSyntax = 'CHSN',
};

// The stop alert "Syntax incorrect in line %d".
void ShowSyntaxErrorDialog(int line);

// The stop alert for code that did not read: the menu type refused, or the syntax error's line.
void FM_ShowReadErrorDialog(const FM_ReadResult& result);

// Asks whether the outline may leave out the lines the reader passed over.
enum class FM_LeaveOut { kKeepEditing, kLeaveOut };
FM_LeaveOut FM_AskLeaveOutPassedOver(const FM_ReadResult& result);

class FM_CodeCommands : public LCommander {
public:
    FM_CodeCommands(FM_ComposerTreeView& tree, FM_DocumentKind kind, LCommander* super = nullptr);

    // The code panel's whole text; nothing when there is no code panel.
    void SetCodePanelText(std::function<std::optional<std::string>()> text) { mCodePanelText = std::move(text); }
    // Which panel the window shows; the outline when nobody says.
    void SetOutlineShownQuery(std::function<bool()> query) { mOutlineShown = std::move(query); }
    // Where context and pop-up previews open: the preview button's bottom-left corner on the
    // screen; the screen's corner when nobody says.
    void SetPreviewAnchor(std::function<Point()> anchor) { mPreviewAnchor = std::move(anchor); }

    Boolean ObeyCommand(CommandT command, void* ioParam) override;
    void FindCommandStatus(CommandT command, SCommandStatus& status) override;

    bool UpdateCheckSyntaxStatus() const;
    bool UpdateCopyCodeStatus() const;
    bool UpdateCopyCodeStringStatus() const;
    bool UpdatePreviewStatus() const;

    void ProcessCheckSyntax();
    void ProcessCopyCode();
    void ProcessCopyCodeString();
    void ProcessPreview();

private:
    bool OutlineShown() const;
    void CopyCode(bool calcForm);

    FM_ComposerTreeView& mTree;
    FM_DocumentKind mKind;
    std::function<std::optional<std::string>()> mCodePanelText;
    std::function<bool()> mOutlineShown;
    std::function<Point()> mPreviewAnchor;
};
