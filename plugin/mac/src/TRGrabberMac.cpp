#include "TRGrabber.h"

#include "TRNameLists.h"
#include "kstd/auto_buffer.h"

namespace {

typedef bool (*NameCollector)(kstd::basic_buffer<char>& names);

OSErr ReplyWithNames(AppleEvent* reply, NameCollector collect)
{
    kstd::auto_buffer<char, 1024> names;
    if (!collect(names) || names.size() == 0 || !reply)
        return errAEEventNotHandled;
    return AEPutParamPtr(reply, keyDirectObject, typeWildCard, names.data(), Size(names.size()));
}

}  // namespace

OSErr HandleGetFMScripts(const AppleEvent*, AppleEvent* reply, SRefCon)
{
    return ReplyWithNames(reply, GetFrontFileScriptNames);
}

OSErr HandleGetFMDatabases(const AppleEvent*, AppleEvent* reply, SRefCon)
{
    return ReplyWithNames(reply, GetOpenDatabaseNames);
}

bool InstallGrabberHandlers()
{
    if (AEInstallEventHandler(kTRGrabberClass, kTRGetScripts, NewAEEventHandlerUPP(HandleGetFMScripts), nullptr,
                              false) != noErr)
        return false;
    if (AEInstallEventHandler(kTRGrabberClass, kTRGetDatabases, NewAEEventHandlerUPP(HandleGetFMDatabases), nullptr,
                              false) != noErr) {
        RemoveGrabberHandlers();
        return false;
    }
    return true;
}

void RemoveGrabberHandlers()
{
    AERemoveEventHandler(kTRGrabberClass, kTRGetScripts, HandleGetFMScripts, false);
    AERemoveEventHandler(kTRGrabberClass, kTRGetDatabases, HandleGetFMDatabases, false);
}
