/*
 * Gathers the registration of the framework's and the composer's pane classes in one call, to be
 * made before a window whose layout uses them is created. A new pane class with its own class id
 * needs a line here as well.
 */
#include "FM_SmallPanes.h"

#include "FM_ComposerSourceView.h"
#include "FM_ComposerTreeView.h"
#include "FM_PreferencesWindow.h"
#include "FM_Wizard.h"
#include "UFM_ScriptListDialog.h"
#include "pp/URegistrar.h"

void RegisterComposerClasses()
{
    RegisterPowerPlantClasses();
    RegisterClass_<FM_ComposerTreeView>();
    RegisterClass_<FM_ComposerSourceView>();
    RegisterClass_<FM_DocumentWindow>();
    RegisterClass_<FM_ThemeTextBox>();
    RegisterClass_<FM_AlertIconControl>();
    RegisterClass_<FM_TransparentTextGroupBox>();
    RegisterClass_<FM_IconSuitePane>();
    RegisterClass_<FM_ImagePane>();
    RegisterClass_<FM_ListFrameView>();
    RegisterClass_<FM_PreferencesWindow>();
    RegisterClass_<UFM_ScriptListDialog::ListBox>();
    RegisterClass_<UFM_MenuListDialog::MenuBox>();
    RegisterClass_<FM_Wizard::ListBox>();
}
