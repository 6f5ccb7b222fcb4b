/*
 * Sets the process up as the host application and ties its parts together: the host itself, its
 * windows and objects, its frameworks, a menu bar module loaded at run time, and an AppKit bar for
 * versions from 52 on. After a plug-in call, a chain of hooks runs the event loop, logs changes of
 * the root menu and then updates AppKit. The module's functions are looked up by name at each use
 * and may be missing, in which case the bar's features do nothing. Destruction takes the parts
 * down in an order that keeps what they refer to alive.
 */
#include "host/SimulatedHost.h"

#include <dlfcn.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "HostMenuBar.h"
#include "host/BarView.h"
#include "host/HostCallbacks.h"
#include "host/HostWords.h"
#include "mac/CFBundle.h"
#include "mac/MacWindows.h"
#include "mac/Menus.h"
#include "mac/Resources.h"
#include "mac/testing/CFBundle.h"
#include "mac/testing/CarbonEvents.h"
#include "mac/testing/Menus.h"
#include "mac/testing/Processes.h"

namespace host {
namespace {

// The last argument marks the path as a folder. The caller owns the URL and must release it.
CFURLRef FolderURL(const std::string& path)
{
    return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                   CFIndex(path.size()), true);
}

// Opens a bundle (kept by the process's bundle list); null when the folder does not exist.
CFBundleRef OpenBundle(const std::string& path)
{
    CFURLRef url = FolderURL(path);
    CFBundleRef b = CFBundleCreate(nullptr, url);
    CFRelease(url);
    if (b)
        CFRelease(b);  // the process's bundle list keeps it
    return b;
}

// Loaded in this order by the constructor, which throws at the first that fails.
const char* const kFrameworks[] = {"FMEngine", "Support", "DBEngine", "MSLRuntime"};
const char* const kApplicationName = "FileMaker Pro";

}  // namespace

// Defined elsewhere with C linkage; its address is handed to the menu bar module as the function
// to record with.
extern "C" void KstHostRecord(const char* topic, const char* text);

SimulatedHost::SimulatedHost(const Profile& profile, const std::string& profileRoot, uint8_t appType)
    : profile_(profile)
{
    char resolved[PATH_MAX];
    std::string app = profileRoot + "/" + std::to_string(profile.version) + "/FileMaker Pro.app";
    // realpath fails for a path that does not exist, so a profile without its application stops
    // here, before anything is set up. Version 52 is looked for in <profileRoot>/52.
    if (!realpath(app.c_str(), resolved))
        throw std::runtime_error("no host application at " + app);
    appPath_ = resolved;
    mac::testing::SetMainBundlePath(appPath_);
    // The process is the host application (its bundle is not in the file sandbox: none is given).
    mac::testing::SetCurrentProcessIdentity('APPL', 'FMP7', kApplicationName, "");

    uint32_t words[kHostCallbackCount];
    GetHostCallbackWords(words);
    HostIdentity identity{profile.sentVersion, profile.versionText, appType};
    // The objects keep to this host and the AppKit part uses both, so they are made in this order.
    host_ = std::make_unique<MacHost>(identity, words);
    objects_ = std::make_unique<HostObjects>(*host_, LayoutFor(profile.version, profile.Digit()));

    // The host has its frameworks loaded before any plug-in.
    for (const char* name : kFrameworks) {
        CFBundleRef framework = OpenBundle(appPath_ + "/Contents/Frameworks/" + name + ".framework");
        if (!framework || !CFBundleLoadExecutable(framework))
            throw std::runtime_error(std::string("cannot load the framework ") + name);
    }
    host_->Log().Add("host", "profile " + profile.Name() + " version " + std::to_string(profile.sentVersion) +
                                 " \"" + profile.versionText + "\"");
    // This installs the after-call hook that runs the event loop. The AppKit hook below wraps it,
    // so AppKit looks for changes only after the loop has finished.
    InstallMenuBar(appType);
    InstallDocumentEvents();
    if (profile.version >= 52) {
        appKit_ = std::make_unique<HostAppKit>(*host_, *objects_, profile.version);
        ShowHostBarInAppKit();
        auto previous = host_->onAfterCall;
        host_->onAfterCall = [this, previous] {
            if (previous)
                previous();
            appKit_->NoticeChanges();
        };
    }
    // Each mode shows its own bar: the host changes bars as the front window or its mode changes.
    auto previous = objects_->onWindowChange;
    objects_->onWindowChange = [this, previous](HostWindow& w, WindowChange change) {
        if (previous)
            previous(w, change);
        // A new title cannot change which bar is due. A window being closed is passed on, so that
        // it is not taken for the front window.
        if (change != WindowChange::Retitled)
            ShowBarOfFrontMode(change == WindowChange::Closing ? &w : nullptr);
    };
}

// Mode 1 is find; any other mode, or no front window, asks for the ordinary bar. AppKit is
// refreshed only when the module's answer is not zero.
void SimulatedHost::ShowBarOfFrontMode(const HostWindow* closing)
{
    auto show = MenuBarEntry<KstShowHostModeBarProc>("KstShowHostModeBar");
    HostWindow* front = objects_->FrontWindow(closing);
    if (show && show(front && front->mode == 1))
        ShowHostBarInAppKit();
}

void SimulatedHost::InstallMenuBar(uint8_t appType)
{
    // RTLD_LOCAL keeps the module's symbols out of the lookup of other libraries, so its functions
    // are reached only through dlsym on this handle.
    menuBarModule_ = dlopen(KST_HOST_MENUBAR, RTLD_NOW | RTLD_LOCAL);
    auto install = menuBarModule_ ? reinterpret_cast<KstInstallHostMenuBarProc>(
                                        dlsym(menuBarModule_, "KstInstallHostMenuBar"))
                                  : nullptr;
    // Without the module the host still runs, but neither the event loop hook nor the standard
    // event handling gets installed.
    if (!install) {
        host_->Log().Add("menubar", "unavailable");
        return;
    }
    int line = 0;
    install(profile_.version, profile_.Digit(), appType, KstHostRecord, &line);
    // The bar the host starts with, remembered so that NoticeMenuBar sees a later change. Only the
    // address is compared, so the reference is given back at once.
    lastRoot_ = AcquireRootMenu();
    ReleaseMenu(static_cast<MenuRef>(lastRoot_));
    auto previous = host_->onAfterCall;
    host_->onAfterCall = [this, previous] {
        if (previous)
            previous();
        RunEventLoop();
    };
    InstallStandardHandling();
}

// Runs when a menu begins to open, from the default event handler, and sends the module the
// current names for its lists.
void SimulatedHost::FillMenuBarLists()
{
    auto fill = MenuBarEntry<KstFillHostMenuListProc>("KstFillHostMenuList");
    if (!fill)
        return;
    // The module gets plain C strings that point into names, so they hold only during this call.
    auto send = [fill](uint32_t command, const std::vector<std::string>& names) {
        std::vector<const char*> texts;
        for (const std::string& n : names)
            texts.push_back(n.c_str());
        fill(command, texts.data(), int(texts.size()));
    };
    std::vector<std::string> open, hidden, files, layouts, scripts;
    for (HostWindow* w : objects_->Windows())
        (IsWindowVisible(w->window) ? open : hidden).push_back(w->title);
    for (Database& db : host_->Databases())
        files.push_back(db.name);
    // Without a current database the layout and script lists are still sent, empty.
    if (Database* db = host_->CurrentDatabase()) {
        for (const Layout& l : db->layouts)
            if (!l.folder && !l.hidden)
                layouts.push_back(l.name);
        for (const Script& s : db->scripts)
            if (!s.folder)
                scripts.push_back(s.name);
    }
    send(37, files);     // recent files
    send(73, layouts);   // layouts
    send(123, scripts);  // scripts
    send(128, open);     // open windows
    send(131, hidden);   // hidden windows
}

// Looks up a module function by name; null when the module or the symbol is missing, so callers
// must test the result before calling it.
template <typename Proc>
Proc SimulatedHost::MenuBarEntry(const char* name) const
{
    return menuBarModule_ ? reinterpret_cast<Proc>(dlsym(menuBarModule_, name)) : nullptr;
}

namespace {
// The top level of a bar: each item's text and submenu (into a buffer kept across idle calls).
void TopLevelOf(MenuRef bar, std::string& out)
{
    out.clear();
    for (UInt32 i = 1; i <= CountMenuItems(bar); ++i) {
        CFStringRef text = nullptr;
        char buffer[256] = "";
        if (CopyMenuItemTextAsCFString(bar, i, &text) == noErr) {
            CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
            CFRelease(text);
        }
        MenuRef sub = nullptr;
        GetMenuItemHierarchicalMenu(bar, i, &sub);
        char submenu[32];
        // The submenu's address is part of the text, so a menu replaced by another with the same
        // title still counts as a change.
        std::snprintf(submenu, sizeof submenu, "|%ju\n", uintmax_t(reinterpret_cast<uintptr_t>(sub)));
        out += buffer;
        out += submenu;
    }
}
}  // namespace

// Compares the root menu with the one seen last and logs what changed. A plug-in's bar is listed
// in full when it first appears and again when its top level changes; a change only inside a
// submenu does not cause a new listing. The host's own bar is not listed here.
void SimulatedHost::NoticeMenuBar()
{
    MenuRef root = AcquireRootMenu();
    if (!root)
        return;
    auto hostRoot = MenuBarEntry<KstHostMenuBarRootProc>("KstHostMenuBarRoot");
    bool hostsOwn = hostRoot && root == hostRoot();
    if (root != lastRoot_) {
        if (!hostsOwn)
            host_->Log().Add("menubar", "the plug-in installed a bar of " + std::to_string(CountMenuItems(root)) +
                                            " menus");
        else if (!lastWasHosts_)
            host_->Log().Add("menubar", "the host's bar is back");
        lastRoot_ = root;
        lastWasHosts_ = hostsOwn;
        // An empty record makes a newly installed bar differ from it, so it is listed even if its
        // top level reads like the previous one.
        lastBar_.clear();
    }
    if (!hostsOwn) {
        TopLevelOf(root, topLevel_);
        if (topLevel_ != lastBar_) {
            lastBar_ = topLevel_;
            LogRootMenu();
        }
    }
    ReleaseMenu(root);
}

// Takes its own reference to the root menu, so it does not depend on a caller holding one.
void SimulatedHost::LogRootMenu()
{
    MenuRef root = AcquireRootMenu();
    if (!root)
        return;
    for (const std::string& line : BarAsShown(root, kApplicationName))
        host_->Log().Add("bar", line);
    ReleaseMenu(root);
}

// Does nothing before the constructor has made the AppKit part, or when the module lacks the
// function.
void SimulatedHost::ShowHostBarInAppKit()
{
    auto hostRoot = MenuBarEntry<KstHostMenuBarRootProc>("KstHostMenuBarRoot");
    if (appKit_ && hostRoot)
        appKit_->ShowHostBar(static_cast<MenuRef>(hostRoot()));
}

// The module answers 0 for success. The bar is shown and the loop run in either case, so the log
// reflects whatever state the rebuild left.
bool SimulatedHost::RebuildHostBar()
{
    auto rebuild = MenuBarEntry<KstRebuildHostMenuBarProc>("KstRebuildHostMenuBar");
    bool ok = rebuild && rebuild() == 0;
    ShowHostBarInAppKit();
    RunEventLoop();
    return ok;
}

bool SimulatedHost::InsertHostMenu(const std::string& title)
{
    auto insert = MenuBarEntry<KstInsertHostMenuProc>("KstInsertHostMenu");
    bool ok = insert && insert(title.c_str());
    RunEventLoop();
    return ok;
}

// An empty name means the command is not one of the host's; the event handling uses this to leave
// such commands alone.
std::string SimulatedHost::CommandName(uint32_t command) const
{
    auto name = MenuBarEntry<KstHostCommandNameProc>("KstHostCommandName");
    const char* text = name ? name(command) : nullptr;
    return text ? text : "";
}

// The hooks and handlers that call back into this object go first, while its members still exist.
// Then AppKit goes before the objects and the host it refers to, and the objects before their
// host.
SimulatedHost::~SimulatedHost()
{
    objects_->onWindowChange = nullptr;  // windows closed from here on change no bar
    mac::testing::SetDefaultEventHandler(nullptr);
    RemoveDocumentEvents();
    if (menuBarModule_) {
        if (auto remove = reinterpret_cast<KstRemoveHostMenuBarProc>(dlsym(menuBarModule_, "KstRemoveHostMenuBar")))
            remove();
    }
    appKit_.reset();
    objects_.reset();
    host_.reset();
}

// For "Support" this gives the path ending in Support.framework/Versions/A/Support, the binary
// itself rather than its bundle folder.
std::string SimulatedHost::FrameworkImage(const std::string& name) const
{
    return appPath_ + "/Contents/Frameworks/" + name + ".framework/Versions/A/" + name;
}

bool SimulatedHost::LoadPlugin(const std::string& bundlePath, std::string& error)
{
    if (bundlePath.empty()) {
        error = "no plug-in bundle named";
        return false;
    }
    CFBundleRef bundle = OpenBundle(bundlePath);
    if (!bundle) {
        error = "no plug-in bundle at " + bundlePath;
        return false;
    }
    // The bundle word and the resource file are both set before the plug-in is loaded, so they are
    // in place for its first call.
    host_->SetBundleWord(ToWord(bundle));
    // The host opens the plug-in's resource file for it and keeps its own file current.
    SInt16 saved = CurResFile();
    SInt16 refNum = CFBundleOpenBundleResourceMap(bundle);
    UseResFile(saved);
    // A failed opening gives no positive number and is stored as 0. Scenario's search for function
    // names makes this file current.
    host_->SetResourceRef(refNum > 0 ? refNum : 0);
    return host_->LoadPlugin(bundlePath, error);
}

}  // namespace host
