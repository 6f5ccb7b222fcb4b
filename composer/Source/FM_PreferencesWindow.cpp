/*
 * Copies the saved settings into the panes after the window is built, and back from the panes when
 * it is destroyed. A pane the layout lacks is skipped both ways, so its setting stays as it was.
 */
#include "FM_PreferencesWindow.h"

#include "FM_Preferences.h"

namespace {

enum : PaneIDT { kVersionGroup = 10, kShowAssistantBox = 3, kShowCopyCodeAlertBox = 4 };

}  // namespace

void FM_PreferencesWindow::FinishCreateSelf()
{
    if (auto* group = dynamic_cast<LRadioGroupView*>(FindPaneByID(kVersionGroup)))
        group->SetCurrentRadioID(PaneIDT(FMGetFileMakerVersion()));
    if (LPane* box = FindPaneByID(kShowAssistantBox))
        box->SetValue(GetFMShowWizardOnStartup() ? 1 : 0);
    // The setting says "do not show" and the box says "show", so the value is turned round here
    // and again in the destructor.
    if (LPane* box = FindPaneByID(kShowCopyCodeAlertBox))
        box->SetValue(GetDoNotShowCopyCodeAlert() ? 0 : 1);
}

FM_PreferencesWindow::~FM_PreferencesWindow()
{
    if (auto* group = dynamic_cast<LRadioGroupView*>(FindPaneByID(kVersionGroup)))
        FMSetFileMakerVersion(group->GetCurrentRadioID());
    if (LPane* box = FindPaneByID(kShowAssistantBox))
        SetFMShowWizardOnStartup(box->GetValue() == 1);
    if (LPane* box = FindPaneByID(kShowCopyCodeAlertBox))
        SetDoNotShowCopyCodeAlert(box->GetValue() == 0);
}
