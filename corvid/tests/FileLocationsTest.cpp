/*
 * Checks which names, folders and files a plug-in derives from its bundle, its host application
 * and the user's home, inside a sandboxed file system. The fixture lays out a host bundle with the
 * plug-in in its Extensions folder and gives the process the host's identity. Each test then calls
 * MakePlugin first, so that the location functions have a bundle and an application type to work
 * from. Locations are kept in state shared by the whole process, which the fixture resets before
 * and after each test. The last test also needs a current PlugIn object, because it starts the log
 * through one.
 */
#include "corvid/FileLocations.h"

#include <gtest/gtest.h>
#include <mac/testing/CFTime.h>
#include <mac/testing/Files.h>
#include <mac/testing/Processes.h>

#include <filesystem>
#include <string>

#include <kstd/auto_buffer.h>

#include "corvid/Log.h"
#include "corvid/PlugIn.h"
#include "corvid/Preferences.h"
#include "PluginMaker.h"
#include "fmx/Plugin.h"
#include "mac/CFBundle.h"

namespace {

constexpr const char* kApp = "/Applications/FileMaker Pro.app";
constexpr const char* kPlugIn = "/Applications/FileMaker Pro.app/Extensions/Trellium.fmplugin";

// Adds no handlers or behaviour of its own; it exists so that the log test can have a current
// plug-in object to call StartLog and StopLog on.
class NoCore : public __Corvid__::PlugIn {};

}  // namespace

// These tests make their plug-in object themselves; no host call asks the factory.
void CreatePlugIn() {}

namespace {

class FileLocationsTest : public ::testing::Test {
protected:
    // The Contents folders give both paths the layout of a bundle. The reset comes last, after the
    // process identity is set, so that nothing worked out for an earlier identity survives into
    // the test.
    void SetUp() override
    {
        sandbox.MakeFolder(std::string(kApp) + "/Contents");
        sandbox.MakeFolder(std::string(kPlugIn) + "/Contents");
        mac::testing::SetCurrentProcessIdentity('APPL', 'FMP7', "FileMaker Pro", kApp);
        __Corvid__::ResetFileLocations();
    }
    // The log is stopped first, while its file and the plug-in objects still exist. The sandbox is
    // a member and goes away only after this method, so the log can still close its file here.
    void TearDown() override
    {
        __Corvid__::StopLog(false);
        __Corvid__::PlugIn::DestroyAll();
        if (fmx::Plugin* p = fmx::Plugin::Instance())
            p->DestroyInstance();
        __Corvid__::ResetFileLocations();
    }
    // An appType of 1 gives the user folders directly under the plug-in's identifier; 2 adds a
    // folder for the host application below it. The bundle is created from the sandbox's real
    // path, not from the path the tests see.
    void MakePlugin(uint8_t appType)
    {
        std::string path = sandbox.HostPath(kPlugIn).string();
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                               CFIndex(path.size()), true);
        CFBundleRef bundle = CFBundleCreate(nullptr, url);
        // CFBundleCreate does not take over the caller's reference to the URL, so it is released
        // here; the bundle goes on to PluginMaker.
        CFRelease(url);
        fmx::testing::PluginMaker::Make({.appType = appType, .bundle = bundle});
    }
    // The string is built from data() alone, so this relies on ToText ending the text with a zero.
    static std::string Text(const fmx::FilePath& path)
    {
        kstd::auto_buffer<char, 256> text;
        path.ToText(text);
        return text.data();
    }

    mac::testing::FilesSandbox sandbox;
};

TEST_F(FileLocationsTest, PlugInBundleNameAndFolder)
{
    MakePlugin(1);
    kstd::auto_buffer<char, 64> whole, shortened;
    ASSERT_TRUE(__Corvid__::AppendPlugInFileName(whole, false));
    ASSERT_TRUE(__Corvid__::AppendPlugInFileName(shortened, true));
    EXPECT_EQ("Trellium.fmplugin", std::string(whole.data(), whole.size()));
    EXPECT_EQ("Trellium", std::string(shortened.data(), shortened.size()));
    fmx::FilePath folder, app;
    ASSERT_TRUE(__Corvid__::GetPlugInFolder(folder));
    // The folder's path ends in a separator, so its own last component is empty. Taking
    // parent_path() strips the separator, and filename() then gives "Extensions". For the same
    // reason folder.Name() is empty on the next line.
    EXPECT_EQ("Extensions", std::string(std::filesystem::path(Text(folder)).parent_path().filename()));
    EXPECT_TRUE(folder.Name().empty());
    ASSERT_TRUE(__Corvid__::GetHostAppBundle(app));
    EXPECT_EQ("FileMaker Pro.app", std::string(app.Name().data(), app.Name().size()));
}

TEST_F(FileLocationsTest, UserFoldersOfThePlugIn)
{
    // With application type 1, kinds 0, 1 and 2 map to Preferences, Documents and Application
    // Support, each with the plug-in's identifier as the last folder.
    MakePlugin(1);
    const struct {
        int32_t kind;
        const char* folder;
    } rows[] = {{0, "/Users/tester/Library/Preferences/com.kestro.trellium"},
                {1, "/Users/tester/Documents/com.kestro.trellium"},
                {2, "/Users/tester/Library/Application Support/com.kestro.trellium"}};
    for (const auto& r : rows) {
        fmx::FilePath path;
        // Without the create flag a missing folder makes the call fail, and the call must not
        // create it as a side effect. The same call with the flag set then succeeds and leaves the
        // folder on disk.
        EXPECT_FALSE(__Corvid__::GetUserFolder(r.kind, path, false)) << "not there yet";
        ASSERT_TRUE(__Corvid__::GetUserFolder(r.kind, path, true)) << r.kind;
        EXPECT_TRUE(sandbox.Exists(r.folder)) << r.folder;
    }
}

TEST_F(FileLocationsTest, RuntimeSolutionsGetAFolderEach)
{
    // Application type 2 appends the host bundle's name, so two solutions with different bundle
    // names do not share one preferences folder.
    MakePlugin(2);
    fmx::FilePath path;
    ASSERT_TRUE(__Corvid__::GetUserFolder(__Corvid__::kUserPreferences, path, true));
    EXPECT_TRUE(sandbox.Exists("/Users/tester/Library/Preferences/com.kestro.trellium/FileMaker Pro.app"));
}

TEST_F(FileLocationsTest, ALocationIsWorkedOutOnce)
{
    MakePlugin(1);
    fmx::FilePath first, second;
    ASSERT_TRUE(__Corvid__::GetUserFolder(__Corvid__::kUserAppSupport, first, true));
    // Deleting the folder separates the two parts of the answer: the second call returns false
    // because the folder is gone, yet it still fills in the path worked out by the first call.
    std::filesystem::remove_all(sandbox.HostPath("/Users/tester/Library/Application Support"));
    EXPECT_FALSE(__Corvid__::GetUserFolder(__Corvid__::kUserAppSupport, second, false));
    EXPECT_EQ(Text(first), Text(second));
}

TEST_F(FileLocationsTest, PreferencesByNameLiveInThePlugInsPreferencesFolder)
{
    MakePlugin(1);
    const char kDefault[] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n\n"
        "<!DOCTYPE kestro:preferences SYSTEM \"kestro.preferences.dtd\">\n\n"
        "<kestro:preferences>\n</kestro:preferences>";
    const kstd::const_string defaults(kDefault, kstd::const_string::npos);
    {
        // The folder is made by the load.
        __Corvid__::Preferences prefs("Trellium.xml", defaults);
        EXPECT_EQ("Trellium.xml", std::string(prefs.Path().Name().data(), prefs.Path().Name().size()));
        // With no file present, constructing Preferences both creates the folder and writes the
        // default text to the new file, byte for byte.
        EXPECT_EQ(kDefault, sandbox.ReadFile("/Users/tester/Library/Preferences/com.kestro.trellium/Trellium.xml"));
    }
    // A name has to be a plain file name: empty text, a name with a separator and the two dot
    // entries are refused by an exception from the constructor.
    for (const char* bad : {"", "a/b.xml", ".", ".."})
        EXPECT_THROW(__Corvid__::Preferences(bad, defaults), std::invalid_argument) << bad;
}

TEST_F(FileLocationsTest, VersionTag)
{
    MakePlugin(2);
    kstd::auto_buffer<char, 64> tag;
    __Corvid__::GetVersionTag(tag, "v", ".xml");
    // The prefix and suffix are put around the tag unchanged; for application type 2 the part
    // between them is "2.0-rtm8.0".
    EXPECT_EQ("v2.0-rtm8.0.xml", std::string(tag.data(), tag.size()));
}

TEST_F(FileLocationsTest, LogBesideTheBundleElseInApplicationSupport)
{
    MakePlugin(1);
    // The chain cell is created before the object is made current, the same order that a plug-in's
    // own CreatePlugIn uses.
    __Corvid__::PlugIn::CreateChainCell();
    auto* core = new NoCore;
    __Corvid__::PlugIn::SetCurrent(core);
    ASSERT_TRUE(core->StartStampedLog(0, 0x100000));
    EXPECT_TRUE(core->StopLog());
    std::string log = sandbox.ReadFile("/Applications/FileMaker Pro.app/Extensions/Trellium.log");
    // The time in front of the banner is the real clock's, so the search begins at the end of the
    // stamp and ignores the time itself.
    EXPECT_NE(std::string::npos, log.find("] - Trellium v2.0.3.b12 (MacOS X)\n")) << log;

    // A log file that cannot be opened there sends the log to the user's folder.
    std::filesystem::remove(sandbox.HostPath("/Applications/FileMaker Pro.app/Extensions/Trellium.log"));
    // A folder with the log's name makes opening the file fail while the Extensions folder itself
    // stays usable, which forces the fallback.
    sandbox.MakeFolder("/Applications/FileMaker Pro.app/Extensions/Trellium.log");
    ASSERT_TRUE(core->StartLog(1, 0));
    EXPECT_TRUE(core->StopLog());
    log = sandbox.ReadFile("/Users/tester/Library/Application Support/com.kestro.trellium/Trellium.log");
    // Position 0 shows that this log has no time stamp, unlike the one started by StartStampedLog
    // above.
    EXPECT_EQ(0u, log.find("Log started at ")) << log;
}

}  // namespace
