// Previews on screen with Qt: the Carbon menus of a preview as Qt menus, a preview bar as the menu
// bar of a window of its own while the preview dialog runs, and context and pop-up menus at their
// point.
#pragma once

#include <mac/Menus.h>

class QMenu;
class QMenuBar;
class QWidget;

// The menu with its items, submenus, marks and shortcuts as the Mac writes them.
QMenu* FM_QtMenuOf(MenuRef menu, QWidget* parent);
// The menus of a bar's root menu.
QMenuBar* FM_QtMenuBarOf(MenuRef root, QWidget* parent);
// Makes the composer's previews show on screen.
void FM_InstallQtPreview();
