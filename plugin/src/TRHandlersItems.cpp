// The external functions that edit items, show pop-up menus, read menus back, freeze the bar and
// switch the host's toolbars.
#include "TRPlugin.h"

#include <algorithm>
#include <cstdint>

#include "TRHandlerArgs.h"
#include "TRParsing.h"
#include "TRPluginPlatform.h"
#include "TRXMenuMgr.h"

int16_t TRPlugin::SetItem(const Params& params, fmx::Data& result, bool replace)
{
    const TRHandlerArgs args(params);
    std::string location, code;
    if (!args.Text(0, location) || !args.Text(1, code) || !manager_)
        return TRAnswer(result, kTRGenericError);
    manager_->SetItem(location, code, replace, result);
    return 0;
}

int16_t TRPlugin::ChangeItem(int16_t, const fmx::ExprEnv*, const Params& params, fmx::Data& result)
{
    return SetItem(params, result, true);
}

int16_t TRPlugin::AddItem(int16_t, const fmx::ExprEnv*, const Params& params, fmx::Data& result)
{
    return SetItem(params, result, false);
}

int16_t TRPlugin::RemoveItem(int16_t, const fmx::ExprEnv*, const Params& params, fmx::Data& result)
{
    std::string location;
    if (!TRHandlerArgs(params).Text(0, location) || !manager_)
        return TRAnswer(result, kTRGenericError);
    manager_->RemoveItem(location, result);
    return 0;
}

// One parameter: at the mouse. Two: a point text "v h" of the layout. Three: x and y of the layout.
int16_t TRPlugin::BuildPopupMenu(int16_t, const fmx::ExprEnv*, const Params& params, fmx::Data& result)
{
    const TRHandlerArgs args(params);
    std::string code;
    if (!args.Text(0, code))
        return TRAnswer(result, kTRGenericError);
    int32_t x = 0, y = 0;
    bool global = false;
    if (args.Count() <= 1) {
        platform_->MousePosition(x, y);
        global = true;
    } else if (args.Count() == 2) {
        std::string text;
        if (!args.Text(1, text))
            return TRAnswer(result, kTRGenericError);
        TRPoint point{};
        if (!ParsePoint(text.c_str(), point))
            return TRAnswer(result, kTRIncorrectParameter);
        x = point.h;
        y = point.v;
    } else {
        long h = 0, v = 0;
        if (!GetNumberParameter(args.Data(1), h) || !GetNumberParameter(args.Data(2), v))
            return TRAnswer(result, kTRIncorrectParameter);
        // Past 32 bits a number stays out of range rather than wrapping into it.
        x = int32_t(std::clamp<long>(h, INT32_MIN, INT32_MAX));
        y = int32_t(std::clamp<long>(v, INT32_MIN, INT32_MAX));
    }
    if (!manager_)
        return TRAnswer(result, kTRGenericError);
    manager_->ShowPopupMenu(code, x, y, global, result);
    return 0;
}

int16_t TRPlugin::GetItemString(int16_t, const fmx::ExprEnv*, const Params&, fmx::Data& result)
{
    if (manager_)
        SetResultUtf8(result, manager_->GetLastItemString());
    return 0;
}

int16_t TRPlugin::GetLastScript(int16_t, const fmx::ExprEnv*, const Params&, fmx::Data& result)
{
    if (manager_)
        manager_->GetLastScript(result);
    return 0;
}

int16_t TRPlugin::GetMenuCode(int16_t, const fmx::ExprEnv*, const Params& params, fmx::Data& result)
{
    std::string name;
    if (!TRHandlerArgs(params).Text(0, name) || !manager_)
        return TRAnswer(result, kTRGenericError);
    // A menu the writer cannot write answers an error, never the empty text of an unknown name.
    if (!manager_->GetMenuCode(name, result))
        return TRAnswer(result, kTRGenericError);
    return 0;
}

int16_t TRPlugin::FreezeMenu(int16_t, const fmx::ExprEnv*, const Params&, fmx::Data& result)
{
    if (!manager_)
        return TRAnswer(result, kTRGenericError);
    manager_->SetFrozen(true);
    return TRAnswer(result, kTROK);
}

int16_t TRPlugin::RefreshMenu(int16_t, const fmx::ExprEnv*, const Params&, fmx::Data& result)
{
    if (!manager_)
        return TRAnswer(result, kTRGenericError);
    manager_->SetFrozen(false);
    manager_->InstallMenu(true);
    return TRAnswer(result, kTROK);
}
