// The parameter readers and result writers on the host SDK's values.
#include <gtest/gtest.h>

#include <string>

#include "TRParameters.h"
#include "TRResults.h"
#include "fmx/FMX.h"

namespace {

// s.size() counts UTF-8 bytes, not characters, which is the length passed along with the bytes.
fmx::DataAutoPtr Text(const std::string& s)
{
    fmx::DataAutoPtr d;
    fmx::TextAutoPtr t;
    t->AssignWithLength(s.data(), uint32_t(s.size()), fmx::kEncoding_UTF8);
    fmx::LocaleAutoPtr locale;
    d->SetAsText(*t, *locale);
    return d;
}

// The type is given apart from the value, so a test can offer the same 42 as a plain number or as
// a date.
fmx::DataAutoPtr Number(double value, int32_t type = fmx::kDTNumber)
{
    fmx::DataAutoPtr d;
    fmx::FixPtAutoPtr n;
    n->AssignDouble(value);
    d->SetAsNumber(*n, type);
    return d;
}

// Goes through GetTextParameter, itself under test here, so a failure there also shows up in the
// result tests below.
std::string Utf8(const fmx::Data& d)
{
    std::string out;
    EXPECT_TRUE(GetTextParameter(d.GetAsText(), fmx::kEncoding_UTF8, out));
    return out;
}

TEST(TextParameter, ReadsWholeTextsInTheAskedEncoding)
{
    // Covers characters of two, three and four UTF-8 bytes and a text of 5000 bytes. out starts as
    // "old", so the empty text has to overwrite it.
    for (std::string s : {std::string(""), std::string("Menü ✓ 𝄞"), std::string(5000, 'x')}) {
        std::string out = "old";
        EXPECT_TRUE(GetTextParameter(Text(s)->GetAsText(), fmx::kEncoding_UTF8, out));
        EXPECT_EQ(out, s);
    }
    std::string roman;
    EXPECT_TRUE(GetTextParameter(Text("é")->GetAsText(), fmx::kEncoding_MacRoman, roman));
    EXPECT_EQ(roman, "\x8E");
}

TEST(FileNameParameter, ExtensionIsCut)
{
    const struct {
        const char* text;
        const char* name;
    } cases[] = {{"My.Data.fp7", "My.Data"}, {"Invoices", "Invoices"}, {".profile", ".profile"}, {"", ""}};
    for (const auto& c : cases) {
        std::string out;
        EXPECT_TRUE(GetFileNameParameter(Text(c.text)->GetAsText(), fmx::kEncoding_UTF8, out));
        EXPECT_EQ(out, c.name);
    }
}

TEST(NumberParameter, TextsAndNumbersOnly)
{
    const struct {
        const char* text;
        long value;
    } texts[] = {{"120", 120}, {"  -40px", -40}, {"abc", 0}, {"", 0}, {"+7", 7}};
    // Every text here is accepted: a number at the start counts after blanks, so "  -40px" gives
    // -40, and a text without one gives 0. The initial 99 must not survive.
    for (const auto& c : texts) {
        long value = 99;
        EXPECT_TRUE(GetNumberParameter(*Text(c.text), value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    long value = 99;
    EXPECT_TRUE(GetNumberParameter(*Number(42), value));
    EXPECT_EQ(value, 42);
    value = 99;
    // A date is refused although it holds the same 42, and value must stay 99.
    EXPECT_FALSE(GetNumberParameter(*Number(42, fmx::kDTDate), value));
    EXPECT_EQ(value, 99);
}

// The parameter is lower-cased but not trimmed, and "on" and "off" work besides the caller's two
// words, so "OFF" passes while "on " is refused.
TEST(BoolParameter, NumbersBooleansAndLowerCasedWords)
{
    const struct {
        const char* text;
        bool ok, value;
    } texts[] = {
        {"On", true, true},       {"OFF", true, false},    {"Save", true, true},  {"session", true, false},
        {"SESSION", true, false}, {"yes", false, false},   {"", false, false},    {"on ", false, false},
    };
    for (const auto& c : texts) {
        bool value = false;
        EXPECT_EQ(GetBoolParameter(*Text(c.text), "save", "session", value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    bool value = true;
    EXPECT_FALSE(GetBoolParameter(*Text("Save"), "SAVE", "SESSION", value)) << "only lower-case words match";

    // A non-zero number such as 2 counts as true; a time is refused even though its value is 1.
    const struct {
        double number;
        int32_t type;
        bool ok, value;
    } values[] = {
        {0, fmx::kDTNumber, true, false}, {2, fmx::kDTNumber, true, true}, {1, fmx::kDTBoolean, true, true},
        {0, fmx::kDTBoolean, true, false}, {1, fmx::kDTTime, false, false},
    };
    for (const auto& c : values) {
        bool out = false;
        EXPECT_EQ(GetBoolParameter(*Number(c.number, c.type), "on", "off", out), c.ok) << c.number << "/" << c.type;
        EXPECT_EQ(out, c.value) << c.number << "/" << c.type;
    }
}

TEST(ResultText, StatusTextsAndCodesWithoutText)
{
    fmx::DataAutoPtr result;
    SetResultText(*result, 0);
    EXPECT_EQ(Utf8(*result), "000 (OK)");
    EXPECT_EQ(result->GetNativeType(), fmx::kDTText);
    SetResultText(*result, -8);
    EXPECT_EQ(Utf8(*result), "-008 (Hot zone is specified, but layout name is empty)");
    // Depends on the -8 text set just before: these codes have no text and must leave the earlier
    // result as it was.
    for (int32_t silent : {-6, -10}) {
        SetResultText(*result, silent);
        EXPECT_EQ(Utf8(*result), "-008 (Hot zone is specified, but layout name is empty)") << silent;
    }
    SetSyntaxErrorResult(*result, 7);
    EXPECT_EQ(Utf8(*result), "ERROR (Syntax error, line 7)");
    SetResultUtf8(*result, "Menü");
    EXPECT_EQ(Utf8(*result), "Menü");
}

}  // namespace
