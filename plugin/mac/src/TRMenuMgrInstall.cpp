// The applicable custom bar made the menu bar on the Mac: an installed copy with the host's
// application menu, Help items and texts merged in, kept in step with what the host does to its
// bar at every idle time, and the host's own bar given back when no custom bar applies.
#include "TRBarInstall.h"
#include "TRBarUpkeep.h"
#include "TRHostState.h"
#include "TRMacMenus.h"
#include "TRMenuEvents.h"
#include "TRMenuHandlers.h"
#include "TRMenuMgr.h"
#include "fmx/AppShim.h"
#include "fmx/FmObjects.h"

namespace {

// The one manager of the plug-in, for the dispose handler of installed copies.
TRMenuMgr* gManager = nullptr;

MenuRef CurrentRoot()
{
    MenuRef root = AcquireRootMenu();
    if (root)
        ReleaseMenu(root);  // the menu bar keeps its own reference
    return root;
}

// Runs when an installed copy goes: the menus are checked again, and the host's application menu
// gets its own title back unless another copy took over.
OSStatus InstalledCopyDisposed(EventHandlerCallRef call, EventRef event, void* copyMenu)
{
    PostMenuCommand(kTRRefreshMenusCommand);
    if (gManager)
        gManager->InstalledCopyGone(static_cast<MenuRef>(copyMenu));
    return CallNextEventHandler(call, event);
}

}  // namespace

void TRMenuMgr::SetCurrentManager(TRMenuMgr* manager) { gManager = manager; }
// The last manager made: the one the dispose handler of installed copies tells.
TRMenuMgr* GetMenuManager() { return gManager; }

void TRMenuMgr::InstalledCopyGone(MenuRef copyMenu)
{
    if (!CapturedBar())
        return;
    if (installed_ && AsMenuRef(installed_->GetMenu()) != copyMenu)
        return;
    if (MenuRef app = HostApplicationMenu())
        TRSetMenuTitle(app, kTRAppleMenuTitle);
}

MenuRef TRMenuMgr::HostApplicationMenu() const
{
    if (TRHostVersion() >= 55)
        return fmx::ShimGetCarbonAppleMenu();
    TRFileMakerMenu* captured = CapturedBar();
    return captured ? TRItemSubmenu(captured->GetRoot(), 1) : nullptr;
}

std::unique_ptr<TRRootMenu> TRMenuMgr::CreateInstalledCopy(const TRRootMenu& entry)
{
    return TRCreateInstalledCopy(entry, InstalledCopyDisposed);
}

void TRMenuMgr::DropInstalledCopy()
{
    if (!installed_)
        return;
    if (!frozen_)
        TRRestoreApplicationMenuItems(*installed_);
    UninstallMenu(false);
}

void TRMenuMgr::InstallAppCommandHandlers()
{
    if (!appCommandHandlers_.empty() || !MenuHandlersInstalled())
        return;
    // Once: the host's application menu and the menu of Preferences send their commands to us.
    static const EventTypeSpec process{kEventClassCommand, kEventCommandProcess};
    MenuRef targets[2] = {HostApplicationMenu(), TRAppMenuItemWithCommand(kHICommandPreferences).menu};
    for (MenuRef menu : targets) {
        EventHandlerRef ref = nullptr;
        if (menu && InstallEventHandler(GetMenuEventTarget(menu), TRMenuCommandHandlerUPP(), 1, &process, nullptr,
                                        &ref) == noErr)
            appCommandHandlers_.push_back(ref);
        if (targets[0] == targets[1])
            break;
    }
}

void TRMenuMgr::RemoveAppCommandHandlers()
{
    for (EventHandlerRef ref : appCommandHandlers_)
        RemoveEventHandler(ref);
    appCommandHandlers_.clear();
}

void TRMenuMgr::RemoveAllMenus()
{
    TRXMenuMgr::RemoveAllMenus();
    RemoveAppCommandHandlers();
}

void TRMenuMgr::MergeInstalledCopy()
{
    InstallAppCommandHandlers();
    TRSetStandardKeyEquivalents();
    if (installed_)
        installed_->MergeApplicationMenus(HostApplicationMenu(), CapturedBar() ? CapturedBar()->GetAppItems() : nullptr);
}

bool TRMenuMgr::InstallMenu(bool)
{
    if (frozen_)
        return true;
    if (copyOutdated_)
        DropInstalledCopy();  // what changed while frozen shows now
    TRRootMenu* entry = FindActiveMenu();
    if (entry) {
        if (installed_ &&
            installed_->SameContext(entry->GetLayoutName(), entry->GetFileName(), entry->GetMode()))
            return true;
        bool captured = capturedBar_ != nullptr;
        DropInstalledCopy();
        installed_ = CreateInstalledCopy(*entry);
        if (!captured)
            capturedBar_ = TRFileMakerMenu::Capture(nullptr, "", "", nullptr);
        MergeInstalledCopy();
        return true;
    }
    if (TRFileMakerMenu* captured = CapturedBar()) {
        if (installed_)
            TRRestoreApplicationMenuItems(*installed_);
        TRSetStandardKeyEquivalents();
        captured->RestoreHostBar();
    }
    UninstallMenu(false);
    ReleaseFileMakerMenu();
    return true;
}

void TRMenuMgr::ReleaseFileMakerMenu() { capturedBar_.reset(); }

TRRootMenu* TRMenuMgr::InstalledEntry()
{
    return installed_ ? FindMenuForContext(installed_->GetFileName(), installed_->GetLayoutName(),
                                           installed_->GetMode())
                      : nullptr;
}

bool TRMenuMgr::IsHostBarUnchanged(bool* rebuilt)
{
    *rebuilt = true;
    TRRootMenu* entry = InstalledEntry();
    if (!entry || CurrentRoot() != AsMenuRef(installed_->GetMenu()))
        return false;
    MenuRef help = nullptr;
    MenuItemIndex first = 1;
    TRGetHelpMenu(&help, &first);
    return TRInstalledBarUnchanged(AsMenuRef(entry->GetMenu()), CurrentRoot(), help, rebuilt);
}

void TRMenuMgr::RecaptureHostBar()
{
    // The host's texts of the first capture survive: the host's own items may show ours by now.
    TRFileMakerMenu* old = CapturedBar();
    MenuRef appItems = old->GetAppItems();
    MenuRef prefsSubmenu = old->GetPrefsSubmenu();
    std::string quitTitle = old->GetQuitTitle(), prefsTitle = old->GetPrefsTitle();
    if (appItems)
        RetainMenu(appItems);
    if (prefsSubmenu)
        RetainMenu(prefsSubmenu);
    ReleaseFileMakerMenu();
    capturedBar_ = TRFileMakerMenu::Capture(appItems, quitTitle, prefsTitle, prefsSubmenu);
    if (appItems)
        ReleaseMenu(appItems);
    if (prefsSubmenu)
        ReleaseMenu(prefsSubmenu);
}

void TRMenuMgr::FollowHostBarWhileFrozen()
{
    // Nothing is installed or given back; the host's bar of its own stays shown, and it is the one
    // given back when the freeze ends and no custom bar applies.
    MenuRef root = CurrentRoot();
    if (!root || root == AsMenuRef(installed_->GetMenu()) || root == CapturedBar()->GetRoot())
        return;
    RecaptureHostBar();
    copyOutdated_ = true;
}

void TRMenuMgr::SyncWithHostBar()
{
    if (!CapturedBar() || !installed_)
        return;
    if (frozen_) {
        FollowHostBarWhileFrozen();
        return;
    }
    bool rebuilt = false;
    if (IsHostBarUnchanged(&rebuilt))
        return;
    TRRootMenu* entry = InstalledEntry();
    if (!entry)
        return;  // the installation that follows gives the host its bar back
    if (!rebuilt) {
        // The host put menus of its own into our bar: they go back to its bar.
        MenuRef help = nullptr;
        MenuItemIndex first = 1;
        TRGetHelpMenu(&help, &first);
        installed_->ReturnHostMenus(entry->GetMenu(), CapturedBar()->GetRoot(), help);
        DrawMenuBar();
        return;
    }
    // The host set a bar of its own: capture it and install the copy over it again.
    RecaptureHostBar();
    TRRestoreApplicationMenuItems(*installed_);
    TRSetStandardKeyEquivalents();
    UninstallMenu(false);
    installed_ = CreateInstalledCopy(*entry);
    InstallAppCommandHandlers();
    if (installed_)
        installed_->MergeApplicationMenus(HostApplicationMenu(), CapturedBar() ? CapturedBar()->GetAppItems() : nullptr);
}

void TRMenuMgr::Idle()
{
    SyncWithHostBar();
    InstallMenu(true);
    RefreshAfterIdle();
}

void TRMenuMgr::RefreshAfterIdle()
{
    fmx::FmSession session = fmx::FmSession::GetCurrent();
    bool busy = !session.IsNull() && !session.IsIdle(false);
    if (busy != hostBusy_) {
        hostBusy_ = busy;
        InvalidateMenuEnabling(CurrentRoot());
    }
    WindowRef front = static_cast<WindowRef>(GetFrontWindowRef());
    if (front && !IsWindowHilited(front))
        SetThemeCursor(kThemeArrowCursor);
}

void TRMenuMgr::EnableInstalledMenus(bool enable)
{
    if (!installed_)
        return;
    MenuRef bar = AsMenuRef(installed_->GetMenu());
    for (UInt32 i = 1; i <= CountMenuItems(bar); ++i)
        if (MenuRef sub = TRItemSubmenu(bar, i)) {
            if (enable)
                EnableAllMenuItems(sub);
            else
                DisableAllMenuItems(sub);
        }
}
