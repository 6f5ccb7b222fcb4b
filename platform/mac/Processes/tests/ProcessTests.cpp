// The current process, its information and the private registry folder.
#include "../../AppleEvents/tests/ProcessFixture.h"

#include <mac/Processes.h>
#include <mac/testing/Files.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// The identity is shared by the whole test program, so each test starts from the same one and
// TearDown replaces whatever the test has set.
struct ProcessTest : ::testing::Test {
    RegistryFolder registry;
    void SetUp() override { mac::testing::SetCurrentProcessIdentity('APPL', 'LMWR', "Loomwright", ""); }
    void TearDown() override { mac::testing::SetCurrentProcessIdentity('APPL', '\?\?\?\?', "test", ""); }
};

TEST_F(ProcessTest, CurrentProcessIsNamedByItsProcessId)
{
    // Both words start as nonzero junk, so a word the call fails to set shows up.
    ProcessSerialNumber psn{0xCCCC, 0xCCCC};
    ASSERT_EQ(noErr, GetCurrentProcess(&psn));
    EXPECT_EQ(0u, psn.highLongOfPSN);
    EXPECT_EQ(static_cast<UInt32>(getpid()), psn.lowLongOfPSN);
    // The constant and the real pid are two serial numbers for one process and have to compare
    // equal.
    ProcessSerialNumber current{0, kCurrentProcess};
    Boolean same = false;
    ASSERT_EQ(noErr, SameProcess(&psn, &current, &same));
    EXPECT_TRUE(same);
    pid_t pid = 0;
    EXPECT_EQ(noErr, GetProcessPID(&current, &pid));
    EXPECT_EQ(getpid(), pid);
    EXPECT_EQ(paramErr, GetCurrentProcess(nullptr));
}

TEST_F(ProcessTest, InformationOfTheCurrentProcess)
{
    ProcessSerialNumber current{0, kCurrentProcess};
    Str31 name;
    std::memset(name, 0xCC, sizeof name);
    ProcessInfoRec info;
    // The fill makes fields that were not written stand out. It also makes the pointers in the
    // record nonnull garbage, so processName and processAppSpec must both be set before the call.
    std::memset(&info, 0xCC, sizeof info);
    info.processInfoLength = sizeof info;
    info.processName = name;
    info.processAppSpec = nullptr;
    ASSERT_EQ(noErr, GetProcessInformation(&current, &info));
    EXPECT_EQ('APPL', info.processType);
    EXPECT_EQ('LMWR', info.processSignature);
    EXPECT_EQ(static_cast<UInt32>(getpid()), info.processNumber.lowLongOfPSN);
    EXPECT_EQ("Loomwright", std::string(reinterpret_cast<char*>(name + 1), name[0]));
}

TEST_F(ProcessTest, LongNamesAreCutToWholeCharacters)
{
    // 30 ASCII bytes and a two-byte character: 32 bytes do not fit in 31.
    std::string longName = std::string(30, 'a') + "\xC3\xA9";
    mac::testing::SetCurrentProcessIdentity('APPL', 'LMWR', longName, "");
    ProcessSerialNumber current{0, kCurrentProcess};
    Str31 name;
    ProcessInfoRec info{};
    info.processInfoLength = sizeof info;
    info.processName = name;
    ASSERT_EQ(noErr, GetProcessInformation(&current, &info));
    // A plain cut at 31 bytes would keep C3 without its A9; stepping back over the whole character
    // leaves the 30 letters.
    EXPECT_EQ(30, name[0]);
}

TEST_F(ProcessTest, InformationRefusals)
{
    ProcessSerialNumber current{0, kCurrentProcess};
    // This fits a positive pid_t, so it gets past PidOf and is really searched for, yet it lies
    // far above the largest pid Linux hands out.
    ProcessSerialNumber nobody{0, 0x7FFFFFF0};
    // PidOf turns this one into 0, so it is refused without a search of the folder.
    ProcessSerialNumber system{0, kSystemProcess};
    ProcessInfoRec info{};
    EXPECT_EQ(paramErr, GetProcessInformation(&current, &info));  // no length
    info.processInfoLength = sizeof info;
    EXPECT_EQ(paramErr, GetProcessInformation(nullptr, &info));
    EXPECT_EQ(paramErr, GetProcessInformation(&current, nullptr));
    EXPECT_EQ(procNotFound, GetProcessInformation(&nobody, &info));
    EXPECT_EQ(procNotFound, GetProcessInformation(&system, &info));
    // Starts as null so that the check below shows a failed call leaves the name alone.
    CFStringRef name = nullptr;
    EXPECT_EQ(procNotFound, CopyProcessName(&nobody, &name));
    EXPECT_EQ(nullptr, name);
    EXPECT_EQ(procNotFound, GetProcessForPID(0x7FFFFFF0, &nobody));
}

TEST_F(ProcessTest, FrontProcessRequestsAreRecorded)
{
    // The list outlives a single test, so requests recorded earlier would otherwise be counted
    // here.
    mac::testing::ResetFrontProcessRequests();
    ProcessSerialNumber process{0, 2};
    EXPECT_EQ(paramErr, SetFrontProcessWithOptions(nullptr, 1));
    EXPECT_EQ(noErr, SetFrontProcessWithOptions(&process, 1));
    // One line only: the refused null call left no trace. The 2 is the low word as it was passed,
    // not our pid.
    EXPECT_EQ(std::vector<std::string>{"SetFrontProcessWithOptions(2,1)"}, mac::testing::FrontProcessRequests());
}

TEST_F(ProcessTest, AloneTheWalkFindsOnlyItself)
{
    ProcessSerialNumber psn{0, kNoProcess};
    ASSERT_EQ(noErr, GetNextProcess(&psn));
    EXPECT_EQ(static_cast<UInt32>(getpid()), psn.lowLongOfPSN);
    // The list holds just this process, which depends on the test having a registry folder without
    // other live entries. The serial number going back to kNoProcess is what lets a caller start
    // over.
    EXPECT_EQ(procNotFound, GetNextProcess(&psn));
    EXPECT_EQ(kNoProcess, psn.lowLongOfPSN);
    EXPECT_EQ(paramErr, GetNextProcess(nullptr));
}

TEST_F(ProcessTest, BundleLocationAndApplicationSpec)
{
    mac::testing::FilesSandbox sandbox;
    // The bundle path is resolved through the File Manager, so the folder has to be there before
    // the process is asked for its location.
    sandbox.MakeFolder("/Applications/Loomwright.app/Contents/MacOS");
    mac::testing::SetCurrentProcessIdentity('APPL', 'LMWR', "Loomwright", "/Applications/Loomwright.app");
    ProcessSerialNumber current{0, kCurrentProcess};
    FSRef bundle;
    ASSERT_EQ(noErr, GetProcessBundleLocation(&current, &bundle));
    UInt8 path[256] = {};
    ASSERT_EQ(noErr, FSRefMakePath(&bundle, path, sizeof path));
    EXPECT_STREQ("/Applications/Loomwright.app", reinterpret_cast<char*>(path));

    FSSpec spec;
    std::memset(&spec, 0xCC, sizeof spec);
    ProcessInfoRec info{};
    info.processInfoLength = sizeof info;
    info.processAppSpec = &spec;
    ASSERT_EQ(noErr, GetProcessInformation(&current, &info));
    // The name in the spec is a Pascal string: byte 0 is its length and the text starts at byte 1.
    EXPECT_EQ("Loomwright.app", std::string(reinterpret_cast<char*>(spec.name + 1), spec.name[0]));
}

TEST_F(ProcessTest, NoBundleAnswersFileNotFound)
{
    ProcessSerialNumber current{0, kCurrentProcess};
    FSRef bundle;
    EXPECT_EQ(fnfErr, GetProcessBundleLocation(&current, &bundle));
    FSSpec spec;
    ProcessInfoRec info{};
    info.processInfoLength = sizeof info;
    // Asking for the application spec is what makes the call fail here; with a null pointer the
    // missing bundle would not matter.
    info.processAppSpec = &spec;
    EXPECT_EQ(fnfErr, GetProcessInformation(&current, &info));
    EXPECT_EQ('LMWR', info.processSignature);  // the rest is filled all the same
}

TEST_F(ProcessTest, RegistryFolderIsPrivate)
{
    std::string folder = mac::testing::ProcessRegistryFolder();
    ASSERT_EQ(registry.path, folder);
    struct stat st;
    ASSERT_EQ(0, stat(folder.c_str(), &st));
    // The mask drops the file type bits and leaves the permissions, which must be the owner's
    // alone.
    EXPECT_EQ(0700u, st.st_mode & 0777);
    ASSERT_TRUE(mac::testing::StartAppleEventListening());
    mac::testing::StopAppleEventListening();
}

TEST_F(ProcessTest, FolderOthersCanReachIsNotUsed)
{
    // This call makes the folder if it is missing, so that chmod has something to change.
    ASSERT_FALSE(mac::testing::ProcessRegistryFolder().empty());
    chmod(registry.path.c_str(), 0755);
    // 0755 gives group and others access, so the folder is refused rather than repaired, and
    // listening, which needs it, fails as well.
    EXPECT_EQ("", mac::testing::ProcessRegistryFolder());
    EXPECT_FALSE(mac::testing::StartAppleEventListening());
    ProcessSerialNumber psn{0, kNoProcess};
    EXPECT_EQ(noErr, GetNextProcess(&psn));  // the current process is still known
}

TEST_F(ProcessTest, ListeningPublishesTheProcessUnderTypeCreatorAndId)
{
    ASSERT_TRUE(mac::testing::StartAppleEventListening());
    char expected[64];
    // The name is spelled out here instead of taken from SocketName, so a change of the format
    // makes the test fail.
    std::snprintf(expected, sizeof expected, "%08X-%08X-%d.sock", unsigned('APPL'), unsigned('LMWR'), int(getpid()));
    struct stat st;
    EXPECT_EQ(0, lstat((registry.path + "/" + expected).c_str(), &st));
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(0, lstat((registry.path + "/" + std::to_string(getpid()) + ".info").c_str(), &st));
    mac::testing::StopAppleEventListening();
    // Stopping has to take the socket away again, or other processes would find an entry nobody
    // answers.
    EXPECT_NE(0, lstat((registry.path + "/" + expected).c_str(), &st));
}

} // namespace
