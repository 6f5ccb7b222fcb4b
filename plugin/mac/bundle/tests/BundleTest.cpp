// The probe bundle (the Trellium bundle's form around a probe core) in the simulated host of one
// profile (KST_HOST_PROFILE), each profile in its own process. With KST_OLD_HOST_NAMES set, the bundle is a copy whose string 131 selects the old
// host's registration, so its functions are reached by old-style calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "InitCall.h"
#include "host/HostWords.h"
#include "host/SimulatedHost.h"
#include "mac/CFBundle.h"
#include "mac/Memory.h"

namespace {

namespace fs = std::filesystem;

// Loads the probe bundle once for the whole suite into a simulated host and checks its answers to
// string requests, init, idle, shutdown and function calls. Calls go out either through the host's
// own methods or as call blocks filled in by hand, which carry the bundle word found at set-up.
// The host is shared by the tests, so TearDown shuts down a plug-in that is still accepted and the
// next test starts without one. The registration mode set by the environment decides whether
// functions are reached by calculations (Eval) or by their place in the name list (Old).
const host::Profile& TheProfile() { return host::ProfileOfEnvironment(); }

// Only the presence of the variable counts; an empty value switches the mode on as well.
bool OldHostNames() { return std::getenv("KST_OLD_HOST_NAMES") != nullptr; }

// A copy of the bundle whose string 131 has 'Y' at character 6.
std::string OldHostBundle()
{
    // The process id keeps runs for different profiles, which are processes of their own, from
    // sharing one copy. A leftover folder of the same name is removed first.
    fs::path copy = fs::temp_directory_path() / ("trellium-old-" + std::to_string(getpid())) / "Trellium.fmplugin";
    fs::remove_all(copy.parent_path());
    fs::create_directories(copy.parent_path());
    fs::copy(TRELLIUM_BUNDLE, copy, fs::copy_options::recursive);
    fs::path strings = copy / "Contents/Resources/English.lproj/Localizable.strings";
    std::ifstream in(strings);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The quotes are part of the search, so 11 characters and 2 quotes make the 13 that are
    // replaced. The new text is as long as the old one and differs at index 6, counted from 0.
    size_t at = text.find("\"Zel5nnnYnnn\"");
    // Without the replacement the copy would register in the new way, and the old-host tests would
    // check the wrong thing.
    if (at == std::string::npos)
        std::abort();
    text.replace(at, 13, "\"Zel5nnYYnnn\"");
    std::ofstream(strings, std::ios::trunc) << text;
    return copy.string();
}

// Turns the bundle's path into the 32-bit word that hand-made call blocks carry in their bundle
// field.
uint32_t BundleWord(const std::string& path)
{
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                           CFIndex(path.size()), true);
    CFBundleRef bundle = CFBundleCreate(nullptr, url);
    CFRelease(url);
    CFRelease(bundle);  // the process's bundle list keeps it
    return host::ToWord(bundle);
}

class BundleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sim_ = new host::SimulatedHost(TheProfile(), PROFILE_ROOT);
        // Kept for the whole suite because tear-down needs the path again to delete the copy.
        path_ = new std::string(OldHostNames() ? OldHostBundle() : std::string(TRELLIUM_BUNDLE));
        std::string error;
        ASSERT_TRUE(sim_->LoadPlugin(*path_, error)) << error;
        bundleWord_ = BundleWord(*path_);
        host::Database& db = sim_->Host().OpenDatabase("Invoices.fmp12");
        // The script that ScriptRunsWaitForTheIdleCall asks for; its runs are counted in the
        // host's log.
        sim_->Host().AddScript(db, "Print", {{host::ScriptStep::kLog, "printing"}});
        sim_->Objects().OpenWindow(db, "Invoices");
    }
    static void TearDownTestSuite()
    {
        // The host goes first, because the plug-in it loaded comes from the copy that is deleted
        // next.
        delete sim_;
        if (OldHostNames())
            fs::remove_all(fs::path(*path_).parent_path());
        delete path_;
    }
    void TearDown() override
    {
        // Tests that shut down themselves, or whose init was refused, leave nothing accepted, and
        // a second shutdown is not sent.
        if (Host().Accepted())
            Host().Shutdown();
    }
    static host::MacHost& Host() { return sim_->Host(); }

    // An init call of our own making; answers the field after the call.
    static int32_t Init(int16_t version, const std::u16string& text, uint8_t appType, int32_t initial)
    {
        // The initial value of the result field is chosen by the caller, so a test can tell an
        // answer from a field left alone.
        return trtest::SendInitCall(Host(), bundleWord_, version, text, appType, initial);
    }
    // Ends a plug-in started by the hand-made Init above. Tests that start with Host().Init() use
    // the host's own Shutdown instead.
    static void Shutdown()
    {
        host::ExternCallBlock block{};
        block.whichCall = host::kCallShutdown;
        block.bundle = bundleWord_;
        Host().Send(block);
    }
    // The units a string request leaves in a buffer filled with 0xEEEE.
    static std::u16string StringRequest(uint8_t id, uint32_t capacity, uint32_t bufferUnits = 32)
    {
        auto* buffer = reinterpret_cast<char16_t*>(NewPtr(Size(bufferUnits * 2)));
        // The filler makes untouched units visible, so a terminator the plug-in wrote is not
        // mistaken for empty memory.
        for (uint32_t i = 0; i < bufferUnits; ++i)
            buffer[i] = 0xEEEE;
        host::ExternCallBlock block{};
        block.whichCall = host::kCallGetString;
        block.resourceRef = Host().ResourceRef();
        block.param1 = id;
        block.param3 = capacity;
        block.bundle = bundleWord_;
        // The buffer's address travels in the 32-bit result field, the same field that carries the
        // answer of an init call.
        block.result = int32_t(host::ToWord(buffer));
        Host().Send(block);
        std::u16string units(buffer, bufferUnits);
        DisposePtr(reinterpret_cast<Ptr>(buffer));
        // Cuts off the trailing filler: "Trellium" with its terminator leaves 9 of 32 units. If
        // nothing was written, the search gives npos, which plus 1 is 0, and the result is empty.
        return units.substr(0, units.find_last_not_of(u'\xEEEE') + 1);
    }
    // A calculation's result, or "error <code>".
    static std::string Eval(const std::string& calculation)
    {
        std::string result;
        fmx::errcode e = Host().EvaluateText(calculation, result);
        return e ? "error " + std::to_string(e) : result;
    }
    // Zelo_Version by the path the functions were registered by.
    static std::string Version(const char* word)
    {
        // Zelo_Version stands at place 0 of the name list, so the old-style call reaches it by
        // that index.
        return OldHostNames() ? Old(0, word) : Eval(std::string("Zelo_Version( \"") + word + "\" )");
    }
    // An old-style call of the function at a place in the name list.
    static std::string Old(int16_t index, const std::string& parameter) { return Host().CallOld(index, parameter); }

    static host::SimulatedHost* sim_;
    static std::string* path_;
    static uint32_t bundleWord_;
};

host::SimulatedHost* BundleTest::sim_ = nullptr;
std::string* BundleTest::path_ = nullptr;
uint32_t BundleTest::bundleWord_ = 0;

// Places of the test core's functions in 'STR#' 144.
enum : int16_t { kEcho = 23, kFail = 24, kThrow = 25, kHostInfo = 26, kPair = 27, kNone = 28, kRun = 29 };

TEST_F(BundleTest, StringRequestsBeforeAnyInit)
{
    using namespace std::string_literals;
    EXPECT_EQ(u"Trellium"s + u'\0', StringRequest(128, 32));
    EXPECT_EQ(u"Trellium Menu Control"s + u'\0', StringRequest(129, 32));
    EXPECT_EQ((OldHostNames() ? u"Zel5nnYYnnn"s : u"Zel5nnnYnnn"s) + u'\0', StringRequest(131, 32));
    // One unit, the terminator, was written here. That differs from the empty result below, where
    // the buffer was not touched at all.
    EXPECT_EQ(u"\0"s, StringRequest(130, 32)) << "an unknown id answers the empty string";
    // The string goes over only with room for its terminator.
    EXPECT_EQ(u"", StringRequest(128, 8));
    // Eight letters and the terminator need 9 units: a capacity of 8 writes nothing, 9 is just
    // enough.
    EXPECT_EQ(u"Trellium"s + u'\0', StringRequest(128, 9));
    EXPECT_EQ(0u, Host().Functions().Size());
}

TEST_F(BundleTest, InitAnswersByTheRules)
{
    const auto& profile = TheProfile();
    // Widens the version text unit by unit, which is right as long as it is plain ASCII.
    const std::u16string text(profile.versionText, profile.versionText + std::strlen(profile.versionText));
    const struct {
        const char* what;
        int16_t version;
        uint8_t appType;
        int32_t initial, answer;
        bool kept;
    } rows[] = {
        {"the profile's host", profile.sentVersion, 1, 7, profile.sentVersion, true},
        {"runtime edition", profile.sentVersion, 2, 7, profile.sentVersion, true},
        {"too new: the core answers -1, the field stays", 57, 1, 7, 7, false},
        {"web host (8 reads as 4): the core answers -2, the field stays", profile.sentVersion, 8, 7, 7, false},
        {"an answer from 1 to 49 becomes -2", 49, 1, 7, -2, false},
    };
    // The field starts at 7 in each row, so a 7 afterwards means it was left alone. Version 57 and
    // the web host end that way, while 49 passes the core's own checks and is turned into -2 by
    // the entry.
    for (const auto& r : rows) {
        EXPECT_EQ(r.answer, Init(r.version, text, r.appType, r.initial)) << r.what;
        if (r.kept) {
            EXPECT_EQ("2.0.3.b12", Version("Version")) << r.what;
            Shutdown();
        }
        Host().Idle();  // dropped: no plug-in
        EXPECT_EQ(0u, Host().Functions().Size()) << r.what;
    }
}

TEST_F(BundleTest, SkippedInitCreatesNothing)
{
    auto* text = reinterpret_cast<char16_t*>(NewPtr(Size(32)));
    // Ten characters and the terminator are 11 units of 2 bytes, hence 22.
    std::memcpy(text, u"Pro 12.0v2", 22);
    host::ExternCallBlock block{};
    block.extnVersion = TheProfile().sentVersion;
    block.resourceRef = Host().ResourceRef();
    block.whichCall = host::kCallInit;
    block.skip = 1;
    block.param2 = host::ToWord(text);
    block.bundle = bundleWord_;
    block.result = 7;
    Host().Send(block);
    DisposePtr(reinterpret_cast<Ptr>(text));
    // With skip set, the plug-in must neither answer nor come into being: the field keeps its 7
    // and no function appears.
    EXPECT_EQ(7, block.result);
    EXPECT_EQ(0u, Host().Functions().Size());
    EXPECT_EQ("", Old(kEcho, "no plug-in"));
}

TEST_F(BundleTest, IdentityAndVersionNormalisation)
{
    const auto& profile = TheProfile();
    ASSERT_EQ(profile.sentVersion, Host().Init());
    // Two idle calls reach the core before it is asked, which is the "idles 2" expected below.
    Host().Idle();
    Host().Idle();
    // Init answers with the version as it was sent, but the core must see the profile's normalised
    // version. The 103 is the id under which the host probe is registered.
    std::string expected = "extn " + std::to_string(profile.version) + " digit " + std::to_string(profile.Digit()) +
                           " type 1 id Zel5 record 2/103 ";
    if (OldHostNames())
        EXPECT_EQ(expected + "no env idles 2", Old(kHostInfo, ""));
    else
        EXPECT_EQ(expected + "env idles 2", Eval("Zelo_ProbeHost()"));
}

TEST_F(BundleTest, InfoStringsThroughTheVersionFunction)
{
    ASSERT_EQ(TheProfile().sentVersion, Host().Init());
    const struct {
        const char* word;
        const char* answer;
    } rows[] = {
        {"version", "2.0.3.b12"},
        {"PRODUCT", "Trellium"},
        {"Platform", "Mac OS X"},
        {"copyright", "Copyright 2007-2026 Kestro"},
        {"", "Trellium 2.0.3.b12 Mac OS X Copyright 2007-2026 Kestro"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.answer, Version(r.word)) << r.word;
}

TEST_F(BundleTest, RegistrationFollowsStringOneThirtyOne)
{
    ASSERT_EQ(TheProfile().sentVersion, Host().Init());
    if (OldHostNames()) {
        // The functions are registered by name list, so the host's calculation functions stay
        // empty and a call by name fails with 1202.
        EXPECT_EQ(0u, Host().Functions().Size());
        EXPECT_EQ("error 1202", Eval("Zelo_ProbeEcho( \"a\" )"));
    } else {
        // The seven probe functions and Zelo_Version.
        EXPECT_EQ(8u, Host().Functions().Size());
        EXPECT_EQ("a|1|b", Eval("Zelo_ProbeEcho( \"a\" ; 1 ; \"b\" )"));
        EXPECT_EQ("error 7", Eval("Zelo_ProbeFail()"));
        EXPECT_EQ("error -2000", Eval("Zelo_ProbeThrow()"));
    }
    Host().Shutdown();
    EXPECT_EQ(0u, Host().Functions().Size());
    ASSERT_EQ(TheProfile().sentVersion, Host().Init()) << "init after shutdown builds everything anew";
}

TEST_F(BundleTest, OldHostCallsSplitAtBarsAndAnswerQuestionMarks)
{
    if (!OldHostNames())
        GTEST_SKIP() << "old-style calls reach only functions registered by name list";
    ASSERT_EQ(TheProfile().sentVersion, Host().Init());
    const struct {
        int16_t index;
        const char* parameter;
        const char* result;
    } rows[] = {
        {kEcho, "a|b|", "a|b|"},        {kEcho, "", ""},        {kEcho, "one", "one"},
        {kPair, "x|y", "y|x"},          {kPair, "x", "?"},      {kPair, "x|y|", "?"},
        {kNone, "ignored|text", "none 0"}, {kFail, "", "?"},     {kThrow, "", "?"},
        {500, "not ours", ""},
    };
    // "x|y" gives Pair its two parameters. "x" is one too few, and "x|y|" counts as three because
    // the empty part after the last bar is a parameter too. None accepts no parameters, so its
    // text is dropped instead of refused. An error code or an exception becomes "?", while an
    // index that is not the plug-in's gives an empty answer.
    for (const auto& r : rows)
        EXPECT_EQ(r.result, Old(r.index, r.parameter)) << r.index << " \"" << r.parameter << "\"";
}

// A script asked for outside an idle call waits for the next idle call.
TEST_F(BundleTest, ScriptRunsWaitForTheIdleCall)
{
    ASSERT_EQ(TheProfile().sentVersion, Host().Init());
    // The log is shared by the whole suite, so the test compares with the count taken before its
    // own request.
    auto runs = [] {
        size_t n = 0;
        for (const std::string& line : Host().Log().Topic("script"))
            n += line.rfind("run Invoices.fmp12::Print", 0) == 0;
        return n;
    };
    const size_t before = runs();
    const std::string status = OldHostNames() ? Old(kRun, "Invoices.fmp12|Print")
                                              : Eval("Zelo_ProbeRun( \"Invoices.fmp12\" ; \"Print\" )");
    // The status 0 only says that the request was taken; the unchanged count below shows that the
    // script has not run yet.
    EXPECT_EQ("0", status);
    EXPECT_EQ(before, runs());
    Host().Idle();
    EXPECT_EQ(before + 1, runs());
    // A second idle call must not run the script again, so the request has to leave the queue once
    // it is served.
    Host().Idle();
    EXPECT_EQ(before + 1, runs());
    const std::string missing = OldHostNames() ? Old(kRun, "Invoices.fmp12|Nope")
                                               : Eval("Zelo_ProbeRun( \"Invoices.fmp12\" ; \"Nope\" )");
    // The database is found but the script is not, and the status of that comes back at once,
    // without an idle call.
    EXPECT_EQ("8", missing);
}

// Before init and after shutdown no plug-in is there to take the call, and the answer must be
// empty both times.
TEST_F(BundleTest, OldStyleCallOfAnUnregisteredIndexChangesNothing)
{
    EXPECT_EQ("", Old(kEcho, "before init"));
    ASSERT_EQ(TheProfile().sentVersion, Host().Init());
    Host().Shutdown();
    EXPECT_EQ("", Old(kEcho, "after shutdown"));
}

}  // namespace
