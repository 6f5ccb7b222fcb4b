// CFPreferences: per-user, per-application settings as property-list values by key.
//
// Each application domain is kept in memory and read from its file on first use; setting a value
// changes the memory copy, and CFPreferencesAppSynchronize writes the file (when something
// changed) and reads it again. The file is "<applicationID>.plist" in the user's configuration
// folder ($XDG_CONFIG_HOME, else ~/.config), written through a temporary file and a rename so a
// failed write leaves the old file whole. A file that does not read is moved aside to
// "<applicationID>.plist.corrupt" and the domain starts empty.
#pragma once

#include <mac/CFBase.h>

// Answers the value (retained: the caller releases it), or null when the key has none.
CFPropertyListRef CFPreferencesCopyAppValue(CFStringRef key, CFStringRef applicationID);
// Sets the value (copied in; null removes the key). Values must be property-list objects.
void CFPreferencesSetAppValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID);
// Writes the domain's changes to its file and re-reads it; false when the file could not be
// written (the changes then stay in memory).
Boolean CFPreferencesAppSynchronize(CFStringRef applicationID);
