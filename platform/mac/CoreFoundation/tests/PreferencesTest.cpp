// CFPreferences and XML property lists: values keep their types through the file, the file is
// the user's and replaced whole, and a file that does not read is kept aside.
#include "CFTestSupport.h"

#include <mac/CFPreferences.h>
#include <mac/cf/PropertyList.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reads in binary so that the bytes compare exactly. A path that cannot be opened gives an empty
// text, so a missing file fails a comparison with text that is not empty.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A configuration folder of the test's own, and no domain remembered from another test.
class PreferencesTest : public CFTest {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side apart, and the test's name does
        // the same for tests within one process.
        folder_ = fs::temp_directory_path() / ("cfprefs-" + std::to_string(getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process that died earlier under the same id may have left its folder behind.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // Set before the first preferences call of the test, so that the domain's file is looked
        // for under this folder and not under the user's own configuration.
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
        CFTestForgetPreferences();
        CFTest::SetUp();
    }
    void TearDown() override
    {
        // Values a test set but never synchronized are still in memory here. They are dropped so
        // that the next test reads from its own folder.
        CFTestForgetPreferences();
        CFTest::TearDown();
        fs::remove_all(folder_);
    }
    // Where the domain app_ is expected on disk: its identifier with ".plist" added, directly in
    // the configuration folder.
    fs::path File() const { return folder_ / "com.example.test.plist"; }

    fs::path folder_;
    const CFStringRef app_ = CFSTR("com.example.test");
};

// Stores a number, a boolean, an array of data and a string, then makes the process forget them,
// so that the values compared at the end can only have come from the file.
TEST_F(PreferencesTest, ValuesKeepTheirTypesThroughTheFile)
{
    // A negative number checks the sign, and the zero and 0xFF bytes below cannot stand in XML as
    // plain text.
    const SInt32 number = -7;
    const UInt8 bytes[] = {0, 1, 2, 0xFF};
    Owned<CFNumberRef> n(CFNumberCreate(nullptr, kCFNumberSInt32Type, &number));
    Owned<CFDataRef> d(CFDataCreate(nullptr, bytes, sizeof bytes));
    const void* items[] = {d.get(), d.get()};
    Owned<CFArrayRef> a(CFArrayCreate(nullptr, items, 2, &kCFTypeArrayCallBacks));
    // The markup characters must be escaped on writing and restored on reading, and the last two
    // bytes are one UTF-8 character.
    Owned<CFStringRef> s(makeString("Pro <6> & \xC3\xA9"));
    CFPreferencesSetAppValue(CFSTR("n"), n, app_);
    CFPreferencesSetAppValue(CFSTR("b"), kCFBooleanFalse, app_);
    CFPreferencesSetAppValue(CFSTR("a"), a, app_);
    CFPreferencesSetAppValue(CFSTR("s"), s, app_);
    ASSERT_TRUE(CFPreferencesAppSynchronize(app_));

    struct stat info {};
    ASSERT_EQ(stat(File().c_str(), &info), 0);
    // The mask keeps only the permission bits: 0600 lets the owner read and write and gives nobody
    // else access.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "settings are the user's own";

    CFTestForgetPreferences();  // as a new process would
    Owned<CFPropertyListRef> got(CFPreferencesCopyAppValue(CFSTR("n"), app_));
    // The type is asserted first because the cast below is only valid for a number.
    ASSERT_TRUE(got && CFGetTypeID(got) == CFNumberGetTypeID());
    long value = 0;
    EXPECT_TRUE(CFNumberGetValue(static_cast<CFNumberRef>(got.get()), kCFNumberLongType, &value));
    EXPECT_EQ(value, -7);
    for (const char* key : {"b", "a", "s"}) {
        Owned<CFStringRef> k(makeString(key));
        Owned<CFPropertyListRef> v(CFPreferencesCopyAppValue(k, app_));
        // The key's letter picks the value stored under it. The casts give the branches of the
        // conditional one common type.
        const CFTypeRef expected = *key == 'b' ? CFTypeRef(kCFBooleanFalse) : *key == 'a' ? CFTypeRef(a.get()) : s.get();
        EXPECT_TRUE(v && CFEqual(v, expected)) << key;
    }
    EXPECT_EQ(CFPreferencesCopyAppValue(CFSTR("missing"), app_), nullptr);
}

// Follows one key through memory and file: an unsynchronized change lives only in the process, and
// a synchronization takes in what the file holds by then.
TEST_F(PreferencesTest, OnlySynchronizedChangesReachTheFile)
{
    CFPreferencesSetAppValue(CFSTR("k"), kCFBooleanTrue, app_);
    Owned<CFPropertyListRef> seen(CFPreferencesCopyAppValue(CFSTR("k"), app_));
    EXPECT_TRUE(seen && CFEqual(seen, kCFBooleanTrue)) << "the process sees its change at once";
    EXPECT_FALSE(fs::exists(File()));
    // The only copy of the change was in memory, so after this the key is gone.
    CFTestForgetPreferences();
    EXPECT_EQ(CFPreferencesCopyAppValue(CFSTR("k"), app_), nullptr);

    // Another process's synchronized change is seen after the next synchronization.
    std::ofstream(File()) << "<plist version=\"1.0\"><dict><key>k</key><integer>5</integer></dict></plist>";
    // The temporary stream above is closed at the end of its statement, so the file is complete
    // here. The domain was already read as empty, so only this call can bring in the new value.
    ASSERT_TRUE(CFPreferencesAppSynchronize(app_));
    Owned<CFPropertyListRef> five(CFPreferencesCopyAppValue(CFSTR("k"), app_));
    EXPECT_TRUE(five && CFGetTypeID(five) == CFNumberGetTypeID());

    CFPreferencesSetAppValue(CFSTR("k"), nullptr, app_);  // null removes
    ASSERT_TRUE(CFPreferencesAppSynchronize(app_));
    EXPECT_EQ(CFPreferencesCopyAppValue(CFSTR("k"), app_), nullptr);
}

TEST_F(PreferencesTest, AFileThatDoesNotReadIsKeptAside)
{
    // The first text is no XML at all. The second is well formed, but its top value is an array
    // where settings need a dictionary.
    for (const std::string& bad : {std::string("not a property list"), std::string("<plist><array/></plist>")}) {
        CFTestForgetPreferences();
        // Removes the copy of the round before, so that the checks below see the one made in this
        // round.
        fs::remove(File().string() + ".corrupt");
        std::ofstream(File(), std::ios::binary) << bad;
        EXPECT_EQ(CFPreferencesCopyAppValue(CFSTR("k"), app_), nullptr) << bad;
        // Reading alone has already moved the file away, before anything is written.
        EXPECT_FALSE(fs::exists(File()));
        EXPECT_EQ(ReadText(File().string() + ".corrupt"), bad);
        CFPreferencesSetAppValue(CFSTR("k"), kCFBooleanTrue, app_);
        ASSERT_TRUE(CFPreferencesAppSynchronize(app_));
        EXPECT_EQ(ReadText(File().string() + ".corrupt"), bad) << "the new file does not replace the old one's copy";
    }
}

// What is no settings file at the file's place (a pipe nobody writes to, an endless device, a
// folder, a file far too large) reads as no settings, at once.
TEST_F(PreferencesTest, WhatIsNoSettingsFileReadsAsNoneAtOnce)
{
    // Opening a pipe for reading normally waits until somebody opens it for writing, which never
    // happens here.
    const auto pipe = [&] { ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0); };
    // Reading through this link never reaches an end of file.
    const auto zero = [&] { fs::create_symlink("/dev/zero", File()); };
    const auto folder = [&] { fs::create_directories(File()); };
    const auto huge = [&] {
        std::ofstream(File()).close();
        // Sets the size to 104,857,600 bytes without writing them one by one.
        fs::resize_file(File(), 100 * 1024 * 1024);
    };
    ::alarm(20);  // a read that blocks ends the test instead of hanging it
    // Each lambda has a type of its own, so they are wrapped in std::function to share one list.
    for (const auto& make : {std::function<void()>(pipe), std::function<void()>(zero), std::function<void()>(folder),
                             std::function<void()>(huge)}) {
        CFTestForgetPreferences();
        fs::remove_all(File());
        make();
        EXPECT_EQ(CFPreferencesCopyAppValue(CFSTR("k"), app_), nullptr);
        // For the link this removes the link itself and not the device it points to.
        fs::remove_all(File());
    }
    ::alarm(0);
}

// A write that fails part-way (the file size limit of a full disk) leaves the old file whole and
// answers false.
TEST_F(PreferencesTest, AFailedWriteLeavesTheOldFile)
{
    CFPreferencesSetAppValue(CFSTR("k"), kCFBooleanTrue, app_);
    ASSERT_TRUE(CFPreferencesAppSynchronize(app_));
    const std::string before = ReadText(File());

    // The size limit below holds for a whole process and its hard value cannot be raised again
    // without privilege, so it is set in a child.
    const pid_t child = fork();
    if (child == 0) {
        // The signal's default action would kill the child. Ignored, it lets the write return an
        // error that the library can report.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The 4096 characters alone go far past the 64 bytes allowed.
        Owned<CFStringRef> big(makeString(std::string(4096, 'x')));
        CFPreferencesSetAppValue(CFSTR("big"), big, app_);
        // Status 0 means that the synchronization answered false, as it should. _exit leaves
        // without running the parent's exit handlers or the rest of the tests in the child.
        _exit(CFPreferencesAppSynchronize(app_) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failed write was reported";
    EXPECT_EQ(ReadText(File()), before);
    for (const auto& entry : fs::directory_iterator(folder_))
        EXPECT_EQ(entry.path(), File()) << "no temporary file is left behind";
}

}  // namespace

namespace {

// Run at each sync of a file while it is set; stands in for the test's look into a write.
std::function<void(int fd)> gAtSync;

// The files a program started now holds open, as its own listing of its descriptors shows them.
std::string FilesOfAStartedProgram()
{
    // The started program inherits both pipe ends, and they show up in its listing as pipes,
    // without any path in the test's folder.
    int out[2];
    if (::pipe(out) != 0)
        return "(no pipe)";
    const pid_t child = fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::execl("/bin/ls", "ls", "-l", "/proc/self/fd", static_cast<char*>(nullptr));
        // Reached only when ls could not be started.
        _exit(127);
    }
    ::close(out[1]);
    // The parent's write end is closed before reading: while it stayed open, read would wait
    // forever instead of reporting the end.
    std::string listing;
    char buffer[4096];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        listing.append(buffer, size_t(got));
    ::close(out[0]);
    ::waitpid(child, nullptr, 0);
    return listing;
}

}  // namespace

// Found before the system's by the library the test loads.
extern "C" int fsync(int fd)
{
    using Fsync = int (*)(int);
    // RTLD_NEXT skips this definition and finds the next one in the search order. The static keeps
    // the address after the first call.
    static const Fsync system = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    // An empty function tests false, so outside the one test that sets it the call goes straight
    // on.
    if (gAtSync)
        gAtSync(fd);
    return system(fd);
}

namespace {

// A program started while the settings are being written inherits nothing of the write.
TEST_F(PreferencesTest, AProgramStartedDuringAWriteHoldsNoneOfItsFiles)
{
    std::string listing;
    // Runs while the descriptor being synced is still open. Only the first sync fills the listing;
    // later ones find it filled and return.
    gAtSync = [&](int) {
        if (listing.empty())
            listing = FilesOfAStartedProgram();
    };
    CFPreferencesSetAppValue(CFSTR("k"), kCFBooleanTrue, app_);
    const bool written = CFPreferencesAppSynchronize(app_);
    // Cleared before any assertion can leave the test, because the function refers to the local
    // listing.
    gAtSync = nullptr;
    ASSERT_TRUE(written);
    // Without this check an empty listing, or the text for a failed pipe, would pass the next one.
    ASSERT_NE(listing.find(" -> "), std::string::npos) << "the program listed its files:\n" << listing;
    // ls shows each descriptor's target path, so an inherited settings or temporary file would
    // show the folder's name.
    EXPECT_EQ(listing.find(folder_.string()), std::string::npos) << listing;
}

TEST_F(PreferencesTest, ApplicationIdentifiersThatAreNoFileNamesAreRefused)
{
    for (const char* id : {"", "..", "a/b", "../escape"}) {
        Owned<CFStringRef> app(makeString(id));
        CFPreferencesSetAppValue(CFSTR("k"), kCFBooleanTrue, app);
        EXPECT_FALSE(CFPreferencesAppSynchronize(app)) << id;
        EXPECT_EQ(CFPreferencesCopyAppValue(CFSTR("k"), app), nullptr) << id;
    }
    // Four identifiers times three calls (set, synchronize, copy), each reported once.
    EXPECT_EQ(CFTestTakeMisuses().size(), 12u);
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(CFTest, PropertyListDataRoundTripsThroughBase64)
{
    // The lengths cover each padding: "a" encodes as "YQ==", "ab" as "YWI=" and "abc" as "YWJj".
    // The last case needs its explicit length because it starts with a zero byte.
    const std::string cases[] = {"", "a", "ab", "abc", "abcd", std::string("\0\xFF\x80", 3)};
    for (const std::string& bytes : cases) {
        Owned<CFDataRef> d(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.data()), CFIndex(bytes.size())));
        const auto xml = cf::WriteXmlPropertyList(d);
        ASSERT_TRUE(xml);
        Owned<CFTypeRef> back(cf::ReadXmlPropertyList(*xml));
        EXPECT_TRUE(back && CFEqual(back, d)) << *xml;
    }
    // One character carries only 6 bits and makes no byte, a padding sign may not stand before
    // more data, and the asterisk is not in the Base64 alphabet.
    for (const char* bad : {"<data>a</data>", "<data>ab=c</data>", "<data>a*bc</data>"}) {
        const std::string xml = std::string("<plist>") + bad + "</plist>";
        EXPECT_EQ(cf::ReadXmlPropertyList(xml), nullptr) << bad;
    }
}

TEST_F(CFTest, PropertyListsRefuseWhatTheyCannotHold)
{
    Owned<CFURLRef> url(CFURLCreateWithString(nullptr, CFSTR("file:///tmp"), nullptr));
    EXPECT_FALSE(cf::WriteXmlPropertyList(url));
    // The value is one that a list can hold, so only the key can cause the refusal.
    const void* keys[] = {kCFBooleanTrue};
    const void* values[] = {kCFBooleanTrue};
    Owned<CFDictionaryRef> d(CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks,
                                                &kCFTypeDictionaryValueCallBacks));
    EXPECT_FALSE(cf::WriteXmlPropertyList(d)) << "keys are strings";
}

}  // namespace
