// Previews on screen with Qt: the Carbon menus of a preview as Qt menus, a preview bar as the menu
// bar of a window of its own while the preview dialog runs, and context and pop-up menus at their
// point.
#pragma once

#include <mac/Menus.h>

class QMenu;
class QMenuBar;
class QWidget;
class UFM_PreviewDialog;

// The menu with its items, submenus, marks and shortcuts as the Mac writes them.
QMenu* FM_QtMenuOf(MenuRef menu, QWidget* parent);
// The menus of a bar's root menu, its application menu under a title one can read, and last the
// system Help menu with the items the application put there (the bar's own Help items during a
// preview).
QMenuBar* FM_QtMenuBarOf(MenuRef root, QWidget* parent);
// Shows the preview dialog with the installed preview bar as its window's menu bar; answers the
// bar (null when the dialog is not on screen).
QMenuBar* FM_ShowPreviewNote(UFM_PreviewDialog& note);
// Makes the composer's previews show on screen.
void FM_InstallQtPreview();
