// The composer's settings in the user's preference store, read afresh on every use; every
// setter writes through at once.
#pragma once

#include <mac/CFBase.h>

#include <string>

// The composer's application identifier in the preference store.
extern const CFStringRef kTR2ApplicationID;

extern const CFStringRef kTR2FileMakerVersionKey;         // number: 1 host 7 or later, 2 host 5 or 6
extern const CFStringRef kTR2ShowWizardKey;               // boolean: open the Assistant at start
extern const CFStringRef kTR2DoNotShowCopyCodeAlert;      // boolean: skip the alert after copying code
extern const CFStringRef kTR2FileMakerDefaultModeKey;     // number: 3 the first mode offered, 4 the second
extern const CFStringRef kTR2FileMakerDefaultVersionKey;  // string: the host menu set's version name
extern const CFStringRef kTR2RecentFilesKey;              // array of data: the recent documents

// Stores a number as a 32-bit signed integer.
void SetPreferencesLong(long value, CFStringRef key);
// The stored number, or `defaultValue` when it is missing, no number or out of range. On a
// system before 10.0 every number reads 2.
long GetPreferencesLong(CFStringRef key, long defaultValue);

void FMSetFileMakerVersion(long version);
long FMGetFileMakerVersion();  // default 2
// For when no host answered: which kind the setting asked for, and where to choose the other.
std::string FMNoHostAnsweredNote(long version);

void SetFMShowWizardOnStartup(unsigned char show);
unsigned char GetFMShowWizardOnStartup();  // default true

void SetDoNotShowCopyCodeAlert(unsigned char doNotShow);
unsigned char GetDoNotShowCopyCodeAlert();  // default false

void SetDefaultFMMode(long mode);
long GetDefaultFMMode();  // default 3

void SetDefaultFMVersion(const std::string& version);
void GetDefaultFMVersion(std::string& version);  // default "FileMaker Pro 6"
