/*
 * Tests opening documents, applications and URLs through Launch Services, and the check for the
 * system version. The fixture puts a note and two application folders into the sandbox and makes
 * TextEdit the application for "txt". Tests then call the functions and read the recorded
 * launches, so no real application starts. Launch records and Gestalt values are shared by the
 * process, which is why they are reset around the tests.
 */
#include "mac_fixture.h"

#include "kstd/mac/app_utils.h"

#include <mac/testing/Gestalt.h>
#include <mac/testing/LaunchServices.h>

namespace {

class AppLaunchTest : public MacFilesTest {
protected:
    void SetUp() override {
        mac::testing::ResetLaunchServices();
        sandbox.WriteFile(home + "/note.txt", "x");
        sandbox.MakeFolder("/Applications/TextEdit.app");
        sandbox.MakeFolder("/Applications/Editor.app");
        mac::testing::SetApplicationForExtension("txt", "/Applications/TextEdit.app");
    }
    void TearDown() override {
        mac::testing::ResetLaunchServices();
        mac::testing::ResetGestalt();
    }
    FSRef Ref(const std::string& path) {
        FSRef ref;
        // A function that returns a value cannot use the ASSERT macros, so a failed lookup is
        // reported with its path and the test goes on.
        EXPECT_TRUE(GetFSRefFromFullPath(P(path), true, &ref, nullptr, nullptr)) << path;
        return ref;
    }
};

TEST(SystemVersionTest, TenAndLaterIsOSX) {
    // The version is coded in hex digits, 0x0922 for 9.2.2 and 0x1049 for 10.4.9. The cases 0x0FFF
    // and 0x1000 pin the exact point where the answer changes.
    const std::pair<SInt32, bool> cases[] = {{0x0922, false}, {0x0FFF, false}, {0x1000, true}, {0x1049, true}};
    for (auto [version, osx] : cases) {
        mac::testing::SetGestalt(gestaltSystemVersion, version);
        EXPECT_EQ(osx, AreWeOnOSX()) << std::hex << version;
    }
    // With no version to read, the answer has to be false and not the last one given.
    mac::testing::RemoveGestalt(gestaltSystemVersion);
    EXPECT_FALSE(AreWeOnOSX());
    mac::testing::ResetGestalt();
}

TEST_F(AppLaunchTest, OpenFileWithItsOwnOrAGivenApplication) {
    FSRef note = Ref(home + "/note.txt"), editor = Ref("/Applications/Editor.app");
    ASSERT_EQ(noErr, OpenFile(&note, nullptr));
    ASSERT_EQ(noErr, OpenFile(&note, &editor));
    ASSERT_EQ(2u, mac::testing::Launches().size());
    // Without a given application the launch goes to the one registered for the extension; the
    // second launch shows that a given one takes precedence.
    const auto& first = mac::testing::Launches()[0];
    EXPECT_EQ("/Applications/TextEdit.app", first.application);
    EXPECT_EQ(std::vector<std::string>{home + "/note.txt"}, first.items);
    EXPECT_EQ(0x20800u, first.flags);
    EXPECT_EQ("/Applications/Editor.app", mac::testing::Launches()[1].application);
}

TEST_F(AppLaunchTest, RunApplicationOpensTheApplicationAlone) {
    FSRef editor = Ref("/Applications/Editor.app");
    ASSERT_EQ(noErr, RunApplication(&editor));
    ASSERT_EQ(1u, mac::testing::Launches().size());
    EXPECT_EQ("/Applications/Editor.app", mac::testing::Launches()[0].application);
    // The application must be the thing launched, not a document handed to some other application.
    EXPECT_TRUE(mac::testing::Launches()[0].items.empty());
    EXPECT_EQ(0x20800u, mac::testing::Launches()[0].flags);
}

TEST_F(AppLaunchTest, FindApplicationAnswersLaunchServices) {
    FSRef note = Ref(home + "/note.txt"), app;
    ASSERT_EQ(noErr, FindApplication(&note, &app));
    MacPath path;
    ASSERT_TRUE(GetFullPath(app, true, path));
    EXPECT_EQ("/Applications/TextEdit.app", S(path));
    // No application is registered for "bin", so the search has to pass on the Launch Services
    // error.
    sandbox.WriteFile(home + "/data.bin", "");
    FSRef data = Ref(home + "/data.bin");
    EXPECT_EQ(kLSApplicationNotFoundErr, FindApplication(&data, &app));
}

TEST_F(AppLaunchTest, OpenFileExChecksBothPaths) {
    struct Case {
        const char* document;
        const char* application;  // null: the document's own
        int result;
    };
    // The codes tell the failures apart: -53 for a missing document or document folder, -51 for a
    // missing application folder, -54 for an application missing from an existing folder, and -52
    // when a folder is given as the document.
    const Case cases[] = {
        {"/Users/tester/note.txt", nullptr, 0},
        {"/Users/tester/note.txt", "/Applications/Editor.app", 0},
        {"/Users/tester/none.txt", nullptr, -53},
        {"/Users/tester/none/x.txt", nullptr, -53},
        {"/Users/tester/note.txt", "/Nowhere/Editor.app", -51},
        {"/Users/tester/note.txt", "/Applications/Missing.app", -54},
        {"/Users/tester", nullptr, -52},
    };
    for (const Case& c : cases) {
        MacPath app = c.application ? P(c.application) : MacPath();
        EXPECT_EQ(c.result, OpenFileEx(P(c.document), c.application ? &app : nullptr, true)) << c.document;
    }
    MacPath hfsApp = P("Macintosh HD:Applications:Editor.app");
    // This overload gets no style argument and is given colon paths; the launch is still recorded
    // under the POSIX path.
    EXPECT_TRUE(OpenFile(P("Macintosh HD:Users:tester:note.txt"), &hfsApp));
    EXPECT_EQ("/Applications/Editor.app", mac::testing::Launches().back().application);
}

TEST_F(AppLaunchTest, FailedOpenIsReported) {
    mac::testing::FailNextLaunch(-10810);
    // The Launch Services code -10810 does not reach the caller; OpenFileEx answers its own -52,
    // and the failed launch leaves no record.
    EXPECT_EQ(-52, OpenFileEx(P(home + "/note.txt"), nullptr, true));
    EXPECT_TRUE(mac::testing::Launches().empty());
}

TEST_F(AppLaunchTest, OpenUrlOpensOnlyWhatIsAUrl) {
    OpenURL("http://example.com/a?b=c");
    OpenURL("not a url");
    OpenURL(nullptr);
    // Three calls leave one launch: the text that is no URL and the null pointer are dropped
    // without a record.
    ASSERT_EQ(1u, mac::testing::Launches().size());
    EXPECT_EQ("http://example.com/a?b=c", mac::testing::Launches()[0].url);
}

}  // namespace
