/*
 * Registers the plug-in's functions with the host framework and carries one instance from init
 * through idle calls to shutdown. CreatePlugIn builds the object and binds its message and
 * function handlers; Initialize then checks the host and makes the menu manager, and Idle drives
 * that manager for as long as it exists. Teardown is shared by refusal, the terminate message and
 * the destructor, so it works from flags and pointers that record what was set up. Some state
 * belongs to the process rather than the instance, such as the dynamic item lists and the
 * first-idle flag.
 */
#include "TRPlugin.h"

#include <exception>
#include <string>

#include <kstd/auto_buffer.h>

#include "TRAltMenus.h"
#include "TRDynamicItems.h"
#include "TRFunctionTable.h"
#include "TRGrabber.h"
#include "TRHostFrontWindow.h"
#include "TRHostIdentity.h"
#include "TRHostState.h"
#include "TRMenuHandlers.h"
#include "TRMenuMgr.h"
#include "TRWindowSecurity.h"
#include "corvid/FileLocations.h"
#include "corvid/Log.h"
#include "fmx/AppShim.h"
#include "fmx/Plugin.h"

using __Corvid__::LogPrintf;

namespace {

using Member = int16_t (TRPlugin::*)(int16_t, const fmx::ExprEnv*, const fmx::DataVect&, fmx::Data&);

// The handler of each row of the function table, by id; row 0 is the framework's.
const Member kHandlers[kTRFunctionCount] = {
    nullptr,
    &TRPlugin::BuildMenu,
    &TRPlugin::BuildContextMenu,
    &TRPlugin::RestoreMenu,
    &TRPlugin::RestoreContextMenu,
    &TRPlugin::RemoveFMContextMenus,
    &TRPlugin::BuildAltMenu,
    &TRPlugin::BuildAltContextMenu,
    &TRPlugin::RestoreAltMenu,
    &TRPlugin::RestoreAltContextMenu,
    &TRPlugin::ChangeItem,
    &TRPlugin::AddItem,
    &TRPlugin::RemoveItem,
    &TRPlugin::BuildPopupMenu,
    &TRPlugin::ControlToolBars,
    &TRPlugin::SecureWindow,
    &TRPlugin::MakeThinClient,
    &TRPlugin::SetErrScript,
    &TRPlugin::GetItemString,
    &TRPlugin::GetLastScript,
    &TRPlugin::GetMenuCode,
    &TRPlugin::FreezeMenu,
    &TRPlugin::RefreshMenu,
};

constexpr int16_t kFirstVersion = 50;
constexpr int16_t kLastVersion = 56;
constexpr uint8_t kWebPublishingHost = 4;

// Logging is switched on by keeping a log file beside the plug-in bundle ("Trellium.log").
bool LogFileBesideBundle()
{
    fmx::FilePath path;
    kstd::auto_buffer<char, 256> name;
    // The folder of the plug-in comes first and the file name is put onto it below. Only the
    // presence of the file counts; its content isn't read here.
    if (!__Corvid__::GetPlugInFolder(path) || !__Corvid__::AppendPlugInFileName(name, true))
        return false;
    const std::string file = std::string(name.data(), name.size()) + ".log";
    return path.SetFileName(file.c_str(), file.size()) && path.Exists();
}

// Cleared by the first idle call of the process: the alternative menus of earlier sessions are
// built once per process, whatever instance sees that call.
bool sFirstIdle = true;

}  // namespace

void CreatePlugIn()
{
    __Corvid__::PlugIn::CreateChainCell();
    try {
        auto* plugin = new TRPlugin;
        __Corvid__::PlugIn::SetCurrent(plugin);
        plugin->AddMessageHandler(fmx::kCallInit, new __Corvid__::MessageHandler(&TRPlugin::Initialize));
        plugin->AddMessageHandler(fmx::kCallShutdown, new __Corvid__::MessageHandler(&TRPlugin::Terminate));
        plugin->AddMessageHandler(fmx::kCallIdle, new __Corvid__::MessageHandler(&TRPlugin::Idle));
        const TRFunctionRow* rows = TRFunctionTable();
        for (size_t i = 0; i < kTRFunctionCount; ++i) {
            const TRFunctionRow& row = rows[i];
            const std::string prototype = TRRegisteredPrototype(row);
            // The handler is picked by position but registered under row.id, so kHandlers must
            // keep the order of the table's rows. A null entry selects the framework's version
            // request instead of a member of TRPlugin.
            auto* handler = kHandlers[i]
                                ? new __Corvid__::RqstHandler(kHandlers[i], row.name, prototype.c_str(), row.minArgs,
                                                              row.maxArgs, row.flags)
                                : new __Corvid__::RqstHandler(&__Corvid__::PlugIn::VersionRequest, row.name,
                                                              prototype.c_str(), row.minArgs, row.maxArgs, row.flags);
            // One refused registration abandons the whole plug-in: the throw lands in the catch
            // below, which destroys what was created.
            if (!plugin->AddRequestHandler(row.id, handler))
                throw false;
        }
        plugin->RequestHandlersAdded();
    } catch (...) {
        __Corvid__::PlugIn::DestroyAll();
    }
}

// Gives null both when there is no current plug-in and when the current one is of another class,
// so callers have to test the result.
TRPlugin* TRCurrentPlugin() { return dynamic_cast<TRPlugin*>(__Corvid__::PlugIn::Current()); }

TRMenuMgr* GetMenuManager()
{
    TRPlugin* plugin = TRCurrentPlugin();
    return plugin ? plugin->MenuManager() : nullptr;
}

TRPlugin::TRPlugin()
{
    if (LogFileBesideBundle())
        StartStampedLog(0, 0x100000);
    LogPrintf("Creating dynamic items list...");
    // The lists are shared through a single instance, so a second plug-in object uses those
    // already there.
    if (!TRDynamicItems::Exists())
        TRDynamicItems::Create();
    LogPrintf("Plug-in instance created");
}

TRPlugin::~TRPlugin()
{
    LogPrintf("Closing...");
    TearDown();  // nothing when Terminate ran or the init was refused
    TRDynamicItems::Destroy();
    StopLog();
}

void TRPlugin::Initialize(fmx::ExternCallBlock& message)
{
    LogPrintf("Initialize message recieved");
    OnInit(message);
    LogPrintf("Message map initialized");
    if (fmx::Plugin::GetHostAppType() == kWebPublishingHost) {
        LogPrintf("Web version detected!!!");
        __Corvid__::SetInitCallResult(message, -2);
        TearDown();
        return;
    }
    LogPrintf("Checking FM version... %d", message.extnVersion);
    // Both limits are inclusive: 50 and 56 load, 49 and 57 are refused. The host's own version is
    // tested against the upper limit as well, so a block that says 56 doesn't get past a host that
    // says 57.
    if (message.extnVersion < kFirstVersion || message.extnVersion > kLastVersion ||
        fmx::Plugin::GetHostExtnVersion() > kLastVersion) {
        LogPrintf("This FM version is not supported by current version of plug-in: %d", message.extnVersion);
        __Corvid__::SetInitCallResult(message, -1);
        TearDown();
        return;
    }
    LogPrintf("Creating menu manager...");
    TRUsePluginHostIdentity();
    // Made before the manager, which is built from it; TearDown drops the two in the opposite
    // order.
    front_ = std::make_unique<TRHostFrontWindow>();
    manager_ = std::make_unique<TRMenuMgr>(*front_);
    manager_->SetPluginHooks({OpenFMHelp, [this] { RestorePersistentMenus(); }, ApplyWindowSecurity});
    // A failure here or at the grabber only records the answer and goes on. The comparison at the
    // end of the method acts on it, undoing in one place whatever was set up by then.
    if (!manager_->CreateDefaultMenus()) {
        LogPrintf("Could not create menu manager... plug-in will not be loaded");
        __Corvid__::SetInitCallResult(message, -1);
    }
    LogPrintf("Initializing menu grabber...");
    grabberInstalled_ = InstallGrabberHandlers();
    if (!grabberInstalled_) {
        LogPrintf("Could not initialize menu grabber... plug-in will not be loaded");
        __Corvid__::SetInitCallResult(message, -1);
    }
    InstallMenuHandlers(*manager_);
    LogPrintf("Initialized");
    // A refused plug-in is destroyed without a shutdown call: nothing of it may stay behind.
    if (message.result < __Corvid__::PlugIn::MinimumAcceptedInitAnswer())
        TearDown();
}

void TRPlugin::Idle(fmx::ExternCallBlock& message)
{
    if (message.skip || !manager_)
        return;
    if (sFirstIdle) {
        // Cleared before the call, so an idle call arriving while the menus are being restored
        // doesn't start the work again.
        sFirstIdle = false;
        manager_->RestorePersistentMenus();
    }
    // The hook goes with every terminate, so each instance installs its own.
    if (!applMenuHook_ && fmx::Plugin::GetHostExtnVersion() > 54) {
        // Besides keeping later idle calls from installing the hook twice, the flag tells TearDown
        // that there is one to give up. Hosts 55 and 56 get here.
        applMenuHook_ = true;
        fmx::ShimInitApplMenu(fmx::Plugin::GetHostAppType(), TRApplMenuItemUpdate);
    }
    manager_->Idle();
}

void TRPlugin::RestorePersistentMenus()
{
    if (persistentRestored_ || !manager_)
        return;
    // Set before the menus are built, so a nested call through the manager's hook returns at once.
    // The flag is per instance, unlike sFirstIdle, and holds whichever route asks first.
    persistentRestored_ = true;
    TRRestoreAltMenus(*manager_);
}

void TRPlugin::Terminate(fmx::ExternCallBlock&)
{
    LogPrintf("Terminate message recieved");
    TearDown();
    LogPrintf("Terminated");
}

// Can run more than once, for example at Terminate and again in the destructor, because each step
// tests and then clears its own state. Exceptions from the framework's shutdown and from removing
// the menus are swallowed so that the steps after them still run.
void TRPlugin::TearDown()
{
    try {
        if (IsInitialized())
            OnShutdown();
    } catch (...) {
    }
    if (grabberInstalled_) {
        RemoveGrabberHandlers();
        grabberInstalled_ = false;
    }
    // The menus go while the application-menu hook still exists: from 55 the host's AppKit
    // application menu gets its own items back through that hook.
    if (manager_) {
        try {
            manager_->RemoveAllMenus();
        } catch (...) {
        }
        manager_.reset();
    }
    // Removing the handlers gives up the application-menu hook too. The second branch covers an
    // instance that has the hook but no installed handlers.
    if (MenuHandlersInstalled())
        RemoveMenuHandlers();
    else if (applMenuHook_)
        fmx::ShimUninitApplMenu();
    applMenuHook_ = false;
    front_.reset();
}
