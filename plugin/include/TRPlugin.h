// The plug-in core's object: answers the host's init, idle and shutdown calls, runs the 23
// external functions, owns the menu manager and remembers the secured files.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "corvid/PlugIn.h"
#include "fmx/FMXBase.h"

class TRMenuMgr;
class TRXMenuMgr;
class TRPluginPlatform;

class TRPlugin : public __Corvid__::PlugIn {
public:
    TRPlugin();
    ~TRPlugin() override;

    // Message handlers: the host's init, idle and shutdown calls.
    void Initialize(fmx::ExternCallBlock& message);
    void Idle(fmx::ExternCallBlock& message);
    void Terminate(fmx::ExternCallBlock& message);

    // The manager between Initialize and Terminate, else null.
    TRXMenuMgr* MenuManager() const { return manager_.get(); }
    // Whether Zelo_SecureWindow secured the file's windows.
    bool IsWindowSecured(const std::string& fileName) const { return securedFiles_.count(fileName) != 0; }
    // File name -> the security string it was secured with.
    const std::map<std::string, std::string>& SecuredFiles() const { return securedFiles_; }
    // Bit 0 the standard toolbar, bit 1 the text-formatting toolbar; toggles only those whose
    // state in the host differs from `show`.
    void ShowToolbars(uint32_t mask, bool show);

    // The external functions (Zelo_Version is the framework's).
    using Params = fmx::DataVect;
    int16_t BuildMenu(int16_t id, const fmx::ExprEnv* env, const Params& params, fmx::Data& result);
    int16_t BuildContextMenu(int16_t id, const fmx::ExprEnv* env, const Params& params, fmx::Data& result);
    int16_t RestoreMenu(int16_t id, const fmx::ExprEnv* env, const Params& params, fmx::Data& result);
    int16_t RestoreContextMenu(int16_t id, const fmx::ExprEnv* env, const Params& params, fmx::Data& result);
    int16_t RemoveFMContextMenus(int16_t id, const fmx::ExprEnv* env, const Params& params, fmx::Data& result);
    int16_t BuildAltMenu(int16_t id, const fmx::ExprEnv* env, const Params& params, fmx::Data& result);
    int16_t BuildAltContextMenu(int16_t id, const fmx::ExprEnv* env, const Params& params, fmx::Data& result);
    int16_t RestoreAltMenu(int16_t id, const fmx::ExprEnv* env, const Params& params, fmx::Data& result);
    int16_t RestoreAltContextMenu(int16_t id, const fmx::ExprEnv* env, const Params& params, fmx::Data& result);
    int16_t ChangeItem(int16_t id, const fmx::ExprEnv* env, const Params& params, fmx::Data& result);
    int16_t AddItem(int16_t id, const fmx::ExprEnv* env, const Params& params, fmx::Data& result);
    int16_t RemoveItem(int16_t id, const fmx::ExprEnv* env, const Params& params, fmx::Data& result);
    int16_t BuildPopupMenu(int16_t id, const fmx::ExprEnv* env, const Params& params, fmx::Data& result);
    int16_t ControlToolBars(int16_t id, const fmx::ExprEnv* env, const Params& params, fmx::Data& result);
    int16_t SecureWindow(int16_t id, const fmx::ExprEnv* env, const Params& params, fmx::Data& result);
    int16_t MakeThinClient(int16_t id, const fmx::ExprEnv* env, const Params& params, fmx::Data& result);
    int16_t SetErrScript(int16_t id, const fmx::ExprEnv* env, const Params& params, fmx::Data& result);
    int16_t GetItemString(int16_t id, const fmx::ExprEnv* env, const Params& params, fmx::Data& result);
    int16_t GetLastScript(int16_t id, const fmx::ExprEnv* env, const Params& params, fmx::Data& result);
    int16_t GetMenuCode(int16_t id, const fmx::ExprEnv* env, const Params& params, fmx::Data& result);
    int16_t FreezeMenu(int16_t id, const fmx::ExprEnv* env, const Params& params, fmx::Data& result);
    int16_t RefreshMenu(int16_t id, const fmx::ExprEnv* env, const Params& params, fmx::Data& result);

    // The alternative menus kept from earlier sessions, once per instance: at the first idle call
    // of the process or the first menu refresh, whichever comes first.
    void RestorePersistentMenus();

private:
    // Everything Initialize set up, undone: functions, the composer's service, every menu and the
    // manager, the host's event handlers or hooks.
    void TearDown();
    int16_t BuildAlternative(const Params& params, fmx::Data& result, bool context);
    int16_t RestoreAlternative(const Params& params, fmx::Data& result, bool context);
    int16_t SetItem(const Params& params, fmx::Data& result, bool replace);

    std::unique_ptr<TRPluginPlatform> platform_;
    std::unique_ptr<TRXMenuMgr> manager_;
    std::map<std::string, std::string> securedFiles_;  // file name -> its security string
    bool serviceInstalled_ = false;
    bool handlersInstalled_ = false;
    bool firstIdleDone_ = false;       // this instance's first idle call came
    bool persistentRestored_ = false;  // this instance built the kept alternative menus
};

// The current plug-in object, or null.
TRPlugin* TRCurrentPlugin();
// Whether the current plug-in secured the windows of that file.
bool TRIsFileSecured(const std::string& fileName);
