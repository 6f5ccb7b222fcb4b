// The external functions that build, restore and remove menus, secure windows and set the error
// script. Each reads its parameters, checks them in a fixed order (the first failing check gives
// the status), fills in the front window's file, and asks the menu manager.
#include "TRPlugin.h"

#include "TRAltMenus.h"
#include "TRHandlerArgs.h"
#include "TRHostState.h"
#include "TRParsing.h"
#include "TRPluginPlatform.h"
#include "TRXMenuMgr.h"

namespace {

// An empty file name means the front window's file; false when there is none.
bool DefaultToFrontFile(std::string& file) { return !file.empty() || GetCurrentFileName(file); }

}  // namespace

// The order of the checks decides which status a caller sees: an empty name with an unknown mode
// gives kTRBadMenuName, since the name is tested first.
int16_t TRPlugin::BuildMenu(int16_t, const fmx::ExprEnv*, const Params& params, fmx::Data& result)
{
    const TRHandlerArgs args(params);
    std::string code, name, layout, modeText, file;
    if (!args.Text(0, code) || !args.Text(1, name) || !args.Text(2, layout) || !args.Text(3, modeText) ||
        !args.FileName(4, file))
        return TRAnswer(result, kTRGenericError);
    if (!DefaultToFrontFile(file))
        return TRAnswer(result, kTRGenericError);
    if (name.empty())
        return TRAnswer(result, kTRBadMenuName);
    int32_t mode = 0;
    if (!ParseModeName(modeText, mode))
        return TRAnswer(result, kTRBadMode);
    if (!manager_)
        return TRAnswer(result, kTRGenericError);
    // The manager writes the status into result itself, so nothing is answered here afterwards.
    manager_->BuildMenu(code, name, mode, layout, file, result);
    return 0;
}

// Works as BuildMenu does, with a hot zone added. The zone is tested after the file and before the
// name, so a zone without a layout is reported ahead of an empty name.
int16_t TRPlugin::BuildContextMenu(int16_t, const fmx::ExprEnv*, const Params& params, fmx::Data& result)
{
    static const char kNoZone[] = "0 0 0 0";
    const TRHandlerArgs args(params);
    std::string code, name, layout, zone, modeText, file;
    if (!args.Text(0, code) || !args.Text(1, name) || !args.Text(2, layout) || !args.Text(3, zone) ||
        !args.Text(4, modeText) || !args.FileName(5, file))
        return TRAnswer(result, kTRGenericError);
    // An empty zone becomes the text for no zone, so that the comparison below and the manager see
    // one form of it.
    if (zone.empty())
        zone = kNoZone;
    if (!DefaultToFrontFile(file))
        return TRAnswer(result, kTRGenericError);
    // Compares the text, not the numbers: 10 10 50 30 with an empty layout is refused, while 0 0 0
    // 0 counts as no zone.
    if (zone != kNoZone && layout.empty())
        return TRAnswer(result, kTRHotZoneWithoutLayout);
    if (name.empty())
        return TRAnswer(result, kTRBadMenuName);
    int32_t mode = 0;
    if (!ParseModeName(modeText, mode))
        return TRAnswer(result, kTRBadMode);
    if (!manager_)
        return TRAnswer(result, kTRGenericError);
    // File comes before layout here, while the manager's BuildMenu takes layout before file. All
    // of them are strings, so the compiler does not notice a swap.
    manager_->BuildContextMenu(code, name, mode, file, layout, zone, result);
    return 0;
}

// With no parameter at all the name reads as empty: every main menu of the current file.
int16_t TRPlugin::RestoreMenu(int16_t, const fmx::ExprEnv*, const Params& params, fmx::Data& result)
{
    std::string name;
    if (!TRHandlerArgs(params).Text(0, name) || !manager_)
        return TRAnswer(result, kTRGenericError);
    return TRAnswer(result, manager_->RestoreMenu(name));
}

int16_t TRPlugin::RestoreContextMenu(int16_t, const fmx::ExprEnv*, const Params& params, fmx::Data& result)
{
    std::string name;
    if (!TRHandlerArgs(params).Text(0, name) || !manager_)
        return TRAnswer(result, kTRGenericError);
    manager_->RestoreContextMenu(name, result);
    return 0;
}

int16_t TRPlugin::RemoveFMContextMenus(int16_t, const fmx::ExprEnv*, const Params& params, fmx::Data& result)
{
    std::string file;
    // The order in the condition matters: the parameter is read first, and DefaultToFrontFile then
    // fills file when it is still empty.
    if (!TRHandlerArgs(params).FileName(0, file) || !DefaultToFrontFile(file) || !manager_)
        return TRAnswer(result, kTRGenericError);
    manager_->RemoveFMContextMenus(file);
    return TRAnswer(result, kTROK);
}

// Alternative menus and context menus share their handlers; the context menu checks its name
// before the persistency switch.
int16_t TRPlugin::BuildAlternative(const Params& params, fmx::Data& result, bool context)
{
    const TRHandlerArgs args(params);
    std::string code, name, persistency, modeText;
    if (!args.Text(0, code) || !args.Text(1, name))
        return TRAnswer(result, kTRGenericError);
    // With an empty name and an unknown persistency word, a context menu gets kTRBadMenuName here,
    // while a main menu goes on and gets kTRIncorrectParameter.
    if (context && name.empty())
        return TRAnswer(result, kTRBadMenuName);
    bool persist = false;
    if (!args.Text(2, persistency))
        return TRAnswer(result, kTRGenericError);
    // Data does not test its index as Text does. A text that is not empty proves that the
    // parameter was passed, so the GetBoolParameter call must stay behind that test.
    if (!persistency.empty() && !GetBoolParameter(args.Data(2), "save", "session", persist))
        return TRAnswer(result, kTRIncorrectParameter);
    if (!args.Text(3, modeText))
        return TRAnswer(result, kTRGenericError);
    // Can fail for the main menu only, as a context menu with an empty name has already returned.
    if (name.empty())
        return TRAnswer(result, kTRBadMenuName);
    int32_t mode = 0;
    if (!ParseModeName(modeText, mode))
        return TRAnswer(result, kTRBadMode);
    if (!manager_)
        return TRAnswer(result, kTRGenericError);
    const bool built = context ? manager_->BuildAltContextMenu(code, name, mode, result)
                               : manager_->BuildAltMenu(code, name, mode, result);
    // Saved only after a successful build, so a code the manager refuses does not replace the menu
    // kept for later sessions.
    if (built && persist)
        context ? TRSaveAltContextMenu(code, name, mode) : TRSaveAltMenu(code, name, mode);
    return 0;
}

int16_t TRPlugin::RestoreAlternative(const Params& params, fmx::Data& result, bool context)
{
    const TRHandlerArgs args(params);
    std::string name, persistency;
    if (!args.Text(0, name))
        return TRAnswer(result, kTRGenericError);
    if (name.empty())
        return TRAnswer(result, kTRBadMenuName);
    bool persist = false;
    if (!args.Text(1, persistency))
        return TRAnswer(result, kTRGenericError);
    if (!persistency.empty() && !GetBoolParameter(args.Data(1), "save", "session", persist))
        return TRAnswer(result, kTRIncorrectParameter);
    if (!manager_)
        return TRAnswer(result, kTRGenericError);
    // The caller gives a name but the saved menus are addressed by mode, so the manager has to
    // report the mode of the menu it removed.
    int32_t mode = 0;
    const bool removed = context ? manager_->RestoreAltContextMenu(name, result, &mode)
                                 : manager_->RestoreAltMenu(name, result, &mode);
    // Later sessions build nothing for that mode.
    if (removed && persist)
        context ? TRSaveAltContextMenu("", "", mode) : TRSaveAltMenu("", "", mode);
    return 0;
}

int16_t TRPlugin::BuildAltMenu(int16_t, const fmx::ExprEnv*, const Params& params, fmx::Data& result)
{
    return BuildAlternative(params, result, false);
}

int16_t TRPlugin::BuildAltContextMenu(int16_t, const fmx::ExprEnv*, const Params& params, fmx::Data& result)
{
    return BuildAlternative(params, result, true);
}

int16_t TRPlugin::RestoreAltMenu(int16_t, const fmx::ExprEnv*, const Params& params, fmx::Data& result)
{
    return RestoreAlternative(params, result, false);
}

int16_t TRPlugin::RestoreAltContextMenu(int16_t, const fmx::ExprEnv*, const Params& params, fmx::Data& result)
{
    return RestoreAlternative(params, result, true);
}

// A file secured with a non-empty string changes only when the same string is given again.
int16_t TRPlugin::SecureWindow(int16_t, const fmx::ExprEnv*, const Params& params, fmx::Data& result)
{
    const TRHandlerArgs args(params);
    bool secure = false;
    // Reads Data(0) without asking Has, so it relies on the function table, where this function
    // needs at least one parameter.
    if (!GetBoolParameter(args.Data(0), "ON", "OFF", secure))
        return TRAnswer(result, kTRIncorrectParameter);
    std::string file, key;
    if (!args.FileName(1, file) || !DefaultToFrontFile(file) || !args.Text(2, key))
        return TRAnswer(result, kTRGenericError);
    auto at = securedFiles_.find(file);
    // With abc stored, giving abd or nothing is refused before anything changes. A file stored
    // with an empty word accepts any word, and turning it on again then stores the new one.
    if (at != securedFiles_.end() && !at->second.empty() && at->second != key)
        return TRAnswer(result, kTRInvalidSecureString);
    // Turning the state off forgets the word, so the next ON may choose another. The iterator is
    // still valid for erase, as nothing was inserted on that path.
    if (secure)
        securedFiles_[file] = key;
    else if (at != securedFiles_.end())
        securedFiles_.erase(at);
    platform_->SecureFileWindows(secure, file);
    return TRAnswer(result, kTROK);
}

int16_t TRPlugin::SetErrScript(int16_t, const fmx::ExprEnv*, const Params& params, fmx::Data& result)
{
    std::string name;
    if (!TRHandlerArgs(params).Text(0, name) || !manager_)
        return TRAnswer(result, kTRGenericError);
    manager_->SetErrScript(name, result);
    return 0;
}

int16_t TRPlugin::ControlToolBars(int16_t, const fmx::ExprEnv*, const Params& params, fmx::Data& result)
{
    std::string text;
    if (!TRHandlerArgs(params).Text(0, text))
        return TRAnswer(result, kTRGenericError);
    uint32_t mask = 0;
    bool show = false;
    if (!TRParseToolbarText(text, mask, show))
        return TRAnswer(result, kTRIncorrectParameter);
    ShowToolbars(mask, show);
    return TRAnswer(result, kTROK);
}

int16_t TRPlugin::MakeThinClient(int16_t, const fmx::ExprEnv*, const Params&, fmx::Data& result)
{
    // A bar whose only menu is an empty application menu.
    static const char kStrippedBar[] = "FM_MENUBAR () \n{\n\tFM_APPLEMENU ()\n\t{\n\t}\n}";
    // Mask 3 selects both toolbars. It is applied before the file lookup, so the toolbars are
    // hidden even when no menu bar can be built.
    ShowToolbars(3, false);
    std::string file;
    if (!GetCurrentFileName(file) || !manager_)
        return TRAnswer(result, kTRGenericError);
    // The file name doubles as the menu name, so Zelo_RestoreMenu with that name addresses this
    // bar. The empty layout and kTRModeAny make it apply throughout the file.
    manager_->BuildMenu(kStrippedBar, file, kTRModeAny, "", file, result);
    return 0;
}
