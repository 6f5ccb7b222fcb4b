/*
 * Keeps the settings in CFPreferences under one application ID. The setters turn their argument
 * into a Core Foundation object and pass it to SetAndSynchronize, which takes over the reference
 * and releases it. The getters copy the stored object, check its type before the cast, and release
 * it; a missing or unusable value yields the setting's default.
 */
#include "FM_Preferences.h"

#include <mac/CFNumber.h>
#include <mac/CFPreferences.h>
#include <mac/CFString.h>
#include <mac/Gestalt.h>

#include <vector>

const CFStringRef kTR2ApplicationID = CFSTR("com.kestro.loomwright");
const CFStringRef kTR2FileMakerVersionKey = CFSTR("FileMaker");
const CFStringRef kTR2ShowWizardKey = CFSTR("ShowAssistant");
const CFStringRef kTR2DoNotShowCopyCodeAlert = CFSTR("DoNotShowCopyCodeAlert");
const CFStringRef kTR2FileMakerDefaultModeKey = CFSTR("FileMakerMode");
const CFStringRef kTR2FileMakerDefaultVersionKey = CFSTR("FileMakerVersion");
const CFStringRef kTR2RecentFilesKey = CFSTR("RecentFiles");

namespace {

constexpr const char* kDefaultFMVersion = "FileMaker Pro 6";

// Sets the value, writes the store at once and releases the value.
void SetAndSynchronize(CFStringRef key, CFPropertyListRef value)
{
    // A failed create call arrives here as null. The stored value then stays as it was, and
    // CFRelease, which must not get null, is not reached.
    if (value == nullptr)
        return;
    CFPreferencesSetAppValue(key, value, kTR2ApplicationID);
    CFPreferencesAppSynchronize(kTR2ApplicationID);
    CFRelease(value);
}

void SetPreferencesBoolean(unsigned char value, CFStringRef key)
{
    // The boolean constants are shared objects this code does not own, so the retain balances the
    // release in SetAndSynchronize.
    SetAndSynchronize(key, CFRetain(value ? kCFBooleanTrue : kCFBooleanFalse));
}

unsigned char GetPreferencesBoolean(CFStringRef key, unsigned char defaultValue)
{
    CFPropertyListRef value = CFPreferencesCopyAppValue(key, kTR2ApplicationID);
    if (value == nullptr)
        return defaultValue;
    unsigned char answer = defaultValue;
    // A value of another type, such as a string under this key, leaves the default in place.
    if (CFGetTypeID(value) == CFBooleanGetTypeID())
        answer = CFBooleanGetValue(static_cast<CFBooleanRef>(value)) ? 1 : 0;
    CFRelease(value);
    return answer;
}

bool SystemBefore10()
{
    SInt32 version = 0;
    // The version is binary-coded decimal: 9.2.2 reads 0x0922, masked to 0x0900 and so below
    // 0x1000, while 10.4 reads 0x1040 and is not. If Gestalt fails, the system counts as 10 or
    // later.
    return Gestalt(gestaltSystemVersion, &version) == noErr && (version & 0xFF00) < 0x1000;
}

}  // namespace

void SetPreferencesLong(long value, CFStringRef key)
{
    // CFNumberCreate reads exactly four bytes through the pointer, and a long may be wider, hence
    // the 32-bit copy.
    const SInt32 stored = SInt32(value);
    SetAndSynchronize(key, CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &stored));
}

long GetPreferencesLong(CFStringRef key, long defaultValue)
{
    if (SystemBefore10())
        return 2;
    CFPropertyListRef value = CFPreferencesCopyAppValue(key, kTR2ApplicationID);
    if (value == nullptr)
        return defaultValue;
    long answer = defaultValue;
    SInt32 number = 0;
    // CFNumberGetValue returns false for a lossy conversion, such as 2.5, but may still write an
    // approximation. It goes into number, so answer keeps the default.
    if (CFGetTypeID(value) == CFNumberGetTypeID() &&
        CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt32Type, &number))
        answer = number;
    CFRelease(value);
    return answer;
}

void FMSetFileMakerVersion(long version)
{
    SetPreferencesLong(version, kTR2FileMakerVersionKey);
}

long FMGetFileMakerVersion()
{
    return GetPreferencesLong(kTR2FileMakerVersionKey, 2);
}

// The choices are named as the preferences window shows them.
std::string FMNoHostAnsweredNote(long version)
{
    // Any version other than 1 gets the second text.
    if (version == 1)
        return "No FileMaker Pro 7 or later answered. Check that FileMaker runs with the Trellium plug-in; for "
               "FileMaker Pro 5 or 6, choose \"FileMaker Pro 5 or 6\" in Edit > Preferences.";
    return "No FileMaker Pro 5 or 6 answered. For FileMaker Pro 7 or later, choose \"FileMaker Pro 7 or later\" in "
           "Edit > Preferences.";
}

void SetFMShowWizardOnStartup(unsigned char show)
{
    SetPreferencesBoolean(show, kTR2ShowWizardKey);
}

unsigned char GetFMShowWizardOnStartup()
{
    return GetPreferencesBoolean(kTR2ShowWizardKey, 1);
}

void SetDoNotShowCopyCodeAlert(unsigned char doNotShow)
{
    SetPreferencesBoolean(doNotShow, kTR2DoNotShowCopyCodeAlert);
}

unsigned char GetDoNotShowCopyCodeAlert()
{
    return GetPreferencesBoolean(kTR2DoNotShowCopyCodeAlert, 0);
}

void SetDefaultFMMode(long mode)
{
    SetPreferencesLong(mode, kTR2FileMakerDefaultModeKey);
}

long GetDefaultFMMode()
{
    return GetPreferencesLong(kTR2FileMakerDefaultModeKey, 3);
}

// The composer's texts are UTF-8, so the version name is stored and read as UTF-8.
void SetDefaultFMVersion(const std::string& version)
{
    // Bytes that are not valid UTF-8 give a null string, and nothing is stored.
    SetAndSynchronize(kTR2FileMakerDefaultVersionKey,
                      CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(version.data()),
                                              CFIndex(version.size()), kCFStringEncodingUTF8, false));
}

void GetDefaultFMVersion(std::string& version)
{
    // Set first, so that every failure below leaves the default and not the caller's old text.
    version = kDefaultFMVersion;
    CFPropertyListRef value = CFPreferencesCopyAppValue(kTR2FileMakerDefaultVersionKey, kTR2ApplicationID);
    if (value == nullptr)
        return;
    if (CFGetTypeID(value) == CFStringGetTypeID()) {
        const auto text = static_cast<CFStringRef>(value);
        const CFIndex length = CFStringGetLength(text);
        // A UTF-16 unit needs at most three bytes in UTF-8, so 10 units get 31 bytes. The extra
        // byte keeps the buffer from being empty when the string is.
        std::vector<UInt8> buffer(size_t(length) * 3 + 1);
        CFIndex used = 0;
        // With a loss byte of 0 the conversion stops at a character it cannot encode, such as a
        // lone surrogate. The count then falls short of length, and the default stays instead of a
        // cut-off name.
        if (CFStringGetBytes(text, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false, buffer.data(),
                             CFIndex(buffer.size()), &used) == length)
            version.assign(reinterpret_cast<const char*>(buffer.data()), size_t(used));
    }
    CFRelease(value);
}
