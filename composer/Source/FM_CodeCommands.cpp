/*
 * Carries out the menu-code commands for one document, using its outline tree and the text of its
 * code panel. Copying and previewing write code out of the outline, while the syntax check reads
 * the panel's text towards it. The same status tests enable the menu items and guard the commands,
 * so a command that arrives while disabled does nothing. The window supplies the panel text, the
 * shown panel and the preview position through callbacks, each with a fallback when unset.
 */
#include "FM_CodeCommands.h"

#include "FM_ComposerTreeView.h"
#include "FM_Preferences.h"
#include "UFM_DialogHandler.h"
#include "UFM_PreviewDialog.h"
#include "pp/UScrap.h"

#include <mac/Gestalt.h>

#include <cstdio>

namespace {

// The copy alert's layout: the Mac OS X one from 10.0 on, the classic one before.
short CopyAlertDialogID()
{
    SInt32 version = 0;
    // The version is binary-coded decimal, and the mask keeps the major part: 0x0922 gives 0x0900,
    // below 0x1000, so 401; 0x1058 gives 0x1000, so 400. A failed Gestalt call also gives 400.
    if (Gestalt(gestaltSystemVersion, &version) == noErr && (version & 0xFF00) < 0x1000)
        return 401;
    return 400;
}

}  // namespace

void ShowSyntaxErrorDialog(int line)
{
    char text[256];
    std::snprintf(text, sizeof text, "Syntax incorrect in line %d", line);
    UFM_Alert::ShowAlert(kAlertStopAlert, text, "");
}

void FM_ShowReadErrorDialog(const FM_ReadResult& result)
{
    // A refused menu type comes first, because its alert has no use for a line number.
    if (result.wrongKind)
        UFM_Alert::ShowAlert(kAlertStopAlert,
                             "Menu type can not be changed. Create a new menu document to change the menu type.", "");
    else
        ShowSyntaxErrorDialog(result.line);
}

// Cancel, the default, keeps the code as typed.
FM_LeaveOut FM_AskLeaveOutPassedOver(const FM_ReadResult& result)
{
    const short answer = UFM_Alert::ShowAlert(kAlertCautionAlert, FM_DescribePassedOver(result),
                                              "Cancel keeps the code panel so that you can correct the code.",
                                              "Cancel", "", "Leave Out");
    // Only the answer 2, the "Leave Out" button, lets lines go; any other answer keeps the code
    // panel.
    return answer == 2 ? FM_LeaveOut::kLeaveOut : FM_LeaveOut::kKeepEditing;
}

FM_CodeCommands::FM_CodeCommands(FM_ComposerTreeView& tree, FM_DocumentKind kind, LCommander* super)
    : LCommander(super), mTree(tree), mKind(kind)
{
}

bool FM_CodeCommands::OutlineShown() const
{
    // Without a query the outline counts as shown, which disables the syntax check and leaves the
    // preview to depend on the rows.
    return !mOutlineShown || mOutlineShown();
}

bool FM_CodeCommands::UpdateCheckSyntaxStatus() const
{
    return !OutlineShown();
}

bool FM_CodeCommands::UpdateCopyCodeStatus() const
{
    return mTree.GetWideOpenRowCount() > 0;
}

bool FM_CodeCommands::UpdateCopyCodeStringStatus() const
{
    return mTree.GetWideOpenRowCount() > 0;
}

bool FM_CodeCommands::UpdatePreviewStatus() const
{
    // Unlike copying, which works from either panel, the preview also needs the outline to be the
    // one shown.
    return mTree.GetWideOpenRowCount() > 0 && OutlineShown();
}

Boolean FM_CodeCommands::ObeyCommand(CommandT command, void* ioParam)
{
    switch (command) {
    case cmd_CheckSyntax:
        if (UpdateCheckSyntaxStatus())
            ProcessCheckSyntax();
        // True even when the test above refused: the command belongs here and must not travel on
        // to the superior commander.
        return true;
    case cmd_CopyCode:
        if (UpdateCopyCodeStatus())
            ProcessCopyCode();
        return true;
    case cmd_CopyCodeString:
        if (UpdateCopyCodeStringStatus())
            ProcessCopyCodeString();
        return true;
    case cmd_Preview:
        if (UpdatePreviewStatus())
            ProcessPreview();
        return true;
    }
    return LCommander::ObeyCommand(command, ioParam);
}

void FM_CodeCommands::FindCommandStatus(CommandT command, SCommandStatus& status)
{
    switch (command) {
    case cmd_CheckSyntax: status.enabled = UpdateCheckSyntaxStatus(); return;
    case cmd_CopyCode: status.enabled = UpdateCopyCodeStatus(); return;
    case cmd_CopyCodeString: status.enabled = UpdateCopyCodeStringStatus(); return;
    case cmd_Preview: status.enabled = UpdatePreviewStatus(); return;
    }
    LCommander::FindCommandStatus(command, status);
}

void FM_CodeCommands::ProcessCheckSyntax()
{
    // An unset callback and a missing code panel both end as nullopt. Like empty text, that ends
    // the check without an alert.
    const std::optional<std::string> text = mCodePanelText ? mCodePanelText() : std::nullopt;
    if (!text || text->empty())
        return;
    // Code with text the reader passes over stays out of the outline until the switch asks.
    const FM_ReadResult result =
        FM_ReadOutline(mTree, mKind, text->data(), text->size(), FM_PassedOver::kKeepOutline);
    const char* correct = "The Menu Code is correct and can be used with the Trellium plug-in.";
    // The error goes first, since the text about correct code holds only for code 0. Passed-over
    // text keeps that headline but turns the note into a caution with the details.
    if (result.code != 0)
        FM_ShowReadErrorDialog(result);
    else if (!result.passedOver.empty())
        UFM_Alert::ShowAlert(kAlertCautionAlert, correct, FM_DescribePassedOver(result));
    else
        UFM_Alert::ShowAlert(kAlertNoteAlert, correct, "");
}

void FM_CodeCommands::ProcessCopyCode()
{
    CopyCode(false);
}

void FM_CodeCommands::ProcessCopyCodeString()
{
    CopyCode(true);
}

// A clipboard that cannot take the text is reported as such, never as a successful copy.
void FM_CodeCommands::CopyCode(bool calcForm)
{
    // When the outline yields no code, the clipboard keeps what it had and no alert appears.
    const std::optional<std::string> code = FM_WriteOutline(mTree, mKind, calcForm);
    if (!code)
        return;
    if (!UScrap::SetText(*code)) {
        UFM_Alert::ShowAlert(kAlertStopAlert, "The menu code could not be copied to the clipboard.", "");
        return;
    }
    // Tested after the copy, so the setting silences the confirmation but not the copy or its
    // failure alert.
    if (GetDoNotShowCopyCodeAlert())
        return;
    unsigned char box = 0;
    UFM_Alert::ShowCustomAlert(CopyAlertDialogID(), kAlertCautionAlert,
                               calcForm ? "The menu code can now be pasted into a FileMaker calculation."
                                        : "The menu code can now be pasted into a FileMaker field.",
                               "", box);
    // Reached only while the setting is off: a ticked box turns it on, and an unticked one leaves
    // it off.
    SetDoNotShowCopyCodeAlert(box != 0);
}

void FM_CodeCommands::ProcessPreview()
{
    // The preview uses the plain form, not the calculation text. If there is no code, Show still
    // runs, with an empty string.
    const std::optional<std::string> code = FM_WriteOutline(mTree, mKind, false);
    const Point where = mPreviewAnchor ? mPreviewAnchor() : Point{0, 0};
    FM_Preview::Show(mKind, code.value_or(""), where, this);
}
