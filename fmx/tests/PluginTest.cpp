/*
 * Exercises the plug-in object through its static functions, from reading its identity, versions
 * and strings to registering functions with an old host, and then the free helpers for counters
 * and for copying data values. The object is a single shared instance: a test makes it with chosen
 * resources, the static functions answer from it, and the fixture destroys it afterwards. A test
 * that needs a second one destroys the first before making it. Bundles and resource files are real
 * files in a temporary folder named after the process, written before they are opened and removed
 * when the test ends.
 */
#include "fmx/Plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "PluginMaker.h"
#include "fmx/Counters.h"
#include "fmx/FMX.h"
#include "fmx/LocalizedStrings.h"
#include "fmx/testing/SdkFaults.h"
#include "mac/CFBundle.h"
#include "mac/Files.h"
#include "mac/testing/Files.h"
#include "mac/ResourceFile.h"
#include "mac/Resources.h"

namespace {

namespace fs = std::filesystem;

// The plug-in object with the plug-in's resources but the given identity and options.
fmx::Plugin& MakePlugin(const std::u16string& idAndOptions, int16_t resourceRef = 0,
                        fmx::InstanceHandle bundle = nullptr)
{
    // Only the identity and option string is replaced. The other strings stay as the helper gives
    // them, and the tests of the info strings rely on that.
    fmx::PluginResources resources = fmx::testing::TrelliumResources();
    resources.idAndOptions = idAndOptions;
    return fmx::testing::PluginMaker::Make({.resourceRef = resourceRef, .bundle = bundle, .resources = resources});
}

// Base of the fixtures that need the plug-in object or files on disk. Derived fixtures that
// override TearDown have to call this one, or the instance would live on into the next test.
class PluginTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The instance may be absent: some tests never make one, and a test can destroy its own.
        if (fmx::Plugin* p = fmx::Plugin::Instance())
            p->DestroyInstance();
        fs::remove_all(dir_);
    }
    // A bundle folder with an Info.plist of the given keys.
    std::string Bundle(const std::string& name, const std::string& keys)
    {
        fs::path b = dir_ / (name + ".bundle");
        fs::create_directories(b / "Contents");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before the caller opens the bundle. The keys go into the dictionary as they are
        // and have to be valid plist XML.
        std::ofstream(b / "Contents/Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            << keys << "</dict>\n</plist>\n";
        return b.string();
    }
    static fmx::InstanceHandle Open(const std::string& path)
    {
        // The last argument marks the path as a directory. The URL comes from a Create function,
        // so it is owned here and released once the bundle has been made from it.
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                               CFIndex(path.size()), true);
        CFBundleRef bundle = CFBundleCreate(nullptr, url);
        CFRelease(url);
        return bundle;
    }

    fs::path dir_ = fs::temp_directory_path() / ("fmx-plugin-test-" + std::to_string(getpid()));
};

TEST_F(PluginTest, HostVersionsNormalise)
{
    // Number and text decide together. The text raises a lower number, as when 51 with "9.0"
    // becomes 53 and 52 with "12.0" becomes 56, but not for every pair: 51 with "11.0" stays 51,
    // while 53 with "11.0" becomes 55. 50 and 56 are kept whatever the text says here.
    const struct {
        int16_t version;
        const char16_t* text;
        int16_t normalized;
    } rows[] = {
        {51, u"Pro 9.0v3", 53},          {51, u"Pro 8.0v1", 51},     {51, u"Pro 8.5v2", 52},
        {51, u"Advanced 10.0v1", 54},    {52, u"Pro 12.0v2", 56},    {53, u"Pro 11.0v4", 55},
        {50, u"Pro 12.0v1", 50},         {51, u"Pro 11.0v1", 51},    {56, u"Pro 12.0v5", 56},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.normalized, fmx::Plugin::NormalizeHostVersion(r.version, r.text))
            << r.version << " " << std::string(r.text, r.text + std::char_traits<char16_t>::length(r.text));
}

TEST_F(PluginTest, HostVersionDigitIsCheckedToBeADigit)
{
    // A text that does not end in a digit gives 0, as does an empty one. Without a range check,
    // U+0663 minus '0' would come out as 1587.
    EXPECT_EQ(2, fmx::Plugin::HostVersionDigit(u"Pro 12.0v2"));
    EXPECT_EQ(0, fmx::Plugin::HostVersionDigit(u"Pro 12.0v"));
    EXPECT_EQ(0, fmx::Plugin::HostVersionDigit(u""));
    EXPECT_EQ(0, fmx::Plugin::HostVersionDigit(u"Pro\u0663"));  // a digit of another script
}

TEST_F(PluginTest, BundleVersionRecords)
{
    // The short version needs three parts: "3.0" leaves 0.0.0, though the build number 7 is still
    // read. Without a short version the build number is not taken either, so 9 shows as b0. The
    // stage is matched with its case, so "Beta" is not "beta" and falls to "develop"; "final" and
    // "release" add no word.
    const struct {
        const char* keys;
        const char16_t* text;
    } rows[] = {
        {"<key>CFBundleShortVersionString</key><string>3.0.1</string><key>CFBundleVersion</key><string>7</string>"
         "<key>KestroDevStage</key><string>beta</string>",
         u"3.0.1.b7 beta"},
        {"<key>CFBundleShortVersionString</key><string>3.0</string><key>CFBundleVersion</key><string>7</string>"
         "<key>KestroDevStage</key><string>final</string>",
         u"0.0.0.b7"},
        {"<key>CFBundleShortVersionString</key><string>1.2.3</string><key>KestroDevStage</key><string>Beta</string>",
         u"1.2.3.b0 develop"},
        {"<key>CFBundleVersion</key><string>9</string><key>KestroDevStage</key><string>release</string>",
         u"0.0.0.b0"},
        {"<key>KestroDevStage</key><string>alpha</string>", u"0.0.0.b0 alpha"},
    };
    int i = 0;
    for (const auto& r : rows) {
        fmx::VersionRecord v;
        // A leftover value: the rows expecting 0.0.0 would show 99 if the record were not reset
        // when the version cannot be read.
        v.major = 99;
        // Each row gets a bundle folder of its own, v0, v1 and so on, so no row can see the keys
        // of another.
        ASSERT_TRUE(fmx::ReadBundleVersion(Open(Bundle("v" + std::to_string(i++), r.keys)), v));
        EXPECT_EQ(r.text, fmx::Plugin::VersionText(v)) << r.keys;
    }
    fmx::VersionRecord v;
    EXPECT_FALSE(fmx::ReadBundleVersion(nullptr, v));
}

TEST_F(PluginTest, MissingStringsRefuseTheBundle)
{
    // The bundle opens and has a version, but no string table, which makes the strings the one
    // thing the load can stumble over.
    std::string path = Bundle("NoStrings", "<key>CFBundleShortVersionString</key><string>1.0.0</string>");
    try {
        fmx::Plugin::LoadResources(Open(path), 0);
        // Reached only when nothing was thrown. An exception of another type passes the handler
        // below and fails the test as well.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("missing necessary resources", e.what());
    }
}

TEST_F(PluginTest, IdentityFromStringOneThirtyOne)
{
    // The first four characters are the plug-in's ID. The two strings of this test differ only in
    // the seventh character: 'n' registers functions through the expression environment, 'Y' in
    // the old way.
    MakePlugin(u"Zel5nnnYnnn");
    // A four-character constant packs its characters with the first in the highest byte, so 'Zel5'
    // is 0x5A656C35.
    EXPECT_EQ(uint32_t('Zel5'), fmx::Plugin::GetPluginID());
    EXPECT_TRUE(fmx::Plugin::RegistersThroughExprEnv());
    EXPECT_EQ(2, fmx::Plugin::GetHostVersion());
    fmx::Plugin::GetInstance().DestroyInstance();
    MakePlugin(u"Zel5nnYYnnn");
    EXPECT_FALSE(fmx::Plugin::RegistersThroughExprEnv());
}

TEST_F(PluginTest, InfoStringCopiesNeedRoomForTheTerminator)
{
    // The name "Trellium" has 8 characters and needs 9 places with its terminator, so sizes 8 and
    // 9 lie on either side of the limit.
    MakePlugin(u"Zel5nnnYnnn");
    char bytes[9];
    std::memset(bytes, 'x', sizeof bytes);
    // Nothing written, so nothing answered: a caller cannot take the length for copied bytes.
    EXPECT_EQ(0, fmx::Plugin::GetInfoStringBytes(fmx::Plugin::kInfoName, bytes, 8));
    EXPECT_EQ('x', bytes[0]);
    // A null buffer gives 0 even with a sufficient size.
    EXPECT_EQ(0, fmx::Plugin::GetInfoStringBytes(fmx::Plugin::kInfoName, nullptr, 9));
    EXPECT_EQ(8, fmx::Plugin::GetInfoStringBytes(fmx::Plugin::kInfoName, bytes, 9));
    EXPECT_STREQ("Trellium", bytes);
    uint16_t units[9];
    EXPECT_EQ(8, fmx::Plugin::GetInfoStringUnicode(fmx::Plugin::kInfoProduct, units, 9));
    EXPECT_EQ(0, units[8]);
    // An unknown selector answers -1, which keeps it apart from the 0 for a buffer that is too
    // small. The form that fills a text object answers false instead.
    EXPECT_EQ(-1, fmx::Plugin::GetInfoStringUnicode(9, units, 9));
    fmx::TextAutoPtr text;
    EXPECT_FALSE(fmx::Plugin::GetInfoString(9, *text));
    ASSERT_TRUE(fmx::Plugin::GetInfoString(fmx::Plugin::kInfoHostVersion, *text));
    EXPECT_EQ(10u, text->GetSize());
}

TEST_F(PluginTest, HostGenerations)
{
    MakePlugin(u"Zel5nnnYnnn");
    // Read with no manager added to the plug-in, so the 8.0.2 comes from the plug-in object alone.
    fmx::VersionRecord g = fmx::Plugin::GetHostGeneration();
    EXPECT_EQ(8, g.major);
    EXPECT_EQ(0, g.minor);
    EXPECT_EQ(2, g.bugfix);
}

// The plug-in's localized strings, from a bundle whose table holds a plain, a non-ASCII, an empty
// string and one equal to its key.
class LocalizedStringsTest : public PluginTest {
protected:
    // The table is written before the bundle is opened, and the plug-in is made with that bundle
    // because GetPluginLocalizedString takes no bundle argument and has to find it through the
    // instance.
    void SetUp() override
    {
        const std::string path = Bundle("Strings", "<key>CFBundleShortVersionString</key><string>1.0.0</string>");
        fs::create_directories(fs::path(path) / "Contents/Resources/English.lproj");
        std::ofstream(fs::path(path) / "Contents/Resources/English.lproj/Localizable.strings")
            << "/* test */\n\"1\" = \"Trellium\";\n\"2\" = \"\xC3\xA9t\xC3\xA9 \xF0\x9F\x8D\x8E\";\n"
            << "\"3\" = \"\";\n\"4\" = \"4\";\n";
        bundle_ = Open(path);
        ASSERT_NE(bundle_, nullptr);
        MakePlugin(u"Zel5nnnYnnn", 0, bundle_);
    }

    fmx::InstanceHandle bundle_ = nullptr;
};

TEST_F(LocalizedStringsTest, StringsByIdInEachForm)
{
    // Lengths are counted in the units of each form. String 2 has four characters of one UTF-16
    // unit and one of two, 6 in all, but takes 2+1+2+1+4 = 10 bytes in UTF-8. An empty string (3)
    // and a missing one (5) cannot be told apart: both give length 0 and false.
    const struct {
        int32_t id;
        const char* utf8;  // "" when missing or empty
        size_t units;
    } rows[] = {
        {1, "Trellium", 8},
        {2, "\xC3\xA9t\xC3\xA9 \xF0\x9F\x8D\x8E", 6},  // the last character takes two units
        {3, "", 0},
        {4, "4", 1},  // a value equal to its key is still found
        {5, "", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        // Old content shows that the output is emptied when nothing is found, not merely left
        // alone.
        std::u16string units = u"stale";
        EXPECT_EQ(fmx::CopyLocalizedStringW(r.id, units, bundle_, 0), r.units);
        EXPECT_EQ(units.size(), r.units);
        EXPECT_EQ(fmx::GetLocalizedString(r.id, units, bundle_, 0), r.units != 0);
        std::string bytes = "stale";
        EXPECT_EQ(fmx::CopyLocalizedStringUTF8(r.id, bytes, bundle_, 0), std::strlen(r.utf8));
        EXPECT_EQ(bytes, r.utf8);
        fmx::TextAutoPtr text;
        EXPECT_EQ(fmx::GetPluginLocalizedString(r.id, *text), r.units != 0);
        EXPECT_EQ(text->GetSize(), r.units);
    }
    std::u16string units;
    EXPECT_EQ(fmx::CopyLocalizedStringW(1, units, nullptr, 0), 0u) << "no bundle";
}

TEST_F(LocalizedStringsTest, PluginStringsAreCopiedOnlyWithTheirTerminator)
{
    // The filler value shows whether the buffer was touched. Unlike GetInfoStringBytes, which
    // answers 0 when there is no room, this call answers the length needed, 8, so a result equal
    // to or above the buffer size means nothing was copied.
    uint16_t buffer[9];
    std::fill(std::begin(buffer), std::end(buffer), uint16_t(0xBEEF));
    EXPECT_EQ(fmx::GetPluginLocalizedString(1, buffer, 8), 8u) << "the length, though nothing fits";
    EXPECT_EQ(buffer[0], 0xBEEF);
    EXPECT_EQ(fmx::GetPluginLocalizedString(1, buffer, 9), 8u);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buffer)), u"Trellium");
    EXPECT_EQ(fmx::GetPluginLocalizedString(5, buffer, 9), 0u);
    // With a null buffer the call only measures; the caller adds one for the terminator.
    EXPECT_EQ(fmx::GetPluginLocalizedString(1, nullptr, 9), 8u);
}

// The bundle's folder as the file system reports it.
TEST_F(PluginTest, BundleCatalogInfoIsTheBundleFolders)
{
    FSCatalogInfo info;
    MakePlugin(u"Zel5nnnYnnn");
    EXPECT_FALSE(fmx::Plugin::GetBundleCatalogInfo(info)) << "no bundle";
    // Ends the instance without a bundle so that one with a bundle can be made below.
    fmx::Plugin::GetInstance().DestroyInstance();

    ::mac::testing::FilesSandbox sandbox;
    // The path as the file functions see it. The sandbox maps it to a real folder, where the
    // bundle is created; the direct query further down uses this form again.
    const char kFolder[] = "/Users/tester/Plug-Ins/Trellium.fmplugin";
    const fs::path folder = sandbox.HostPath(kFolder);
    fs::create_directories(folder / "Contents");
    std::ofstream(folder / "Contents/Info.plist") << "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict/></plist>\n";
    MakePlugin(u"Zel5nnnYnnn", 0, Open(folder.string()));
    // Filled with a pattern so that a field the call leaves unwritten cannot pass for a correct
    // one.
    std::memset(&info, 0xA5, sizeof info);
    ASSERT_TRUE(fmx::Plugin::GetBundleCatalogInfo(info));
    EXPECT_NE(info.nodeFlags & kFSNodeIsDirectoryMask, 0);
    FSRef ref;
    // The same folder asked for directly through the file functions. Equal node and parent IDs
    // prove that the answer describes the bundle folder itself and not, say, its Contents folder.
    FSCatalogInfo direct;
    ASSERT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>(kFolder), &ref, nullptr));
    ASSERT_EQ(noErr, FSGetCatalogInfo(&ref, kFSCatInfoGettableInfo, &direct, nullptr, nullptr, nullptr));
    EXPECT_EQ(info.nodeID, direct.nodeID);
    EXPECT_EQ(info.parentDirID, direct.parentDirID);

    // A bundle folder that went away answers false.
    fs::remove_all(folder);
    // The folder is looked up at each call: the same plug-in object gave an answer before the
    // removal.
    EXPECT_FALSE(fmx::Plugin::GetBundleCatalogInfo(info));
}

// The old host's registration against a resource file with the name list.
class OldRegistrationTest : public PluginTest {
protected:
    // Indexes into the list count from zero: "Zelo-Version" is 0, "Zelo-BuildMenu" 1 and
    // "Odd-Name_x" 2. The 'Y' in the seventh place of the options selects the old registration,
    // which needs these names.
    void SetUp() override
    {
        fs::create_directories(dir_);
        std::string file = (dir_ / "names.rsrc").string();
        std::ofstream(file, std::ios::binary) << mac::resources::WriteResourceFile(
            {{'STR#', 144, "names", mac::resources::MakeStringList({"Zelo-Version", "Zelo-BuildMenu", "Odd-Name_x"})}});
        refNum_ = OpenResourceFile(file.c_str());
        ASSERT_GT(refNum_, 0);
        // Another file is made current, so a lookup works only if it selects the plug-in's own
        // file, and a test can see whether the selection was put back.
        UseResFile(0);
        MakePlugin(u"Zel5nnYYnnn", refNum_);
    }
    void TearDown() override
    {
        // The plug-in goes first, since it holds the reference number of the file closed on the
        // next line.
        PluginTest::TearDown();
        CloseResFile(refNum_);
    }
    static int16_t Register(int16_t id, const char16_t* name, int16_t minArgs = 0, int16_t maxArgs = 1)
    {
        return fmx::Plugin::RegisterFunction(id, name, u"proto", minArgs, maxArgs, 0, &Callback);
    }
    // Registered but not called here; the tests look only at the records.
    static fmx::errcode Callback(int16_t, const fmx::ExprEnv*, const fmx::DataVect&, fmx::Data&) { return 0; }

    SInt16 refNum_ = 0;
};

TEST_F(OldRegistrationTest, NamesAreFoundInTheList)
{
    // Underscores are turned into hyphens when the name has no hyphen of its own. "Odd-Name_x"
    // would become "Odd-Name-x" by that rule and would not be found.
    EXPECT_EQ(1, fmx::Plugin::FindOldFunctionIndex(u"Zelo_BuildMenu"));
    EXPECT_EQ(1, fmx::Plugin::FindOldFunctionIndex(u"Zelo-BuildMenu"));
    EXPECT_EQ(2, fmx::Plugin::FindOldFunctionIndex(u"Odd-Name_x")) << "a name with '-' is looked up unchanged";
    EXPECT_EQ(-1, fmx::Plugin::FindOldFunctionIndex(u"zelo_buildmenu")) << "case counts";
    EXPECT_EQ(-1, fmx::Plugin::FindOldFunctionIndex(u""));
    EXPECT_EQ(0, CurResFile()) << "the current resource file is restored";
}

TEST_F(OldRegistrationTest, ArgumentsAndReRegistration)
{
    // Bad arguments answer -1: a maximum below the minimum, a negative minimum, a maximum below -1
    // or a null name. A good call whose name is not in the list answers -2. A maximum of exactly
    // -1 is accepted although it is below the minimum of 0.
    EXPECT_EQ(-1, Register(1, u"Zelo_BuildMenu", 2, 1));
    EXPECT_EQ(-1, Register(1, u"Zelo_BuildMenu", -1, 1));
    EXPECT_EQ(-1, Register(1, u"Zelo_BuildMenu", 0, -2));
    EXPECT_EQ(-1, fmx::Plugin::RegisterFunction(1, nullptr, u"p", 0, 1, 0, &Callback));
    EXPECT_EQ(-2, Register(1, u"Zelo_Unknown"));
    EXPECT_EQ(0, Register(1, u"Zelo_BuildMenu", 0, -1));
    // A reference to the live table, so the checks below see each later change without fetching it
    // again.
    const auto& functions = fmx::Plugin::GetInstance().OldHostFunctions();
    EXPECT_EQ(1, functions.at(1).index);
    EXPECT_EQ(0, Register(1, u"Zelo_Version", 2, 5)) << "a second registration replaces the record";
    EXPECT_EQ(0, functions.at(1).index);
    EXPECT_EQ(5, functions.at(1).maxArgs);
    EXPECT_EQ(0, fmx::Plugin::UnregisterFunction(1));
    EXPECT_EQ(-1, fmx::Plugin::UnregisterFunction(1));
    EXPECT_TRUE(functions.empty());
}

TEST(Counters, ChangeTheCounterAndAnswerThePreviousValue)
{
    // Each call answers the value from before its change: 5 is replaced by 9, then 9 goes to 10,
    // and 10 back to 9.
    int32_t counter = 5;
    EXPECT_EQ(5, fmx::ExchangeLong(counter, 9));
    EXPECT_EQ(9, fmx::IncrementLong(counter));
    EXPECT_EQ(10, fmx::DecrementLong(counter));
    EXPECT_EQ(9, counter);
}

TEST(CopyDataByType, CopiesByNativeType)
{
    fmx::DataAutoPtr source, destination;
    fmx::TextAutoPtr text;
    text->Assign("menu");
    fmx::LocaleAutoPtr locale;
    source->SetAsText(*text, *locale);
    EXPECT_EQ(0, fmx::CopyDataByType(*source, *destination));
    EXPECT_EQ(fmx::kDTText, destination->GetNativeType());

    // The same source and destination are used again for each type, so a copy also has to replace
    // the type left by the one before.
    for (int32_t type : {fmx::kDTNumber, fmx::kDTDate, fmx::kDTTime, fmx::kDTTimeStamp}) {
        fmx::FixPtAutoPtr n(42, fmx::kDefaultPrecision);
        source->SetAsNumber(*n, type);
        EXPECT_EQ(0, fmx::CopyDataByType(*source, *destination)) << type;
        EXPECT_EQ(type, destination->GetNativeType());
        EXPECT_EQ(42, destination->GetAsNumber().AsLong());
    }

    fmx::FixPtAutoPtr yes(1, fmx::kDefaultPrecision);
    // A Boolean does not keep its type: it arrives as a number with the same value.
    source->SetAsNumber(*yes, fmx::kDTBoolean);
    EXPECT_EQ(0, fmx::CopyDataByType(*source, *destination));
    EXPECT_EQ(fmx::kDTNumber, destination->GetNativeType());
    EXPECT_EQ(1, destination->GetAsNumber().AsLong());

    // An empty source answers 9, and the destination, which still held the 1 copied above, is
    // cleared rather than left with the old value.
    source->Clear();
    EXPECT_EQ(9, fmx::CopyDataByType(*source, *destination));
    EXPECT_TRUE(destination->IsEmpty());
}

TEST(CopyDataByType, EveryHostFailureAnswersNonZeroAndClears)
{
    // A host exception whose code says "no error" is still a failed copy.
    const struct {
        int32_t code;
        int32_t answer;
    } rows[] = {{0, 1}, {2, 2}, {7, 1}};
    for (const auto& row : rows) {
        fmx::DataAutoPtr source, destination;
        fmx::FixPtAutoPtr n(5, fmx::kDefaultPrecision);
        source->SetAsNumber(*n, fmx::kDTNumber);
        // The destination starts with a value, or finding it empty afterwards would prove nothing.
        destination->SetAsNumber(*n, fmx::kDTNumber);
        // Set only after the values are prepared, because the very next host call throws, and that
        // has to be one made by the copy.
        fmsdk::testing::ThrowFromNextCall(row.code);
        EXPECT_EQ(row.answer, fmx::CopyDataByType(*source, *destination)) << row.code;
        EXPECT_TRUE(destination->IsEmpty()) << row.code;
    }
}

}  // namespace
