/*
 * Answers two Apple events, one with the front file's script names and one with the open
 * databases. Both handlers pass through ReplyWithNames, which collects the list and puts it in the
 * reply's direct object. Installing is all or nothing.
 */
#include "TRGrabber.h"

#include "TRNameLists.h"
#include "kstd/auto_buffer.h"

namespace {

OSErr ReplyWithNames(AppleEvent* reply, TRNameList list)
{
    kstd::auto_buffer<char, 1024> names;
    // A missing reply or a failed collection is reported as an unhandled event.
    if (!reply || !CollectNames(list, names))
        return errAEEventNotHandled;
    return AEPutParamPtr(reply, keyDirectObject, typeWildCard, names.data(), Size(names.size()));
}

}  // namespace

OSErr HandleGetFMScripts(const AppleEvent*, AppleEvent* reply, SRefCon)
{
    return ReplyWithNames(reply, TRNameList::kFrontFileScripts);
}

OSErr HandleGetFMDatabases(const AppleEvent*, AppleEvent* reply, SRefCon)
{
    return ReplyWithNames(reply, TRNameList::kOpenDatabases);
}

bool InstallGrabberHandlers()
{
    if (AEInstallEventHandler(kTRGrabberClass, kTRGetScripts, NewAEEventHandlerUPP(HandleGetFMScripts), nullptr,
                              false) != noErr)
        return false;
    if (AEInstallEventHandler(kTRGrabberClass, kTRGetDatabases, NewAEEventHandlerUPP(HandleGetFMDatabases), nullptr,
                              false) != noErr) {
        // Takes the first handler out again, so a failed install leaves neither behind.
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
