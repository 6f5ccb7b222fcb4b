// A native menu for the shared core's tests: a title, submenus and a reference count.
#pragma once

#include <string>
#include <vector>

#include "TRNativeMenu.h"

struct FakeMenu {
    std::string title;
    std::vector<FakeMenu*> submenus;
    int references = 1;
    int handlersInstalled = 0;  // command handlers alive on this menu
};

// A new menu with one reference, which the test gives back with trnative::ReleaseMenu.
FakeMenu* NewFakeMenu(const std::string& title);
// Menus not yet released to zero (leak checks).
int LiveFakeMenus();
// Whether trnative::InstallCommandHandler installs one.
void SetFakeCommandHandlers(bool on);
