/*
 * Replaces the native menu layer with counted heap objects, so that tests can detect leaks and
 * follow the life of command handlers. The counter and the handler switch are global and keep
 * their values between tests.
 */
#include "FakeNativeMenu.h"

namespace {

int gLive = 0;
bool gHandlers = false;

FakeMenu* Fake(TRMenuHandle menu) { return static_cast<FakeMenu*>(menu); }

}  // namespace

FakeMenu* NewFakeMenu(const std::string& title)
{
    ++gLive;
    FakeMenu* m = new FakeMenu;
    m->title = title;
    return m;
}

int LiveFakeMenus() { return gLive; }
void SetFakeCommandHandlers(bool on) { gHandlers = on; }

namespace trnative {

void RetainMenu(TRMenuHandle menu) { ++Fake(menu)->references; }

void ReleaseMenu(TRMenuHandle menu)
{
    // The last release gives back one reference of each submenu too; a submenu retained elsewhere
    // survives.
    if (--Fake(menu)->references == 0) {
        for (FakeMenu* sub : Fake(menu)->submenus)
            ReleaseMenu(sub);
        delete Fake(menu);
        --gLive;
    }
}

std::string MenuTitle(TRMenuHandle menu) { return Fake(menu)->title; }

void ForEachSubmenu(TRMenuHandle menu, void (*f)(TRMenuHandle, void*), void* argument)
{
    // Visits the menu itself before its submenus.
    f(menu, argument);
    for (FakeMenu* sub : Fake(menu)->submenus)
        ForEachSubmenu(sub, f, argument);
}

void EnsureApplicationMenu(TRMenuHandle) {}

std::shared_ptr<void> InstallCommandHandler(TRMenuHandle menu)
{
    if (!gHandlers)
        return nullptr;
    FakeMenu* m = Fake(menu);
    ++m->handlersInstalled;
    // The pointer doesn't own the menu: its deleter just lowers the count, so it must be dropped
    // while the menu is alive.
    return std::shared_ptr<void>(m, [](void* p) { --static_cast<FakeMenu*>(p)->handlersInstalled; });
}

}  // namespace trnative
