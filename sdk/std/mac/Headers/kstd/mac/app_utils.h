// Where the running application lives, and opening documents, applications and URLs.
// OS error results are passed through unchanged; the path forms answer library codes.
#pragma once

#include <mac/Files.h>

#include "kstd/mac/file_utils.h"

// True on system 10 and later.
bool AreWeOnOSX();

OSErr GetApplicationSpec(FSSpec* spec);
// The folder that holds the running application's bundle.
OSErr GetApplicationFolder(FSRef* folder);
OSErr GetApplicationFolder(FSSpec* folder);

// Opens a document with an application, or with its own one when application is null.
OSErr OpenFile(const FSRef* document, const FSRef* application);
OSErr OpenFile(const FSSpec* document);
OSErr RunApplication(const FSRef* application);
OSErr RunApplication(const FSSpec* application);
// The application that would open the document.
OSErr FindApplication(const FSRef* document, FSRef* application);
OSErr FindApplication(const FSSpec* document, FSSpec* application);
// Asks the Finder to open the item, without waiting for its answer.
OSErr OpenSelection(const FSSpec* item);

// kMacErrNotFound: no document; kMacErrAppPath: the application path does not resolve;
// kMacErrNoApp: no application there; kMacErrIsFolder: the open failed.
int OpenFileEx(const MacPath& document, const MacPath* application, bool posix);
bool OpenFile(const MacPath& document, const MacPath* application);
// Opens the URL given as UTF-8 text; nothing happens when it is no URL.
void OpenURL(const char* url);
