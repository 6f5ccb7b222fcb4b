// The Apple-event service through which the composer asks the running host for the names of
// its open databases ('FMSG'/'FMDB') and of the front database's scripts ('FMSG'/'FMGS').
#pragma once

#include "mac/AppleEvents.h"
#include "mac/CFString.h"

enum : AEEventClass { kTRGrabberClass = 'FMSG' };
enum : AEEventID { kTRGetScripts = 'FMGS', kTRGetDatabases = 'FMDB' };

// The CFString encoding of every text exchanged with Carbon, and the Apple-event text type.
inline constexpr CFStringEncoding TRGetFileMakerEncoding() { return kCFStringEncodingUTF8; }
inline constexpr DescType TRGetAETextType() { return 'utf8'; }

// Installs both handlers in the application's handler table; false when either fails (then
// neither stays installed).
bool InstallGrabberHandlers();
void RemoveGrabberHandlers();

// The names, each followed by a line feed, as the reply's direct parameter of type '****';
// errAEEventNotHandled when there are none.
OSErr HandleGetFMScripts(const AppleEvent* request, AppleEvent* reply, SRefCon data);
OSErr HandleGetFMDatabases(const AppleEvent* request, AppleEvent* reply, SRefCon data);
