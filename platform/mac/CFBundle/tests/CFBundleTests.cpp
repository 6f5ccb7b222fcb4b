/*
 * Exercises the CFBundle calls against real folders on disk. The suite builds one tree in the
 * temporary folder before its first test and removes it after the last, so the tests share those
 * files and must leave them unchanged. A test opens what it needs by a path relative to that tree,
 * compares the answers as UTF-8 text, and releases what it opened or copied, while results of Get
 * calls are left alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "mac/CFBundle.h"
#include "mac/CFNumber.h"
#include "mac/testing/CFBundle.h"
#include "mac/testing/Memory.h"

namespace fs = std::filesystem;

namespace {

std::string Utf8(CFStringRef s)
{
    if (!s)
        return "(null)";
    char buf[512];
    CFStringGetCString(s, buf, sizeof buf, kCFStringEncodingUTF8);
    return buf;
}

std::string PathOf(CFURLRef url)
{
    if (!url)
        return "(null)";
    // The buffer must hold the whole absolute path. A path that does not fit or cannot be
    // converted shows up as "(bad)" in the failed comparison instead of as stale bytes.
    char buf[1024];
    if (!CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(buf), sizeof buf))
        return "(bad)";
    return buf;
}

void Write(const fs::path& p, const std::string& bytes)
{
    // The parent folders have to exist first, because ofstream does not create them and would fail
    // without a message.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

CFURLRef Url(const fs::path& p)
{
    // The path goes over with its byte count, so the call does not depend on a terminating zero.
    // The caller owns the URL that comes back.
    std::string s = p.string();
    return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(s.data()), CFIndex(s.size()),
                                                   true);
}

// A sample bundle with an Info.plist, two strings tables and the fixture executable.
class BundleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps test programs that run at the same time out of each other's trees;
        // remove_all then clears what an earlier run with the same id may have left.
        root_ = fs::temp_directory_path() / ("cfbundle-test-" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::path b = root_ / "Sample.fmplugin";
        Write(b / "Contents/Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>CFBundleExecutable</key><string>Sample</string>
  <key>CFBundleIdentifier</key><string>com.kestro.sample</string>
  <key>CFBundleShortVersionString</key><string>3.0.1</string>
  <key>CFBundleVersion</key><string>7</string>
  <key>KestroDevStage</key><string>beta</string>
  <key>Count</key><integer>12</integer>
</dict>
</plist>)");
        Write(b / "Contents/Resources/English.lproj/Localizable.strings",
              "/* names */\n\"128\" = \"Sample\";\n\"129\" = \"Sample \\\"Plug-in\\\"\";\n// copyright\n\"23000\" = \"\xC2\xA9 2026\";\n");
        // Little-endian UTF-16: the mark FF FE, then each ASCII character followed by a zero byte,
        // so 'k' becomes 6B 00.
        std::string utf16 = "\xFF\xFE";
        for (char c : std::string("\"k\" = \"v\";"))
            utf16 += std::string{c, '\0'};
        Write(b / "Contents/Resources/English.lproj/Other.strings", utf16);
        // copy_file does not create folders, so MacOS must exist before the executable is copied
        // in.
        fs::create_directories(b / "Contents/MacOS");
        fs::copy_file(fs::path(SAMPLE_EXECUTABLE_DIR) / "Sample", b / "Contents/MacOS/Sample");
        // The framework has a version folder but no binary in it, and Empty.bundle has no
        // Info.plist; later tests rely on both gaps.
        fs::create_directories(root_ / "Host.app/Contents/Frameworks/FMEngine.framework/Versions/A");
        fs::create_directories(root_ / "Empty.bundle");
        mac::testing::SetMainBundlePath((root_ / "Host.app").string());
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }

    CFBundleRef Open(const std::string& relative)
    {
        CFURLRef url = Url(root_ / relative);
        CFBundleRef b = CFBundleCreate(nullptr, url);
        // The URL is released whether or not a bundle was made. A bundle that comes back belongs
        // to the test, which releases it.
        CFRelease(url);
        return b;
    }

    static fs::path root_;
};

fs::path BundleTest::root_;

// The second path reaches the same folder through "Contents/..", so the two references compare
// equal only if the path is resolved before the lookup. Both opens count as references, hence two
// releases of one pointer.
TEST_F(BundleTest, OpensOneBundlePerFolder)
{
    CFBundleRef a = Open("Sample.fmplugin");
    CFBundleRef b = Open("Sample.fmplugin/Contents/..");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(mac::testing::IsLowMemory(a));  // the reference fits a host word
    EXPECT_EQ(Open("Missing.fmplugin"), nullptr);
    CFRelease(a);
    CFRelease(b);
}

TEST_F(BundleTest, ReadsInfoPlistValues)
{
    CFBundleRef b = Open("Sample.fmplugin");
    EXPECT_EQ(Utf8(CFBundleGetIdentifier(b)), "com.kestro.sample");
    CFTypeRef version = CFBundleGetValueForInfoDictionaryKey(b, CFSTR("CFBundleShortVersionString"));
    EXPECT_EQ(Utf8(static_cast<CFStringRef>(version)), "3.0.1");
    // An integer element arrives as a CFNumber, and the null check has to come before the read.
    auto count = static_cast<CFNumberRef>(CFBundleGetValueForInfoDictionaryKey(b, CFSTR("Count")));
    int n = 0;
    ASSERT_TRUE(count && CFNumberGetValue(count, kCFNumberIntType, &n));
    EXPECT_EQ(n, 12);
    EXPECT_EQ(CFBundleGetValueForInfoDictionaryKey(b, CFSTR("Missing")), nullptr);
    // The lookup by identifier runs while b is still held, so the bundle is open at that moment.
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("com.kestro.sample")), b);
    // A bundle without an Info.plist still answers a dictionary, one with no entries, while its
    // identifier is null.
    CFBundleRef empty = Open("Empty.bundle");
    EXPECT_EQ(CFDictionaryGetCount(CFBundleGetInfoDictionary(empty)), 0);
    EXPECT_EQ(CFBundleGetIdentifier(empty), nullptr);
    CFRelease(empty);
    CFRelease(b);
}

TEST_F(BundleTest, LooksUpLocalizedStrings)
{
    CFBundleRef b = Open("Sample.fmplugin");
    // A null table means Localizable. A key that is not found, such as 130, answers the fallback
    // value when one is given and otherwise the key itself; a table that does not exist behaves
    // the same way.
    struct Case {
        CFStringRef key, value, table;
        const char* expected;
    } cases[] = {
        {CFSTR("128"), nullptr, nullptr, "Sample"},
        {CFSTR("129"), nullptr, CFSTR("Localizable"), "Sample \"Plug-in\""},
        {CFSTR("23000"), nullptr, nullptr, "\xC2\xA9 2026"},
        {CFSTR("130"), nullptr, nullptr, "130"},
        {CFSTR("130"), CFSTR("fallback"), nullptr, "fallback"},
        {CFSTR("k"), nullptr, CFSTR("Other"), "v"},
        {CFSTR("128"), nullptr, CFSTR("NoTable"), "128"},
    };
    for (const auto& c : cases) {
        CFStringRef s = CFBundleCopyLocalizedString(b, c.key, c.value, c.table);
        EXPECT_EQ(Utf8(s), c.expected) << Utf8(c.key);
        // Even an answer that merely repeats the key or the fallback is a reference to release, as
        // for any Copy call.
        CFRelease(s);
    }
    CFRelease(b);
}

TEST_F(BundleTest, AnswersItsFoldersAndExecutable)
{
    CFBundleRef b = Open("Sample.fmplugin");
    // The temporary folder may be reached through a symbolic link, so the expected paths are
    // resolved first to match the bundle's answers.
    fs::path base = fs::canonical(root_ / "Sample.fmplugin");
    CFURLRef url = CFBundleCopyBundleURL(b);
    EXPECT_EQ(PathOf(url), base.string());
    CFURLRef exec = CFBundleCopyExecutableURL(b);
    EXPECT_EQ(PathOf(exec), (base / "Contents/MacOS/Sample").string());
    // The sample has no Frameworks folder, so this URL is answered without the folder being there.
    CFURLRef frameworks = CFBundleCopyPrivateFrameworksURL(b);
    EXPECT_EQ(PathOf(frameworks), (base / "Contents/Frameworks").string());
    for (CFURLRef u : {url, exec, frameworks})
        CFRelease(u);
    CFBundleRef empty = Open("Empty.bundle");
    EXPECT_EQ(CFBundleCopyExecutableURL(empty), nullptr);
    EXPECT_FALSE(CFBundleLoadExecutable(empty));
    CFRelease(empty);
    CFRelease(b);
}

TEST_F(BundleTest, LoadsTheExecutableAndFindsFunctions)
{
    CFBundleRef b = Open("Sample.fmplugin");
    // Must come before the load below, and depends on no earlier test having loaded the sample's
    // executable.
    EXPECT_EQ(CFBundleGetFunctionPointerForName(b, CFSTR("SampleEntry")), nullptr);  // not loaded yet
    ASSERT_TRUE(CFBundleLoadExecutable(b));
    EXPECT_TRUE(CFBundleIsExecutableLoaded(b));
    auto entry = reinterpret_cast<int (*)()>(CFBundleGetFunctionPointerForName(b, CFSTR("SampleEntry")));
    ASSERT_NE(entry, nullptr);
    // 99 is what the fixture's SampleEntry returns, so the pointer is proven by a real call and
    // not just by being non-null.
    EXPECT_EQ(entry(), 99);
    EXPECT_EQ(CFBundleGetFunctionPointerForName(b, CFSTR("Missing")), nullptr);
    CFRelease(b);
}

TEST_F(BundleTest, TheMainBundleComesFirstAmongAllBundles)
{
    CFBundleRef main = CFBundleGetMainBundle();
    ASSERT_NE(main, nullptr);
    CFURLRef url = CFBundleCopyBundleURL(main);
    EXPECT_EQ(PathOf(url), fs::canonical(root_ / "Host.app").string());
    CFRelease(url);
    CFBundleRef framework = Open("Host.app/Contents/Frameworks/FMEngine.framework");
    CFArrayRef all = CFBundleGetAllBundles();
    // The main bundle and the framework make two. Bundles from elsewhere may be listed too, so the
    // check sets a lower limit, and it stops the test before index 0 is read from a shorter array.
    ASSERT_GE(CFArrayGetCount(all), 2);
    EXPECT_EQ(CFArrayGetValueAtIndex(all, 0), main);
    EXPECT_TRUE(CFArrayContainsValue(all, CFRangeMake(0, CFArrayGetCount(all)), framework));
    CFURLRef exec = CFBundleCopyExecutableURL(framework);
    EXPECT_EQ(exec, nullptr);  // Versions/A/FMEngine does not exist here
    CFRelease(framework);
}

TEST_F(BundleTest, NullAndForeignReferencesAnswerNothing)
{
    EXPECT_EQ(CFBundleCopyBundleURL(nullptr), nullptr);
    // A CFString passed off as a bundle must be recognised by its type and answered with null.
    EXPECT_EQ(CFBundleGetInfoDictionary(reinterpret_cast<CFBundleRef>(const_cast<__CFString*>(CFSTR("x")))), nullptr);
    EXPECT_EQ(CFBundleCreate(nullptr, nullptr), nullptr);
    EXPECT_FALSE(CFBundleLoadExecutable(nullptr));
    // Without a bundle the lookup still returns the key, as a string the caller releases.
    CFStringRef s = CFBundleCopyLocalizedString(nullptr, CFSTR("k"), nullptr, nullptr);
    EXPECT_EQ(Utf8(s), "k");
    CFRelease(s);
}

}  // namespace
