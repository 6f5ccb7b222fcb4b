#include "TRPlugin.h"

#include <string>

#include <kstd/auto_buffer.h>

#include "TRAltMenus.h"
#include "TRDynamicItems.h"
#include "TRFunctionTable.h"
#include "TRHostIdentity.h"
#include "TRPluginPlatform.h"
#include "TRXMenuMgr.h"
#include "corvid/FileLocations.h"
#include "corvid/Log.h"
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

constexpr uint8_t kWebPublishingHost = 4;

// Logging is switched on by keeping a log file beside the plug-in ("Trellium.log").
bool LogFileBesideBundle()
{
    fmx::FilePath path;
    kstd::auto_buffer<char, 256> name;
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
    __Corvid__::CreateCurrentPlugIn<TRPlugin>([](TRPlugin& plugin) {
        plugin.AddMessageHandler(fmx::kCallIdle, new __Corvid__::MessageHandler(&TRPlugin::Idle));
        const TRFunctionRow* rows = TRFunctionTable();
        for (size_t i = 0; i < kTRFunctionCount; ++i) {
            const TRFunctionRow& row = rows[i];
            const std::string prototype = TRRegisteredPrototype(row, TRPrototypeLineEnd());
            auto* handler = kHandlers[i]
                                ? new __Corvid__::RqstHandler(kHandlers[i], row.name, prototype.c_str(), row.minArgs,
                                                              row.maxArgs, row.flags)
                                : new __Corvid__::RqstHandler(&__Corvid__::PlugIn::VersionRequest, row.name,
                                                              prototype.c_str(), row.minArgs, row.maxArgs, row.flags);
            if (!plugin.AddRequestHandler(row.id, handler))
                throw false;
        }
    });
}

TRPlugin* TRCurrentPlugin() { return dynamic_cast<TRPlugin*>(__Corvid__::PlugIn::Current()); }

bool TRIsFileSecured(const std::string& fileName)
{
    TRPlugin* plugin = TRCurrentPlugin();
    return plugin && plugin->IsWindowSecured(fileName);
}

TRPlugin::TRPlugin() : platform_(TRMakePluginPlatform())
{
    if (LogFileBesideBundle())
        StartStampedLog(0, 0x100000);
    LogPrintf("Creating dynamic items list...");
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
    if (!platform_->AcceptsVersion(message.extnVersion, fmx::Plugin::GetHostExtnVersion())) {
        LogPrintf("This FM version is not supported by current version of plug-in: %d", message.extnVersion);
        __Corvid__::SetInitCallResult(message, -1);
        TearDown();
        return;
    }
    LogPrintf("Creating menu manager...");
    TRUsePluginHostIdentity();
    manager_ = platform_->CreateMenuManager(*this);
    if (!manager_->CreateDefaultMenus()) {
        LogPrintf("Could not create menu manager... plug-in will not be loaded");
        __Corvid__::SetInitCallResult(message, -1);
    }
    LogPrintf("Initializing menu grabber...");
    serviceInstalled_ = true;  // what a failed installation made is undone by its removal
    if (!platform_->InstallComposerService()) {
        LogPrintf("Could not initialize menu grabber... plug-in will not be loaded");
        __Corvid__::SetInitCallResult(message, -1);
    }
    handlersInstalled_ = true;
    platform_->InstallHostHandlers(*manager_);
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
        sFirstIdle = false;
        RestorePersistentMenus();
    }
    // What the first idle call sets up goes with every terminate, so each instance does it.
    if (!firstIdleDone_) {
        firstIdleDone_ = true;
        platform_->FirstIdle();
    }
    manager_->Idle();
}

void TRPlugin::RestorePersistentMenus()
{
    if (persistentRestored_ || !manager_)
        return;
    persistentRestored_ = true;
    TRRestoreAltMenus(*manager_);
}

void TRPlugin::Terminate(fmx::ExternCallBlock&)
{
    LogPrintf("Terminate message recieved");
    TearDown();
    LogPrintf("Terminated");
}

void TRPlugin::TearDown()
{
    try {
        if (IsInitialized())
            OnShutdown();
    } catch (...) {
    }
    if (serviceInstalled_) {
        serviceInstalled_ = false;
        platform_->RemoveComposerService();
    }
    // The menus go while the host's handlers still exist: from 55 the host's AppKit application
    // menu gets its own items back through its hook.
    if (manager_) {
        try {
            manager_->RemoveAllMenus();
        } catch (...) {
        }
        manager_.reset();
    }
    if (handlersInstalled_ || firstIdleDone_) {
        handlersInstalled_ = false;
        firstIdleDone_ = false;
        platform_->RemoveHostHandlers();
    }
}

void TRPlugin::ShowToolbars(uint32_t mask, bool show)
{
    if (manager_)
        platform_->ShowToolbars(*manager_, mask, show);
}
