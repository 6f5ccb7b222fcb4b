// A stand-in plug-in for testing the host before the real plug-in exists: it answers the host's
// calls through the call block and registers probe functions that exercise the host's services.
#include <cstdint>
#include <cstring>
#include <string>

#include "fmx/FMX.h"
#include "host/CallBlock.h"
#include "host/HostCallbacks.h"
#include "mac/CFBundle.h"
#include "mac/DynamicLoader.h"
#include "mac/MacWindows.h"
#include "mac/Menus.h"
#include "mac/Resources.h"

namespace {

using host::ExternCallBlock;

constexpr uint32_t kProbeId = 'Prb1';

ExternCallBlock gInit{};  // the init block as the host sent it
int gIdles = 0;

template <typename T>
T Callback(const ExternCallBlock& block, int index)
{
    return reinterpret_cast<T>(uintptr_t(block.hostCallbacks[index]));
}

std::string Utf8(const fmx::Text& t)
{
    std::string out(t.GetSize() * 4 + 1, '\0');
    t.GetBytes(out.data(), uint32_t(out.size()), 0, fmx::kTextEnd, fmx::kEncoding_UTF8);
    out.resize(std::strlen(out.c_str()));
    return out;
}

void SetResult(fmx::Data& result, const std::string& s)
{
    fmx::TextAutoPtr t;
    fmx::LocaleAutoPtr loc;
    t->Assign(s.c_str(), fmx::kEncoding_UTF8);
    result.SetAsText(*t, *loc);
}

// Probe_Echo( any... ): the parameters joined by "|", numbers as the host formats them.
fmx::errcode Echo(int16_t, const fmx::ExprEnv*, const fmx::DataVect& params, fmx::Data& result)
{
    std::string out;
    for (uint32_t i = 0; i < params.Size(); ++i)
        out += (i ? "|" : "") + Utf8(params.AtAsText(i));
    SetResult(result, out);
    return 0;
}

// Probe_Add( a ; b ): the sum as a number.
fmx::errcode Add(int16_t, const fmx::ExprEnv*, const fmx::DataVect& params, fmx::Data& result)
{
    fmx::FixPtAutoPtr sum;
    sum->AssignDouble(params.AtAsNumber(0).AsFloat() + params.AtAsNumber(1).AsFloat());
    result.SetAsNumber(*sum);
    return 0;
}

// Probe_Fail: answers an error without a result.
fmx::errcode Fail(int16_t, const fmx::ExprEnv*, const fmx::DataVect&, fmx::Data&) { return 5; }

// Probe_Context: the current script's name and parameter as the host's calculation sees them,
// through an environment the host fills for the current context.
fmx::errcode Context(int16_t, const fmx::ExprEnv*, const fmx::DataVect&, fmx::Data& result)
{
    fmx::ExprEnvAutoPtr env;
    if (int16_t e = Callback<host::HostCurrentEnvProc>(gInit, host::kCbCurrentEnv)(env.get()))
        return e;
    std::string out;
    const char* separator = "";
    for (const char* calc : {"Get( ScriptName )", "Get( ScriptParameter )"}) {
        fmx::TextAutoPtr expr;
        expr->Assign(calc);
        fmx::DataAutoPtr value;
        if (fmx::errcode e = env->Evaluate(*expr, *value))
            return e;
        out += separator + Utf8(value->GetAsText());
        separator = "|";
    }
    SetResult(result, out);
    return 0;
}

// Probe_RunScript( file ; script {; parameter} ): starts a script through the host callback.
fmx::errcode RunScript(int16_t, const fmx::ExprEnv*, const fmx::DataVect& params, fmx::Data& result)
{
    fmx::DataAutoPtr none;
    const fmx::Data& parameter = params.Size() > 2 ? params.At(2) : *none;
    int16_t e = Callback<host::HostStartScriptProc>(gInit, host::kCbStartScript)(&params.AtAsText(0),
                                                                                 &params.AtAsText(1), 2, &parameter);
    SetResult(result, std::to_string(e));
    return 0;
}

// Probe_Host: what the init call told the plug-in, and the idle calls seen since.
fmx::errcode HostInfo(int16_t, const fmx::ExprEnv*, const fmx::DataVect&, fmx::Data& result)
{
    const auto* text = reinterpret_cast<const uint16_t*>(uintptr_t(gInit.param2));
    fmx::TextAutoPtr t;
    t->AssignUnicode(text);
    SetResult(result, "version " + std::to_string(gInit.extnVersion) + " type " + std::to_string(gInit.param1) +
                          " text " + Utf8(*t) + " idles " + std::to_string(gIdles));
    return 0;
}

// Probe_Shim( name ): calls an export of libappshim beside the probe's executable that takes no
// arguments, loading the library as the plug-in does; "1" when it was there to call, else "0".
fmx::errcode Shim(int16_t, const fmx::ExprEnv*, const fmx::DataVect& params, fmx::Data& result)
{
    auto bundle = reinterpret_cast<CFBundleRef>(uintptr_t(gInit.bundle));
    CFURLRef exec = CFBundleCopyExecutableURL(bundle);
    char path[1024] = {};
    if (exec) {
        CFURLGetFileSystemRepresentation(exec, true, reinterpret_cast<UInt8*>(path), sizeof path);
        CFRelease(exec);
    }
    std::string library(path);
    library = library.substr(0, library.find_last_of('/') + 1) + "libappshim.dylib";
    const mach_header* image = NSAddImage(library.c_str(), NSADDIMAGE_OPTION_RETURN_ON_ERROR);
    std::string name = "_" + Utf8(params.AtAsText(0));
    bool bound = image && NSIsSymbolNameDefinedWithHint(name.c_str(), library.c_str());
    if (bound)
        reinterpret_cast<void (*)()>(NSAddressOfSymbol(NSLookupAndBindSymbolWithHint(name.c_str(), library.c_str())))();
    SetResult(result, bound ? "1" : "0");
    return 0;
}

// Probe_Secure( 0|1 ): secures the front document window by removing its close, zoom and
// collapse controls (1), or gives them back (0).
fmx::errcode Secure(int16_t, const fmx::ExprEnv*, const fmx::DataVect& params, fmx::Data& result)
{
    WindowRef w = GetFrontWindowOfClass(kDocumentWindowClass, false);
    bool secure = params.AtAsNumber(0).AsBool();
    OSStatus e = w ? (secure ? ChangeWindowAttributes(w, 0, 15) : ChangeWindowAttributes(w, 15, 0)) : -1;
    SetResult(result, std::to_string(e));
    return 0;
}

// Probe_Bar( n ): installs a bar of n empty menus in place of the current one; 0 gives the
// previous bar back.
fmx::errcode Bar(int16_t, const fmx::ExprEnv*, const fmx::DataVect& params, fmx::Data& result)
{
    static MenuRef previous = nullptr;
    int n = params.AtAsNumber(0).AsLong();
    if (n == 0) {
        if (previous) {
            SetRootMenu(previous);
            ReleaseMenu(previous);
            previous = nullptr;
        }
        SetResult(result, "0");
        return 0;
    }
    MenuRef bar = nullptr;
    CreateNewMenu(0, 0, &bar);
    for (int i = 0; i < n; ++i) {
        MenuRef menu = nullptr;
        CreateNewMenu(MenuID(500 + i), 0, &menu);
        MenuItemIndex index = 0;
        AppendMenuItemTextWithCFString(bar, CFSTR("Custom"), 0, 0, &index);
        SetMenuItemHierarchicalMenu(bar, index, menu);
        ReleaseMenu(menu);
    }
    if (!previous)
        previous = AcquireRootMenu();
    SetRootMenu(bar);
    ReleaseMenu(bar);
    SetResult(result, std::to_string(n));
    return 0;
}

struct ProbeFunction {
    int16_t id;
    const char* name;
    int16_t minArgs, maxArgs;
    fmx::ExtPluginType callback;
};
constexpr ProbeFunction kFunctions[] = {
    {1, "Probe_Echo", 0, -1, Echo},       {2, "Probe_Add", 2, 2, Add},
    {3, "Probe_Fail", 0, 0, Fail},        {4, "Probe_Context", 0, 0, Context},
    {5, "Probe_RunScript", 2, 3, RunScript}, {6, "Probe_Host", 0, 0, HostInfo},
    {7, "Probe_Shim", 1, 1, Shim},        {8, "Probe_Secure", 1, 1, Secure},
    {9, "Probe_Bar", 1, 1, Bar},
};

int32_t Init(ExternCallBlock& block)
{
    gInit = block;
    gIdles = 0;
    if (block.extnVersion < 50 || block.extnVersion > 56)
        return -1;
    fmx::QuadCharAutoPtr id(kProbeId);
    for (const auto& f : kFunctions) {
        fmx::TextAutoPtr name, proto;
        name->Assign(f.name);
        proto->Assign(f.name);
        if (fmx::ExprEnv::RegisterExternalFunction(*id, f.id, *name, *proto, f.minArgs, f.maxArgs, 0xFF01, f.callback))
            return -1;
    }
    return block.extnVersion;
}

void Shutdown()
{
    fmx::QuadCharAutoPtr id(kProbeId);
    for (const auto& f : kFunctions)
        fmx::ExprEnv::UnRegisterExternalFunction(*id, f.id);
}

// A string request: the bundle's localized string of that id, when it fits the buffer.
void AnswerString(ExternCallBlock& block)
{
    auto bundle = reinterpret_cast<CFBundleRef>(uintptr_t(block.bundle));
    CFStringRef key = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%d"), int(block.param1));
    CFStringRef text = CFBundleCopyLocalizedString(bundle, key, CFSTR(""), nullptr);
    auto* buffer = reinterpret_cast<UniChar*>(uintptr_t(uint32_t(block.result)));
    CFIndex n = CFStringGetLength(text);
    if (!CFEqual(text, key) && n <= CFIndex(block.param3))
        CFStringGetCharacters(text, CFRangeMake(0, n), buffer);
    CFRelease(text);
    CFRelease(key);
}

// An old-style call of a function by its place in the names list ('STR#' 144 of the plug-in's
// resource file): "<name>:" and the parameter text in upper case into the result handle.
void OldCall(ExternCallBlock& block)
{
    SInt16 saved = CurResFile();
    UseResFile(block.resourceRef);
    Str255 name;
    GetIndString(name, 144, int16_t(block.param2) + 1);
    UseResFile(saved);
    if (!name[0])
        return;
    std::string prefix(reinterpret_cast<const char*>(name + 1), name[0]);
    prefix += ":";
    auto param = reinterpret_cast<Handle>(uintptr_t(block.param3));
    auto result = reinterpret_cast<Handle>(uintptr_t(uint32_t(block.result)));
    uint32_t n = Callback<host::HostGetHandleSizeProc>(block, host::kCbGetHandleSize)(param);
    Callback<host::HostSetHandleSizeProc>(block, host::kCbSetHandleSize)(result, int32_t(prefix.size() + n));
    if (Callback<host::HostMemErrorProc>(block, host::kCbMemError)())
        return;
    Callback<host::HostHandleProc>(block, host::kCbLockHandle)(result);
    std::memcpy(*result, prefix.data(), prefix.size());
    for (uint32_t i = 0; i < n; ++i) {
        char c = (*param)[i];
        (*result)[prefix.size() + i] = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    }
    Callback<host::HostHandleProc>(block, host::kCbUnlockHandle)(result);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void FMExternCallProc(ExternCallBlock* block)
{
    if (!block || block->skip)
        return;
    try {
        switch (block->whichCall) {
        case host::kCallInit:
            block->result = Init(*block);
            break;
        case host::kCallIdle:
            ++gIdles;
            break;
        case host::kCallOldExternal:
            OldCall(*block);
            break;
        case host::kCallShutdown:
            Shutdown();
            break;
        case host::kCallGetString:
            AnswerString(*block);
            break;
        }
    } catch (...) {
    }
}
