/*
 * Tests finding the running application and its folder, and opening items through FSSpec records
 * on both generations of the system. The version set through Gestalt chooses the route: Launch
 * Services from 10 on, Apple events to the Finder and the desktop databases before it. For the
 * older route the test process takes the Finder's identity, so it receives its own events and can
 * check their content. Process identity, event handlers, launches and the version are shared
 * state, so SetUp and TearDown put them in order around each test.
 */
#include "mac_fixture.h"

#include "kstd/mac/app_utils.h"

#include <mac/Aliases.h>
#include <mac/Memory.h>
#include <mac/testing/AppleEvents.h>
#include <mac/testing/Gestalt.h>
#include <mac/testing/LaunchServices.h>
#include <mac/testing/Processes.h>

#include <cstdlib>
#include <filesystem>

namespace {

// The current process plays the application, or the Finder; its registry is private to the test.
class AppProcessTest : public MacFilesTest {
protected:
    std::filesystem::path registry;

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kst-registry-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so the pattern has to be a
        // modifiable string and is read back afterwards.
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        registry = pattern;
        mac::testing::SetProcessRegistryFolder(registry.string());
        sandbox.MakeFolder("/Applications/Loomwright.app/Contents");
        mac::testing::SetCurrentProcessIdentity('APPL', 'LMWR', "Loomwright", "/Applications/Loomwright.app");
        sandbox.WriteFile(home + "/note.txt", "x");
        mac::testing::ResetLaunchServices();
    }
    void TearDown() override {
        // Listening stops before the registry folder is deleted below.
        mac::testing::StopAppleEventListening();
        mac::testing::ResetAppleEvents();
        mac::testing::ResetLaunchServices();
        mac::testing::ResetGestalt();
        std::error_code ec;
        // The error_code form does not throw, so a failed clean-up cannot end the test run.
        std::filesystem::remove_all(registry, ec);
    }
    FSSpec Spec(const std::string& path) {
        FSRef ref;
        // Zeroed first, so that a failed lookup returns a blank spec and not stray bytes.
        FSSpec spec{};
        EXPECT_TRUE(GetFSRefFromFullPath(P(path), true, &ref, nullptr, nullptr)) << path;
        EXPECT_EQ(noErr, FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr));
        return spec;
    }
    // Gives an empty string when the spec names no existing item, so a comparison with a path
    // fails plainly.
    static std::string PathOf(const FSSpec& spec) {
        FSRef ref;
        if (FSpMakeFSRef(&spec, &ref) != noErr) return "";
        MacPath path;
        return GetFullPath(ref, true, path) ? S(path) : "";
    }
    static void OnSystem(SInt32 version) { mac::testing::SetGestalt(gestaltSystemVersion, version); }
};

TEST_F(AppProcessTest, ApplicationAndItsFolder) {
    FSSpec spec;
    ASSERT_EQ(noErr, GetApplicationSpec(&spec));
    EXPECT_EQ("/Applications/Loomwright.app", PathOf(spec));

    FSRef folder;
    ASSERT_EQ(noErr, GetApplicationFolder(&folder));
    MacPath path;
    ASSERT_TRUE(GetFullPath(folder, true, path));
    EXPECT_EQ("/Applications", S(path));

    // One version from each side of 10, since the FSSpec form has to give the same folder on both.
    for (SInt32 version : {0x1040, 0x0922}) {
        OnSystem(version);
        FSSpec folderSpec;
        // The fill makes the check of name[0] mean something: the length byte is zero only if the
        // call wrote it. An empty name means that the spec stands for the folder itself.
        std::memset(&folderSpec, 0xEE, sizeof folderSpec);
        ASSERT_EQ(noErr, GetApplicationFolder(&folderSpec)) << version;
        EXPECT_EQ(0, folderSpec.name[0]);
        EXPECT_EQ("/Applications", PathOf(folderSpec)) << version;
    }
}

TEST_F(AppProcessTest, WithoutABundleTheErrorIsPassedOn) {
    // An empty bundle path leaves the process without an application to locate.
    mac::testing::SetCurrentProcessIdentity('APPL', 'LMWR', "Loomwright", "");
    FSRef folder;
    EXPECT_NE(noErr, GetApplicationFolder(&folder));
}

TEST_F(AppProcessTest, SpecFormsUseLaunchServicesOnTen) {
    sandbox.MakeFolder("/Applications/TextEdit.app");
    mac::testing::SetApplicationForExtension("txt", "/Applications/TextEdit.app");
    // FSSpec arguments go in and come out, yet the launches recorded below are the same kind as
    // for FSRef arguments.
    FSSpec note = Spec(home + "/note.txt"), app = Spec("/Applications/TextEdit.app"), found;
    ASSERT_EQ(noErr, OpenFile(&note));
    ASSERT_EQ(noErr, RunApplication(&app));
    ASSERT_EQ(noErr, FindApplication(&note, &found));
    EXPECT_EQ("/Applications/TextEdit.app", PathOf(found));
    ASSERT_EQ(2u, mac::testing::Launches().size());
    EXPECT_EQ(std::vector<std::string>{home + "/note.txt"}, mac::testing::Launches()[0].items);
    EXPECT_EQ("/Applications/TextEdit.app", mac::testing::Launches()[1].application);
}

// What the handler has seen. The folder is overwritten by a later event, while the selection grows
// across events.
struct FinderEvent {
    int count = 0;
    std::string folder;
    std::vector<std::string> selection;
};

std::string AliasPath(const void* data, Size size) {
    // The alias arrives as plain bytes, but FSResolveAlias needs a handle, so the bytes are copied
    // into one. It is disposed of once the path has been read.
    Handle handle = NewHandle(size);
    std::memcpy(*handle, data, size_t(size));
    FSRef ref;
    MacPath path;
    bool resolved = FSResolveAlias(nullptr, reinterpret_cast<AliasHandle>(handle), &ref, nullptr) == noErr &&
                    GetFullPath(ref, true, path);
    DisposeHandle(handle);
    return resolved ? S(path) : "";
}

OSErr RecordFinderEvent(const AppleEvent* event, AppleEvent*, SRefCon refcon) {
    // The refcon given at installation is the test's own record, which has to live until the
    // events have been dispatched.
    auto* seen = static_cast<FinderEvent*>(refcon);
    ++seen->count;
    char data[2048];
    DescType type;
    Size size = 0;
    // The direct object carries the folder as an alias; a missing or unreadable one leaves the
    // earlier folder in place.
    if (AEGetParamPtr(event, keyDirectObject, 'alis', &type, data, sizeof data, &size) == noErr)
        seen->folder = AliasPath(data, size);
    AEDescList list;
    if (AEGetParamDesc(event, 'fsel', typeAEList, &list) == noErr) {
        long count = 0;
        AECountItems(&list, &count);
        // Apple event lists count from 1, so the loop runs up to and including count.
        for (long i = 1; i <= count; ++i) {
            AEKeyword keyword;
            if (AEGetNthPtr(&list, i, 'alis', &keyword, &type, data, sizeof data, &size) == noErr)
                seen->selection.push_back(AliasPath(data, size));
        }
        // AEGetParamDesc hands over a copy of the list, which the handler has to dispose of.
        AEDisposeDesc(&list);
    }
    return noErr;
}

TEST_F(AppProcessTest, BeforeTenTheFinderOpensTheSelection) {
    OnSystem(0x0922);
    FSSpec note = Spec(home + "/note.txt");
    // No process is the Finder yet, so there is nobody to send the event to.
    EXPECT_EQ(procNotFound, OpenFile(&note));

    // From here on the test process is the Finder and receives the events that it sends.
    mac::testing::SetCurrentProcessIdentity('MACS', 'FNDR', "Finder", "");
    ASSERT_TRUE(mac::testing::StartAppleEventListening());
    FinderEvent seen;
    ASSERT_EQ(noErr, AEInstallEventHandler('FNDR', 'sope', RecordFinderEvent, &seen, false));
    ASSERT_EQ(noErr, OpenFile(&note));
    FSSpec app = Spec("/Applications/Loomwright.app");
    ASSERT_EQ(noErr, RunApplication(&app));
    EXPECT_EQ(0, seen.count);  // sent without waiting for the Finder
    // Both events wait in the queue until this call runs the handler, which is why the count was
    // still zero above.
    EXPECT_EQ(2, mac::testing::DispatchPendingAppleEvents());
    EXPECT_EQ(2, seen.count);
    // The folder comes from the second event, the one for the application; the first had the
    // note's folder. The selection holds the items of both, in order of sending.
    EXPECT_EQ("/Applications", seen.folder);
    EXPECT_EQ((std::vector<std::string>{home + "/note.txt", "/Applications/Loomwright.app"}), seen.selection);
    EXPECT_TRUE(mac::testing::Launches().empty());
}

TEST_F(AppProcessTest, BeforeTenTheDesktopDatabasesFindTheApplication) {
    OnSystem(0x0922);
    // The application sits on a second volume, so searching only the start-up volume would not
    // find it.
    sandbox.AddVolume("Apps");
    sandbox.WriteFile("/Volumes/Apps/SimpleText", "");
    sandbox.SetTypeAndCreator("/Volumes/Apps/SimpleText", 'APPL', 'ttxt');
    // The note and SimpleText share the creator 'ttxt', and that links them. The creator 'none'
    // belongs to no application here, so the other search ends in fnfErr.
    sandbox.SetTypeAndCreator(home + "/note.txt", 'TEXT', 'ttxt');
    sandbox.WriteFile(home + "/other.dat", "");
    sandbox.SetTypeAndCreator(home + "/other.dat", 'DATA', 'none');
    FSSpec note = Spec(home + "/note.txt"), other = Spec(home + "/other.dat"), found;
    ASSERT_EQ(noErr, FindApplication(&note, &found));
    EXPECT_EQ("/Volumes/Apps/SimpleText", PathOf(found));
    EXPECT_EQ(fnfErr, FindApplication(&other, &found));
}

}  // namespace
