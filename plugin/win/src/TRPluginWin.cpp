// The plug-in object's Windows side: host versions 14 to 17, the Win32 menu manager, the grabber
// window for the composer, the message hooks and the subclassed host windows.
#include "TRPluginPlatform.h"

#include "TRPlugin.h"
#include "fmx/TickClock.h"

#include "TRGrabberWin.h"
#include "TRHostHooks.h"
#include "TRMenuMgr.h"
#include "TRWinFrontWindow.h"
#include "TRWinHostWindows.h"

namespace {

constexpr int16_t kFirstVersion = 14;
constexpr int16_t kLastVersion = 17;

class TRPluginWin final : public TRPluginPlatform {
public:
    // Windows' thread timer of the tick clock calls into this library: it goes with the plug-in.
    ~TRPluginWin() override { fmx::ReleaseTickTimer(); }

    bool AcceptsVersion(int16_t blockVersion, int16_t) const override
    {
        return blockVersion >= kFirstVersion && blockVersion <= kLastVersion;
    }

    std::unique_ptr<TRXMenuMgr> CreateMenuManager(TRPlugin& plugin) override
    {
        auto manager = std::make_unique<TRMenuMgr>(front_);
        manager->SetSecuredFiles(&plugin.SecuredFiles());
        return manager;
    }

    bool InstallComposerService() override { return CreateGrabberWindow(); }
    void RemoveComposerService() override { DestroyGrabberWindow(); }

    void InstallHostHandlers(TRXMenuMgr&) override { InstallHostHooks(); }
    void RemoveHostHandlers() override { RemoveHostHooks(); }

    // Windows the host made before the plug-in ran get the plug-in's procedures.
    void FirstIdle() override { SubclassHostWindows(); }

    void ShowToolbars(TRXMenuMgr& manager, uint32_t mask, bool show) override
    {
        static_cast<TRMenuMgr&>(manager).ShowToolbars(int(mask), show);
    }

    void SecureFileWindows(bool secure, const std::string& fileName) override
    {
        ::SecureFileWindows(secure, fileName);
    }

    void MousePosition(int32_t& x, int32_t& y) override
    {
        // Where the mouse hook saw the mouse last; without the hook, where the cursor is.
        if (GetLastMousePoint(x, y))
            return;
        POINT mouse{};
        GetCursorPos(&mouse);
        x = mouse.x;
        y = mouse.y;
    }

private:
    TRWinFrontWindow front_;
};

}  // namespace

std::unique_ptr<TRPluginPlatform> TRMakePluginPlatform() { return std::make_unique<TRPluginWin>(); }

const char* TRPrototypeLineEnd() { return "\r\n"; }

// The file name of the host's executable.
bool GetHostExecutableName(std::string& name)
{
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return false;
    const char* file = path;
    for (const char* c = path; *c; ++c)
        if (*c == '\\' || *c == '/')
            file = c + 1;
    name = file;
    return !name.empty();
}
