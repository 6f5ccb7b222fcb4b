// Old-style external calls through the host's handles and callbacks (the simulated host of one
// profile): parameter splitting and bounds, "?" for failures, and the texts converted between
// the host's and the plug-in's encodings when a function asks for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "PluginMaker.h"
#include "fmx/AccessMgr.h"
#include "fmx/FMX.h"
#include "fmx/Plugin.h"
#include "fmx/TextMgr.h"
#include "host/HostCallbacks.h"
#include "host/SimulatedHost.h"
#include "mac/Memory.h"
#include "mac/testing/Memory.h"
#include "mac/ResourceFile.h"
#include "mac/Resources.h"

namespace {

namespace fs = std::filesystem;

struct CallBlockWithTable {
    fmx::ExternCallBlock block{};
    uint32_t callbacks[host::kHostCallbackCount]{};
};

// Answers the first unit of its first parameter in hex, '|', then the text "Ä".
fmx::errcode Units(int16_t, const fmx::ExprEnv*, const fmx::DataVect& params, fmx::Data& result)
{
    char hex[8] = "none";
    if (params.Size() > 0 && params.AtAsText(0).GetSize() > 0) {
        uint16_t unit;
        params.AtAsText(0).GetUnicode(&unit, 0, 1);
        std::snprintf(hex, sizeof hex, "%04X", unit);
    }
    fmx::TextAutoPtr text;
    text->Assign((std::string(hex) + "|\xC3\x84").c_str(), fmx::kEncoding_UTF8);
    fmx::LocaleAutoPtr locale;
    result.SetAsText(*text, *locale);
    return 0;
}

fmx::errcode Fails(int16_t, const fmx::ExprEnv*, const fmx::DataVect&, fmx::Data&) { return 3; }

class OldHostCallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sim_ = new host::SimulatedHost(*host::FindProfile("56-2"), PROFILE_ROOT);
        host::GetHostCallbackWords(table_.callbacks);
        fs::create_directories(dir_);
        std::string file = (dir_ / "names.rsrc").string();
        std::ofstream(file, std::ios::binary) << mac::resources::WriteResourceFile(
            {{'STR#', 144, "names", mac::resources::MakeStringList({"Tst-Converted", "Tst-Plain", "Tst-Fails"})}});
        refNum_ = OpenResourceFile(file.c_str());
    }
    static void TearDownTestSuite()
    {
        CloseResFile(refNum_);
        fs::remove_all(dir_);
        delete sim_;
    }
    void SetUp() override
    {
        fmx::testing::PluginMaker::Make(
            {.resourceRef = refNum_,
             .resources = {u"Tester", u"Tester Plug-in", u"Tst1nnYYnnn", u"(c)", u"Mac OS X", {}}});
        fmx::Plugin& plugin = fmx::Plugin::GetInstance();
        plugin.AddManager(fmx::AccessMgr::CreateInstance(table_.block, fmx::BoundHost{56, 2, nullptr}));
        plugin.AddManager(fmx::TextMgr::CreateInstance());
        ASSERT_EQ(0, fmx::Plugin::RegisterFunction(1, u"Tst_Converted", u"p", 0, 1,
                                                   fmx::kConvertParameterText | fmx::kConvertResultText, &Units));
        ASSERT_EQ(0, fmx::Plugin::RegisterFunction(2, u"Tst_Plain", u"p", 0, 0, 0, &Units));
        ASSERT_EQ(0, fmx::Plugin::RegisterFunction(3, u"Tst_Fails", u"p", 0, -1, 0, &Fails));
    }
    void TearDown() override { fmx::Plugin::GetInstance().DestroyInstance(); }

    // An old-style call with a parameter text; false in handled when the index is not ours.
    static std::string Call(int16_t index, const std::string& parameter, bool* handled = nullptr)
    {
        Handle param = NewHandle(Size(parameter.size()));
        Handle result = NewHandle(0);
        if (!parameter.empty())
            std::memcpy(*param, parameter.data(), parameter.size());
        fmx::ExternCallBlock block{};
        block.whichCall = fmx::kCallOldExternal;
        block.param2 = uint16_t(index);
        block.param3 = uint32_t(uintptr_t(param));
        block.result = int32_t(uint32_t(uintptr_t(result)));
        bool notOurs = fmx::Plugin::HandleOldExternCall(fmx::Plugin::GetInstance(), block);
        if (handled)
            *handled = !notOurs;
        std::string answer(*result, size_t(GetHandleSize(result)));
        DisposeHandle(param);
        DisposeHandle(result);
        return answer;
    }

    static host::SimulatedHost* sim_;
    static CallBlockWithTable table_;
    static SInt16 refNum_;
    static fs::path dir_;
};

host::SimulatedHost* OldHostCallTest::sim_ = nullptr;
CallBlockWithTable OldHostCallTest::table_;
SInt16 OldHostCallTest::refNum_ = 0;
fs::path OldHostCallTest::dir_ = fs::temp_directory_path() / ("fmx-old-call-" + std::to_string(getpid()));

TEST_F(OldHostCallTest, SameEncodingsConvertNothing)
{
    // Mac Roman 0x80 is U+00C4; the result's U+00C4 goes back as 0x80.
    EXPECT_EQ("00C4|\x80", Call(0, "\x80"));
}

TEST_F(OldHostCallTest, FlaggedTextsAreConvertedWhenTheEncodingsDiffer)
{
    fmx::Plugin::SetTextEncodings(fmx::kEncodingMacRoman, fmx::kEncodingWindowsLatin1);
    // In: Mac Roman 0x80 becomes Windows 0xC4, read by the host as Mac Roman U+0192. Out: the
    // result's 0x80 is taken as Windows-1252 and becomes Mac Roman 0xDB.
    EXPECT_EQ("0192|\xDB", Call(0, "\x80"));
    EXPECT_EQ("none|\x80", Call(1, "ignored|text")) << "unflagged, and a function without parameters";
}

TEST_F(OldHostCallTest, FailuresAnswerAQuestionMark)
{
    EXPECT_EQ("?", Call(2, "a|b"));
    EXPECT_EQ("?", Call(0, "a|b")) << "two parameters for a function of at most one";
    bool handled = true;
    EXPECT_EQ("", Call(9, "x", &handled));
    EXPECT_FALSE(handled);
}

TEST_F(OldHostCallTest, ConvertedCopyThatCannotBeMadeAnswersAQuestionMark)
{
    fmx::Plugin::SetTextEncodings(fmx::kEncodingMacRoman, fmx::kEncodingWindowsLatin1);
    Handle param = NewHandle(1);
    Handle result = NewHandle(0);
    **param = 'a';
    fmx::ExternCallBlock block{};
    block.whichCall = fmx::kCallOldExternal;
    block.param2 = 0;  // the function whose parameter is converted into a copy
    block.param3 = uint32_t(uintptr_t(param));
    block.result = int32_t(uint32_t(uintptr_t(result)));
    mac::testing::FailNextAllocations(1);
    EXPECT_FALSE(fmx::Plugin::HandleOldExternCall(fmx::Plugin::GetInstance(), block));
    mac::testing::FailNextAllocations(0);
    EXPECT_EQ("?", std::string(*result, size_t(GetHandleSize(result))));
    DisposeHandle(param);
    DisposeHandle(result);
}

}  // namespace
