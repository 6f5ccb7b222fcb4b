// The composer's settings: keys, defaults and exact types in the preference store, the recent
// documents, and the preferences window.
#include "FMRecentFilesList.h"
#include "FM_Preferences.h"
#include "FM_PreferencesWindow.h"
#include "FM_SmallPanes.h"
#include "SettingsFixture.h"

#include <mac/CFArray.h>
#include <mac/CFData.h>
#include <mac/CFNumber.h>
#include <mac/CFPreferences.h>
#include <mac/CFString.h>
#include <mac/Gestalt.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Settings = SettingsFixture;

// Stores a raw value as another program (or an older version) might have left it.
void Store(CFStringRef key, CFPropertyListRef value)
{
    // Takes over the value and releases it, so callers pass an object they own. After the write
    // the cached settings are forgotten, which makes the next getter read from the file. An ASSERT
    // that fails here leaves this function but not the test that called it.
    CFPreferencesSetAppValue(key, value, kTR2ApplicationID);
    ASSERT_TRUE(CFPreferencesAppSynchronize(kTR2ApplicationID));
    CFRelease(value);
    CFTestForgetPreferences();
}

// The number is copied out of the parameter during the call, so its address need not outlive it.
// The caller owns the result.
CFNumberRef Int64(SInt64 value)
{
    return CFNumberCreate(nullptr, kCFNumberSInt64Type, &value);
}

CFStringRef Text(const char* text)
{
    return CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
}

std::string VersionSetting()
{
    // Starts with a text that is no default, so a getter that left its argument alone would be
    // noticed.
    std::string version = "garbage";
    GetDefaultFMVersion(version);
    return version;
}

TEST_F(Settings, MissingSettingsReadTheirDefaults)
{
    EXPECT_EQ(FMGetFileMakerVersion(), 2);
    EXPECT_EQ(GetFMShowWizardOnStartup(), 1);
    EXPECT_EQ(GetDoNotShowCopyCodeAlert(), 0);
    EXPECT_EQ(GetDefaultFMMode(), 3);
    EXPECT_EQ(VersionSetting(), "FileMaker Pro 6");
}

// A stored value of the wrong type, or one that does not fit, reads as the key's default.
TEST_F(Settings, StoredValuesOfAnotherTypeReadTheDefault)
{
    // The value is a function because Store releases what it is given. Each object is made when
    // its turn comes, and a shared constant such as kCFBooleanTrue is retained first to balance
    // that release.
    struct Case {
        const char* why;
        CFStringRef key;
        std::function<CFPropertyListRef()> value;
        std::function<bool()> check;
    };
    // Values of the right type stand beside the wrong ones, since a getter that always gave the
    // default would pass the others. The number 1 shifted by 40 needs more than 32 bits and reads
    // as 2, the default, instead of being cut down to 0.
    const Case cases[] = {
        {"version as a string", kTR2FileMakerVersionKey, [] { return Text("1"); }, [] { return FMGetFileMakerVersion() == 2; }},
        {"version as a number", kTR2FileMakerVersionKey, [] { return Int64(1); }, [] { return FMGetFileMakerVersion() == 1; }},
        {"version beyond 32 bits", kTR2FileMakerVersionKey, [] { return Int64(SInt64(1) << 40); },
         [] { return FMGetFileMakerVersion() == 2; }},
        {"mode as a boolean", kTR2FileMakerDefaultModeKey, [] { return CFRetain(kCFBooleanTrue); },
         [] { return GetDefaultFMMode() == 3; }},
        {"assistant as a number", kTR2ShowWizardKey, [] { return Int64(0); }, [] { return GetFMShowWizardOnStartup() == 1; }},
        {"assistant off", kTR2ShowWizardKey, [] { return CFRetain(kCFBooleanFalse); },
         [] { return GetFMShowWizardOnStartup() == 0; }},
        {"alert as a string", kTR2DoNotShowCopyCodeAlert, [] { return Text("true"); },
         [] { return GetDoNotShowCopyCodeAlert() == 0; }},
        {"version name as a number", kTR2FileMakerDefaultVersionKey, [] { return Int64(7); },
         [] { return VersionSetting() == "FileMaker Pro 6"; }},
        {"version name", kTR2FileMakerDefaultVersionKey, [] { return Text("FileMaker Pro 7 \xE2\x80\x93 Advanced"); },
         [] { return VersionSetting() == "FileMaker Pro 7 \xE2\x80\x93 Advanced"; }},
    };
    for (const Case& c : cases) {
        Store(c.key, c.value());
        EXPECT_TRUE(c.check()) << c.why;
        // A null value removes the key, so the next case for the same key does not start from this
        // one.
        CFPreferencesSetAppValue(c.key, nullptr, kTR2ApplicationID);
    }
}

TEST_F(Settings, SettersStoreExactTypesAndWriteThroughAtOnce)
{
    // Each value differs from its default, 1 against 2 for the version and 4 against 3 for the
    // mode, so a setting that was never stored can not look right.
    FMSetFileMakerVersion(1);
    SetFMShowWizardOnStartup(0);
    SetDoNotShowCopyCodeAlert(1);
    SetDefaultFMMode(4);
    SetDefaultFMVersion("FileMaker Pro 8");
    CFTestForgetPreferences();  // what reached the file

    struct Case {
        CFStringRef key;
        CFTypeID type;
    };
    const Case cases[] = {{kTR2FileMakerVersionKey, CFNumberGetTypeID()}, {kTR2ShowWizardKey, CFBooleanGetTypeID()},
                          {kTR2DoNotShowCopyCodeAlert, CFBooleanGetTypeID()},
                          {kTR2FileMakerDefaultModeKey, CFNumberGetTypeID()},
                          {kTR2FileMakerDefaultVersionKey, CFStringGetTypeID()}};
    for (const Case& c : cases) {
        CFPropertyListRef value = CFPreferencesCopyAppValue(c.key, kTR2ApplicationID);
        // CFGetTypeID must not be given null, so a missing key ends the test here.
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(CFGetTypeID(value), c.type);
        CFRelease(value);
    }
    EXPECT_EQ(FMGetFileMakerVersion(), 1);
    EXPECT_EQ(GetFMShowWizardOnStartup(), 0);
    EXPECT_EQ(GetDoNotShowCopyCodeAlert(), 1);
    EXPECT_EQ(GetDefaultFMMode(), 4);
    EXPECT_EQ(VersionSetting(), "FileMaker Pro 8");
}

TEST_F(Settings, BeforeSystem10EveryNumberReadsTwo)
{
    FMSetFileMakerVersion(1);
    SetDefaultFMMode(4);
    // The system version is coded in hexadecimal digits, so 0x0922 is 9.2.2 and 0x1000 is 10.0.0.
    mac::testing::SetGestalt(gestaltSystemVersion, 0x0922);
    EXPECT_EQ(FMGetFileMakerVersion(), 2);
    EXPECT_EQ(GetDefaultFMMode(), 2);
    // The rule goes before the caller's default too: the key is not stored and 9 is passed, yet
    // the answer is 2.
    EXPECT_EQ(GetPreferencesLong(CFSTR("Unknown"), 9), 2);
    mac::testing::SetGestalt(gestaltSystemVersion, 0x1000);
    // The stored 1 comes back, so the older system changed the reading and not the setting.
    EXPECT_EQ(FMGetFileMakerVersion(), 1);
}

TEST_F(Settings, ACorruptSettingsFileIsKeptAsideAndDefaultsUsed)
{
    // The temporary stream is closed at the end of this statement, so the cut-off file is complete
    // on disk before the first read.
    std::ofstream(SettingsFile()) << "<plist><dict><key>FileMaker</key><integer>1";
    EXPECT_EQ(FMGetFileMakerVersion(), 2);
    EXPECT_TRUE(fs::exists(SettingsFile().string() + ".corrupt"));
    // After the bad file is set aside, a new one can be written and read in its place.
    FMSetFileMakerVersion(1);
    CFTestForgetPreferences();
    EXPECT_EQ(FMGetFileMakerVersion(), 1);
}

// The list is a single shared instance, so it is emptied before and after each test.
class RecentFiles : public SettingsFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the files below are made in the folder it creates. They have
        // to exist, as loading drops entries whose file is gone.
        SettingsFixture::SetUp();
        mList.DeleteAllItems();
        for (const char* name : {"a.trmb", "b.trmn"}) {
            std::ofstream(mConfig / name) << "FM_MENUBAR\r";
            mFiles.push_back(mConfig / name);
        }
    }
    void TearDown() override
    {
        mList.DeleteAllItems();
        SettingsFixture::TearDown();
    }
    std::vector<fs::path> Listed() const
    {
        std::vector<fs::path> files;
        fs::path file;
        // Relies on GetItemAtIndex giving false for the first index past the end.
        for (unsigned long i = 0; mList.GetItemAtIndex(i, &file); ++i)
            files.push_back(file);
        return files;
    }

    FMRecentFilesList& mList = FMRecentFilesList::Instance();
    std::vector<fs::path> mFiles;
};

TEST_F(RecentFiles, AFileIsListedOnceInTheOrderItWasFirstAdded)
{
    // Adding the second file again does not move it or list it twice, so the order stays second,
    // first.
    mList.AddItem(mFiles[1]);
    mList.AddItem(mFiles[0]);
    mList.AddItem(mFiles[1]);
    mList.AddItem(mConfig / "." / ".." / mConfig.filename() / "a.trmb");  // the same file spelt otherwise
    EXPECT_EQ(Listed(), (std::vector<fs::path>{mFiles[1], mFiles[0]}));
    // A failed call must leave the caller's path as it was, and a null path is answered with
    // false.
    fs::path out = "unchanged";
    EXPECT_FALSE(mList.GetItemAtIndex(2, &out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_FALSE(mList.GetItemAtIndex(0, nullptr));
}

TEST_F(RecentFiles, TheListSurvivesARestartWithoutFilesThatAreGone)
{
    mList.AddItem(mFiles[0]);
    mList.AddItem(mFiles[1]);
    mList.SavePreferences();
    fs::remove(mFiles[0]);
    CFTestForgetPreferences();
    // Both files are still in the list at this point. One being left shows that loading replaces
    // the list instead of adding to it.
    mList.LoadPreferences();
    EXPECT_EQ(Listed(), std::vector<fs::path>{mFiles[1]});

    mList.DeleteAllItems();
    mList.SavePreferences();
    CFTestForgetPreferences();
    CFPropertyListRef stored = CFPreferencesCopyAppValue(kTR2RecentFilesKey, kTR2ApplicationID);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(CFGetTypeID(stored), CFArrayGetTypeID());
    EXPECT_EQ(CFArrayGetCount(static_cast<CFArrayRef>(stored)), 0) << "clearing stores an empty array";
    CFRelease(stored);
}

// Elements that are no data, or data that names no file, are skipped; the rest still load.
TEST_F(RecentFiles, StoredElementsAreCheckedOneByOne)
{
    // The length is passed along with the bytes, so an empty value and one with a NUL inside are
    // stored in full.
    auto data = [](const std::string& bytes) {
        return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.data()), CFIndex(bytes.size()));
    };
    const CFTypeRef elements[] = {
        Text(mFiles[0].c_str()),                   // a string, not data
        Int64(3),                                  // a number
        data(""),                                  // empty
        data("a.trmb"),                            // relative
        data(mConfig.string()),                    // a folder
        data(mFiles[0].string() + '\0' + "x"),     // a NUL inside
        data((mConfig / "missing.trmb").string()), // gone
        data(mFiles[1].string()),                  // the one good entry
    };
    // With these callbacks the array retains its elements. The loop below gives up the test's own
    // references, and Store later releases the array.
    CFArrayRef array = CFArrayCreate(nullptr, const_cast<const void**>(elements), std::size(elements), &kCFTypeArrayCallBacks);
    for (CFTypeRef element : elements)
        CFRelease(element);
    Store(kTR2RecentFilesKey, array);
    mList.LoadPreferences();
    EXPECT_EQ(Listed(), std::vector<fs::path>{mFiles[1]});

    // The good entry from the first load is still listed, so the empty result shows that a value
    // of the wrong type clears the list.
    Store(kTR2RecentFilesKey, Text("not an array"));
    mList.LoadPreferences();
    EXPECT_TRUE(Listed().empty());
}

class PreferencesWindow : public SettingsFixture {
protected:
    static void SetUpTestSuite()
    {
        RegisterComposerResources();
        RegisterComposerClasses();
    }
};

TEST_F(PreferencesWindow, ShowsTheSettingsAndStoresThemWhenClosed)
{
    // Stored as 1 so that the box has to show the opposite. The other two settings are left at
    // their defaults.
    SetDoNotShowCopyCodeAlert(1);
    auto window = LWindow::CreateWindow(FM_PreferencesWindow::kLayoutID, nullptr);
    ASSERT_NE(dynamic_cast<FM_PreferencesWindow*>(window.get()), nullptr);
    auto* group = dynamic_cast<LRadioGroupView*>(window->FindPaneByID(10));
    ASSERT_NE(group, nullptr);
    // The radio buttons have the version numbers as their IDs: the default 2 selects button 2, and
    // a click on button 1 later stores 1.
    EXPECT_EQ(group->GetCurrentRadioID(), 2);
    EXPECT_EQ(window->FindPaneByID(3)->GetValue(), 1);
    EXPECT_EQ(window->FindPaneByID(4)->GetValue(), 0) << "the box shows the alert, the setting hides it";

    static_cast<LControl*>(window->FindPaneByID(1))->SimulateHotSpotClick();
    static_cast<LControl*>(window->FindPaneByID(3))->SimulateHotSpotClick();
    static_cast<LControl*>(window->FindPaneByID(4))->SimulateHotSpotClick();
    EXPECT_EQ(FMGetFileMakerVersion(), 2) << "nothing is stored before the window closes";
    // Destroying the window is what stores the settings. The cache is then forgotten, so the
    // values below come from the file.
    window.reset();
    CFTestForgetPreferences();
    EXPECT_EQ(FMGetFileMakerVersion(), 1);
    EXPECT_EQ(GetFMShowWizardOnStartup(), 0);
    // The setting was 1 and the box 0. The click made the box 1, which is stored the other way
    // round as 0.
    EXPECT_EQ(GetDoNotShowCopyCodeAlert(), 0);
}

}  // namespace
